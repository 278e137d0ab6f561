/* What the rewrite must not change: a call through a cast of a constant
   address to a function type returns; the types that _Generic, typeof and
   __builtin_types_compatible_p see of a register cast; C99's extern inline
   and GCC 3's inline whose addresses are taken link; a do loop whose body is
   an unbraced if. The VCOUNT poll shows the rest of the file rewritten. */
typedef unsigned short u16;
typedef unsigned int u32;
typedef void handler(void);

#define R ((volatile u32 *)0x02000000)
#define REG_VCOUNT (*(u16 *)0x4000006)

extern inline int twice(int x) { return 2 * x; }
inline int thrice(int x) { return 3 * x; }
int (*volatile calls[2])(int) = {twice, thrice};

int main(void) {
    int n = 5, x = 0, up = 1;

    /* bx lr at the BIOS's word, called through the constant address. */
    *(volatile u32 *)0x03007FF8 = 0xE12FFF1E;
    ((handler *)0x03007FF8)();
    R[0] = 7;

    /* clang-format off */
    R[1] = _Generic((u16 *)0x4000000, u16 * : 1, default : 2);
    R[2] = _Generic((u16 *)0x4000000, u16 * : 3);
    R[3] = __builtin_types_compatible_p(__typeof__((u16 *)0x4000000), u16 *);
    R[4] = _Generic(REG_VCOUNT, u16 : 4, default : 5);
    /* clang-format on */
    R[5] = sizeof(__typeof__(*(u16 *)0x4000006));

    R[6] = calls[0](21) + calls[1](1);

    do
        if (up)
            x++;
        else
            x--;
    while (--n);
    R[7] = x;

    /* clang-format off */
    while (REG_VCOUNT >= 160);
    while (REG_VCOUNT < 160);
    /* clang-format on */
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
