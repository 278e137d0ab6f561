/* Loops whose results are used are work, not delays: they keep all of
   -O3 (the object is that of a plain compile) and give their values. */
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

int counted;

/* clang-format off */
static int zeros(u32 x) {
    int i;
    for (i = 0; i < 8 && (x & 1) == 0; x >>= 1, i++)
        ;
    return i;
}

static void count(int n) {
    for (counted = 0; counted < n; counted++)
        ;
}
/* clang-format on */

int main(void) {
    R[0] = zeros(0x40);
    count(12);
    R[1] = counted;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
