/* Pixels written two at a time through a cast to another type, then read
   back: with type-based alias analysis GCC returns the value written
   before, 1, instead of the low half of the word. */
typedef unsigned short u16;
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

__attribute__((noinline)) u16 pixels(u16 *p, u32 v) {
    p[0] = 1;
    *(u32 *)p = v;
    return p[0];
}

int main(void) {
    u16 buffer[2] __attribute__((aligned(4)));
    RESULTS[0] = pixels(buffer, 0x12345678);
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}
