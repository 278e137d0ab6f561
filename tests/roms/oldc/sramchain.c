/* Lines whose rewrite does not compile (reset has a variable of a name
   reserved to the implementation, one that the SRAM rewrite calls), one
   with more constructs in it than the compile step once tried rounds (a
   chain of stores to SRAM bit-fields), one with two in one macro: each
   construct is built as written with a warning that names it, and the
   rest of the file keeps its rewrite: the VCOUNT poll still waits for each
   frame. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)
#define REG_VCOUNT (*(u16 *)0x4000006)

const char savetype[] __attribute__((used)) = "SRAM_V113";

struct save {
    unsigned a : 1, b : 1, c : 1, d : 1, e : 1;
};
#define S ((struct save *)0x0E000000)
#define RESET() (S->a = 1, *(u16 *)0x0E000010 = 0x1234)

static void reset(void) {
    int __qf_sramstore = 0;
    S->a = S->b = S->c = S->d = S->e = __qf_sramstore;
    RESET();
}

int main(void) {
    int i;
    reset();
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
