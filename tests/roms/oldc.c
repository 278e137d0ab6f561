/* The C of the GCC 3 days, each part of it at work:
   - an inline function of the old GNU kind whose address is taken: today's
     C dialect gives inline the C99 meaning, where no external definition is
     emitted, and the link fails;
   - pixels written two at a time through a cast to another type, then read
     back: type-based alias analysis returns the value from before;
   - a read through a null pointer (address 0 is the BIOS): GCC puts an
     undefined instruction there, and the program stops;
   - a loop that runs past an array into the one after it, on purpose:
     GCC stops it at the array's end;
   - names that C23 (GCC 15's default) made keywords, and a call with
     arguments of a function declared with empty parentheses. */
typedef unsigned short u16;
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)

typedef unsigned char bool;
typedef enum { false, true } boolean;

inline int add(int a, int b) { return a + b; }

__attribute__((noinline)) u16 pixels(u16 *p, u32 v) {
    p[0] = 1;
    *(u32 *)p = v;
    return p[0];
}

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

struct {
    int first[4];
    int more[4];
} table = {{1, 2, 3, 4}, {5, 6, 7, 8}};

__attribute__((noinline)) int find(int key) {
    int i;
    for (i = 0; i < 8; i++) {
        if (table.first[i] == key) {
            return i;
        }
    }
    return -1;
}

int twice();
bool ready = true;
boolean done = false;

int main(void) {
    u16 buffer[2] __attribute__((aligned(4)));
    int (*volatile op)(int, int) = add;
    struct sprite player = {7, 9};
    RESULTS[0] = op(2, 3);
    RESULTS[1] = pixels(buffer, 0x12345678);
    RESULTS[2] = xof(&player, 1);
    RESULTS[6] = xof(0, 0);
    RESULTS[3] = find(7);
    RESULTS[4] = twice(21, 0) + ready + done;
    RESULTS[5] = 0x600DF00D;
    while (1) {
    }
}

int twice(a, b) int a, b; { return a * 2 + b; }
