/* A construct whose rewrite does not compile (main has a variable of a
   name reserved to the implementation, one that the SRAM rewrite calls) is
   built as written, with one warning on its line; the rest of the file
   keeps its rewrite: the VCOUNT poll still waits for each frame. */
typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)
#define REG_VCOUNT (*(u16 *)0x4000006)

const char savetype[] __attribute__((used)) = "SRAM_V113";

struct flags {
    unsigned played : 1, level : 7;
};

int main(void) {
    int i, __qf_sramstore = 0;
    ((struct flags *)0x0E000000)->played = 1;
    for (i = 0; i < 3; i++) {
        /* clang-format off */
        while (REG_VCOUNT >= 160);
        while (REG_VCOUNT < 160);
        /* clang-format on */
        R[0]++;
    }
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
