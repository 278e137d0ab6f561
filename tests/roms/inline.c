/* An inline function of the old GNU kind, whose address is taken: in
   today's C dialect inline has the C99 meaning, no external definition is
   emitted, and the link fails with "undefined reference to `add'". */
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

inline int add(int a, int b) { return a + b; }

int main(void) {
    int (*volatile op)(int, int) = add;
    RESULTS[0] = op(2, 3);
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}
