/* Compound assignments, ++ and -- on SRAM cells, SRAM read inside
   expressions and conditions, SRAM to SRAM, and constants on the right. */
typedef unsigned char u8;
typedef unsigned short u16;
typedef signed short s16;
typedef unsigned int u32;
typedef signed int s32;

#define SRAM ((u8 *)0x0E000000)
#define R ((volatile u32 *)0x02000000)

const char savetype[] __attribute__((used)) = "SRAM_V113";

/* Reads the bytes singly and joins them low byte first, because SRAM sits on an 8-bit bus: the
   check of a store does not lean on the wide access being tested. */
static u32 saved(u32 offset) {
    volatile u8 *bytes = (volatile u8 *)0x0E000000;
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           (u32)bytes[offset + 3] << 24;
}

int main(void) {
    u32 value;
    float f;

    *(u32 *)0x0E000024 = 10000;
    *(u32 *)0x0E000024 /= 6;
    R[0] = saved(0x24);

    *(u16 *)(SRAM + 8) = 0x1FF;
    (*(u16 *)(SRAM + 8))++;
    *(u8 *)(SRAM + 10) = 0;
    *(u8 *)(SRAM + 11) = 0;
    --*(u8 *)(SRAM + 10);
    /* The halfword went from 0x1FF to 0x200, carrying into its high byte, and 0 less 1 wrapped to
       0xFF, so the word is 0x00FF0200. */
    R[1] = saved(8);

    *(u32 *)(SRAM + 12) = 0x11223344;
    R[2] = *(u16 *)(SRAM + 8) * 3 + *(u8 *)(SRAM + 10);
    R[3] = *(u32 *)(SRAM + 12) == 0x11223344 ? 1 : 2;
    /* The postfix form yields the old 0x200 and leaves 0x201 in the cell, so R[4] becomes
       0x02000201. */
    value = (*(u16 *)(SRAM + 8))++;
    R[4] = value << 16 | *(u16 *)(SRAM + 8);

    *(u8 *)(SRAM + 0x44) = 9;
    *(float *)(SRAM + 0x40) = *(u8 *)(SRAM + 0x44);
    f = *(float *)(SRAM + 0x40);
    R[5] = (u32)(f * 2);

    *(s16 *)(SRAM + 0x50) = 5;
    *(s32 *)(SRAM + 0x54) = 100.0f;
    *(s16 *)(SRAM + 0x58) = -2;
    R[6] = saved(0x50) & 0xFFFF;
    R[7] = saved(0x54);
    R[8] = saved(0x58) & 0xFFFF;

    R[15] = 0x600DF00D;
    for (;;) {
    }
}
