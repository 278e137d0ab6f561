/* A function called before it is declared, then defined with types of its
   own: GCC 3 warned ("type mismatch with previous implicit declaration")
   and used the definition; today's GCC stops at "conflicting types". */
typedef unsigned char boolean;
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

int main(void) {
    boolean r = rotate(3);
    RESULTS[0] = r;
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}

boolean rotate(boolean piece) { return (boolean)(piece * 100); }
