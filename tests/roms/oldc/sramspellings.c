/* Whole structs and parts of them in SRAM through the spellings old
   programs use: parentheses around the cast, an index, a base macro on a
   typedef of unsigned char, a field, an array field, an explicit volatile;
   and values of every kind on the other side: an enum constant, a
   bit-field, a register variable. */
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

#define SAVE ((u8 *)0x0E000000)
#define R ((volatile u32 *)0x02000000)

const char savetype[] __attribute__((used)) = "SRAM_V113";

struct record {
    u32 score;
    char name[4];
    u16 level;
};

enum { LEVEL = 42 };

static u32 saved(u32 offset) {
    volatile u8 *bytes = (volatile u8 *)0x0E000000;
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           (u32)bytes[offset + 3] << 24;
}

int main(void) {
    struct record first = {0x01020304, "ABC", 0x0506};
    struct record back;
    struct {
        unsigned low : 3, high : 5;
    } bits = {5, 17};
    register int kept = 9;
    int i;

    *((struct record *)SAVE) = first;
    ((struct record *)SAVE)[1] = first;
    ((struct record *)SAVE)[1].level = 0x0708;
    ((struct record *)SAVE)->score += 0x10;
    for (i = 0; i < 3; i++) ((struct record *)SAVE)->name[i] = "xyz"[i];
    back = ((struct record *)SAVE)[1];
    R[0] = saved(0);
    R[1] = saved(4);
    R[2] = saved(12 + 8) & 0xFFFF;
    R[3] = back.score;
    R[4] = back.level;

    *(u32 *)(SAVE + 0x60) = 0xCAFEBABE;
    R[5] = saved(0x60);
    *(volatile u32 *)(SAVE + 0x64) = 0xA1B2C3D4;
    R[6] = *(volatile u32 *)(SAVE + 0x64);

    *(u32 *)(SAVE + 0x70) = LEVEL;
    *(u8 *)(SAVE + 0x74) = bits.high;
    *(u8 *)(SAVE + 0x75) = 0;
    *(u16 *)(SAVE + 0x76) = kept;
    R[7] = saved(0x70);
    R[8] = saved(0x74);

    R[15] = 0x600DF00D;
    for (;;) {
    }
}
