/* An old-style definition with register parameters, and below it a wait on
   a flag that an interrupt handler sets: the definition is read as one, so
   the wait still reads the flag afresh and ends. */
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

void irqset(unsigned int mask, void (*handler)(void));
void irqenable(unsigned int mask);

int copy(d, s, n)
register char *d, *s;
register int n;
{
    while (n--) *d++ = *s++;
    return 0;
}

int ready;
unsigned int spins;

void vblank(void) { ready = 1; }

int main(void) {
    char from[4] = "abc", to[4];
    R[1] = copy(to, from, 4) + to[1];
    irqset(1, vblank);
    irqenable(1);
    while (!ready) {
        spins++;
    }
    R[0] = ready;
    R[2] = spins > 0;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
