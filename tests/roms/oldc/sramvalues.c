/* Values through SRAM keep C's conversions: a narrow read into a wide
   variable, a signed byte, a float stored into a byte, a narrow value
   stored into a word, a byte read into a _Bool. */
typedef unsigned char u8;
typedef unsigned int u32;

#define SRAM ((u8 *)0x0E000000)
#define R ((volatile u32 *)0x02000000)

const char savetype[] __attribute__((used)) = "SRAM_V113";

static u32 saved(u32 offset) {
    volatile u8 *bytes = (volatile u8 *)0x0E000000;
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           (u32)bytes[offset + 3] << 24;
}

int main(void) {
    int x = 0x12345678;
    float speed = 3.0f;
    u8 lives = 7;
    u8 around[3] = {0xAA, 0xBB, 0xCC};
    _Bool flag;
    int s;

    *(u8 *)0x0E000000 = 0x5A;
    x = *(u8 *)0x0E000000;
    R[0] = x;

    *(u8 *)SRAM = 0xFF;
    s = *(signed char *)SRAM;
    R[1] = s;

    *(u8 *)(SRAM + 1) = speed;
    R[2] = saved(1) & 0xFF;

    *(u32 *)(SRAM + 4) = lives;
    R[3] = saved(4);
    R[4] = around[0] + around[1] + around[2];

    *(u8 *)(SRAM + 8) = 2;
    flag = *(u8 *)(SRAM + 8);
    R[5] = flag;

    R[15] = 0x600DF00D;
    for (;;) {
    }
}
