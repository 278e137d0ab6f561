/* A read through a null pointer, on a path the program takes: address 0 is
   the BIOS, which reads as some word, and the program goes on. GCC puts an
   undefined instruction on that path, and the program stops there. */
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

struct sprite {
    int x, y;
};

__attribute__((noinline)) int xof(struct sprite *s, int use) {
    struct sprite *which = 0;
    if (use) {
        which = s;
    }
    return which->x;
}

int main(void) {
    struct sprite player = {7, 9};
    RESULTS[0] = xof(&player, 1);
    RESULTS[2] = xof(0, 0);
    RESULTS[1] = 0x600DF00D;
    while (1) {
    }
}
