/* Cycles per pass of the delay loops old programs wrote, as the compile
 * step keeps them, counted by timer 0 (prescaler 1) cascading into timer 1:
 * each loop runs 1000 and 3000 passes, from ROM, first at WAITCNT 0 (after
 * reset, as the startup code leaves it, as the runtimes of the time did),
 * then at 0x4317 (the fast wait states a program may set). Two short loops
 * of constant count, which GCC unrolls unless it is kept from it, run 10 and
 * 17 passes (a for) and 8 and 16 (wait(n) over while (n--), inlined). The
 * figures go to the words at 0x0203FF00: "DONE", then for each setting and
 * loop the cycles of the longer run less those of the shorter, per pass in
 * hundredths. Then two loops that are work, not delays: the cycles of a
 * call with their results. */
#include "cycles.h"

#define REG_WAITCNT (*(volatile unsigned short *)0x04000204)

#define RESULTS ((volatile unsigned int *)0x0203FF00)

/* clang-format off */
__attribute__((noinline)) void upto(int n) {
    int i;
    for (i = 0; i < n; i++);
}

__attribute__((noinline)) void fromone(int n) {
    int d;
    for (d = 1; d <= n; d++) {}
}

__attribute__((noinline)) void addtwo(int n) {
    int x, c = 0;
    for (x = 0; x < n; x++) c = c + 2;
}

__attribute__((noinline)) void downwhile(int n) {
    while (n--);
}

__attribute__((noinline)) void downdo(int n) {
    do {} while (--n);
}
/* clang-format on */

/* clang-format off */
__attribute__((noinline)) void ten(void) {
    int i;
    for (i = 0; i < 10; i++);
}

__attribute__((noinline)) void seventeen(void) {
    int i;
    for (i = 0; i < 17; i++);
}

static void wait(int n) {
    while (n--);
}
/* clang-format on */

__attribute__((noinline)) void waiteight(void) { wait(8); }
__attribute__((noinline)) void waitsixteen(void) { wait(16); }

/* clang-format off */
/* Work: the values are used. */
__attribute__((noinline)) int zeros(unsigned int x) {
    int i;
    for (i = 0; i < 8 && (x & 1) == 0; x >>= 1, i++)
        ;
    return i;
}

int total;
__attribute__((noinline)) void sum(int n) {
    for (total = 0; n > 0; n--)
        total += n;
}
/* clang-format on */

typedef void loopfn(int);
static loopfn *volatile loops[] = {upto, fromone, addtwo, downwhile, downdo};
static volatile unsigned int input = 0x80;

typedef void shortfn(void);
static shortfn *volatile shorts[][2] = {{ten, seventeen}, {waiteight, waitsixteen}};
static const unsigned int shortpasses[][2] = {{10, 17}, {8, 16}};

static unsigned int cycles(loopfn *loop, int n) {
    start();
    loop(n);
    return stop();
}

static unsigned int shortcycles(shortfn *loop) {
    start();
    loop();
    return stop();
}

int main(void) {
    const unsigned short waits[] = {0, 0x4317};
    int out = 1;
    for (int w = 0; w < 2; w++) {
        REG_WAITCNT = waits[w];
        for (unsigned int l = 0; l < sizeof loops / sizeof loops[0]; l++) {
            const unsigned int few = cycles(loops[l], 1000);
            const unsigned int many = cycles(loops[l], 3000);
            RESULTS[out++] = (many - few) * 100 / 2000;
        }
        for (unsigned int l = 0; l < 2; l++) {
            const unsigned int few = shortcycles(shorts[l][0]);
            const unsigned int many = shortcycles(shorts[l][1]);
            RESULTS[out++] = (many - few) * 100 / (shortpasses[l][1] - shortpasses[l][0]);
        }
    }
    unsigned int before = 0;
    start();
    before = zeros(input);
    RESULTS[out++] = stop();
    RESULTS[out++] = before;
    start();
    sum(100);
    RESULTS[out++] = stop();
    RESULTS[out++] = total;
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
