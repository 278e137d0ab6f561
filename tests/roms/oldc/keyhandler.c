/* A VBlank handler that calls a function defined further down without a
   prototype and with types of its own, in the style of 2003 (GCC 3 warned
   and went on; today's GCC stops at the definition): that function clears
   the flag that main waits on, and counts the frames. A wait that reads
   the flag once never ends. */
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

void irqset(unsigned int mask, void (*handler)(void));
void irqenable(unsigned int mask);

int waiting = 1;
int frames;

void vblank(void) { checkbutton(); }

int main(void) {
    irqset(1, vblank);
    irqenable(1);
    unsigned int spins = 0;
    while (waiting) {
        spins++;
    }
    R[0] = frames;
    R[1] = spins > 0;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}

char checkbutton(void) {
    if (++frames == 3) {
        waiting = 0;
    }
    return waiting;
}
