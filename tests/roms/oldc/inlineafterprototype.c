/* A prototype, then a C99 extern inline definition whose address is
   taken: the definition's own specifiers count, so the file has the
   external definition that the pointer needs, and it links. */
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

int twice(int x);

extern inline int twice(int x) { return 2 * x; }

int (*const doubler)(int) = twice;

int main(void) {
    R[0] = doubler(21);
    R[1] = twice(4);
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
