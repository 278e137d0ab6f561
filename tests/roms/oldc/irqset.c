/* A flag set by a handler given to the runtime's irqset, and a main loop
   that steps only while a flag that another handler clears allows it,
   started with the flag set: GCC must not split the loop on the flag's
   value at its start (a course game of 2021 did this). */
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

void irqset(unsigned int mask, void (*handler)(void));
void irqenable(unsigned int mask);

static int ticks;
int end = 1;
unsigned int frames;

static void countframe(void) { frames++; }

static void vblank(void) {
    countframe();
    if (++ticks == 5) {
        end = 0;
    }
}

static void move(void) { R[1]++; }

int main(void) {
    irqset(1, vblank);
    irqenable(1);
    while (frames < 3) {
    }
    R[0] = frames >= 3;
    while (1) {
        if (end == 0) move();
        if (R[1] >= 1000) break;
    }
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
