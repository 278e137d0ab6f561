/* Nested interrupts: a long VBlank handler lets timer 0's interrupt in with
   irqnest(IRQ_VBLANK); without it, the timer waits until the handler
   returns. Timer 0 overflows every 4096 cycles; the VBlank handler works
   for some 45,000 (the first time for more than a frame, in which VBlank
   comes again and must wait). Main and the handler each compute a sum
   whose value is known from a run with interrupts off: a state that an
   interrupt let in did not give back shows there. The results go to the
   words at 0x0203FF00: "DONE", then with irqnest the timer's calls inside
   the VBlank handler, the VBlank handler's calls, its deepest nesting in
   itself and its wrong sums; then without irqnest the timer's calls inside
   the VBlank handler and the VBlank handler's calls; then main's wrong
   sums, REG_IE at the end and the timer's calls in all. */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)
#define DONE 0x454E4F44u
#define SHORT 1500
#define LONG 15000

static volatile unsigned int ticks, inside, depth, deepest, during, vblanks, wrong;
static unsigned int shortsum, longsum;
static volatile unsigned int longnext;

/* A sum that GCC cannot fold: n steps of a linear congruential sequence. */
__attribute__((noinline)) static unsigned int work(unsigned int n) {
    unsigned int x = n, sum = 0;
    for (unsigned int i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        sum ^= x >> 7;
        sum += i;
    }
    return sum;
}

static void timer(void) {
    ticks++;
    if (inside) {
        during++;
    }
}

static void vblank(void) {
    if (++depth > deepest) {
        deepest = depth;
    }
    inside = 1;
    const unsigned int n = longnext ? LONG : SHORT;
    longnext = 0;
    if (work(n) != (n == LONG ? longsum : shortsum)) {
        wrong++;
    }
    inside = 0;
    depth--;
    vblanks++;
}

/* Main's own work while the interrupts come: count sums of its own. */
static unsigned int mainwork(unsigned int until) {
    unsigned int bad = 0;
    const unsigned int expected = work(SHORT);
    while (vblanks < until) {
        if (work(SHORT) != expected) {
            bad++;
        }
    }
    return bad;
}

int main(void) {
    shortsum = work(SHORT);
    longsum = work(LONG);
    /* Marked before its handler is set; irqnest(0) below takes back one
       that is set. */
    irqnest(IRQ_VBLANK);
    irqset(IRQ_VBLANK, vblank);
    irqset(IRQ_TIMER0, timer);
    REG_TM0CNT_L = (unsigned short)(0x10000 - 4096);
    REG_TM0CNT_H = TIMER_FREQ_1 | TIMER_IRQ | TIMER_START;

    longnext = 1;
    irqenable(IRQ_VBLANK | IRQ_TIMER0);
    unsigned int mainbad = mainwork(6);
    irqdisable(IRQ_VBLANK);
    RESULTS[1] = during;
    RESULTS[2] = vblanks;
    RESULTS[3] = deepest;
    RESULTS[4] = wrong;

    irqnest(0);
    during = 0;
    vblanks = 0;
    irqenable(IRQ_VBLANK);
    mainbad += mainwork(6);
    RESULTS[5] = during;
    RESULTS[6] = vblanks;
    RESULTS[7] = mainbad;
    RESULTS[8] = REG_IE;
    RESULTS[9] = ticks;
    RESULTS[0] = DONE;
    for (;;) {
    }
}
