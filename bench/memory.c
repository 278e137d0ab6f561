/* Cycles of the runtime's memcpy and memset, of newlib's (linked in under the
 * names newlib_memcpy and newlib_memset by bench/memory.sh) and of a 32-bit
 * DMA3 transfer of the same bytes, counted by timer 0 (prescaler 1)
 * cascading into timer 1. Each case runs with the wait states after reset
 * (WAITCNT 0, as the startup code leaves them) and with the fast ones that a
 * program may set (0x4317). The
 * figures go to the words at 0x0203FF00: "DONE", the timers' own cost, then
 * for each wait setting and case the cycles of ours, newlib's and the DMA (0
 * where a DMA cannot do it), then four words on what the SRAM rule costs a
 * small copy of constant size (WAITCNT 0x4317): memcpy(d, s, 16) as the
 * wrapper compiles it (a call), the same as GCC's own inline code (a struct
 * copy), memset(d, 0x5A, 16) as a call, and as four word stores. */
#include <stddef.h>
#include <string.h>

#include "cycles.h"

void *newlib_memcpy(void *, const void *, size_t);
void *newlib_memset(void *, int, size_t);

#define REG_WAITCNT (*(volatile unsigned short *)0x04000204)
#define REG_DMA3SAD (*(volatile unsigned int *)0x040000D4)
#define REG_DMA3DAD (*(volatile unsigned int *)0x040000D8)
#define REG_DMA3CNT (*(volatile unsigned int *)0x040000DC)
#define DMA_ENABLE_32BIT 0x84000000u
#define DMA_SOURCE_FIXED 0x01000000u

#define RESULTS ((volatile unsigned int *)0x0203FF00)

#define SIZE 16384
static unsigned char iwram[SIZE] __attribute__((aligned(4)));
static const unsigned char rom[SIZE] = {1};
#define EWSOURCE ((unsigned char *)0x02010000)
#define EWDEST ((unsigned char *)0x02020000)
#define VRAM ((unsigned char *)0x06000000)
static volatile unsigned int fillword = 0x5A5A5A5A;

typedef void *copyfn(void *, const void *, size_t);
typedef void *setfn(void *, int, size_t);
static copyfn *volatile copies[2] = {memcpy, newlib_memcpy};
static setfn *volatile sets[2] = {memset, newlib_memset};

struct benchcase {
    unsigned char *to;
    const unsigned char *from; /* 0 for a fill */
    unsigned int length;
    int dma; /* whether a DMA can do the same */
};

static const struct benchcase cases[] = {
    {EWDEST, EWSOURCE, SIZE, 1},     /* copy EWRAM to EWRAM */
    {EWDEST, iwram, SIZE, 1},        /* copy IWRAM to EWRAM */
    {EWDEST, 0, SIZE, 1},            /* fill EWRAM */
    {iwram, EWSOURCE, SIZE, 1},      /* copy EWRAM to IWRAM */
    {VRAM, rom, SIZE, 1},            /* copy ROM to VRAM */
    {iwram, 0, SIZE, 1},             /* fill IWRAM */
    {VRAM, 0, SIZE, 1},              /* fill VRAM */
    {EWDEST, EWSOURCE + 1, SIZE, 0}, /* copy EWRAM to EWRAM, source 1 byte past a word */
    {EWDEST + 2, EWSOURCE, SIZE, 0}, /* copy EWRAM to EWRAM, destination 2 bytes past */
    {EWDEST, EWSOURCE, 64, 1},       /* copy 64 bytes EWRAM to EWRAM */
    {EWDEST, 0, 64, 1},              /* fill 64 bytes of EWRAM */
};
#define CASES (sizeof cases / sizeof cases[0])

static unsigned int measure(const struct benchcase *c, int which, unsigned int overhead) {
    unsigned int cycles;
    if (which < 2) {
        if (c->from) {
            copyfn *copy = copies[which];
            start();
            copy(c->to, c->from, c->length);
            cycles = stop();
        } else {
            setfn *set = sets[which];
            start();
            set(c->to, 0x5A, c->length);
            cycles = stop();
        }
    } else {
        if (!c->dma) {
            return 0;
        }
        unsigned int source = c->from ? (unsigned int)c->from : (unsigned int)&fillword;
        unsigned int control = DMA_ENABLE_32BIT | (c->from ? 0 : DMA_SOURCE_FIXED) | c->length / 4;
        start();
        REG_DMA3SAD = source;
        REG_DMA3DAD = (unsigned int)c->to;
        REG_DMA3CNT = control;
        cycles = stop();
    }
    return cycles - overhead;
}

int main(void) {
    static const unsigned short waits[2] = {0x0000, 0x4317};
    RESULTS[0] = 0;
    for (unsigned int w = 0; w < 2; ++w) {
        REG_WAITCNT = waits[w];
        start();
        unsigned int overhead = stop();
        RESULTS[1] = overhead;
        for (unsigned int i = 0; i < CASES; ++i) {
            for (int which = 0; which < 3; ++which) {
                RESULTS[2 + (w * CASES + i) * 3 + which] = measure(&cases[i], which, overhead);
            }
        }
    }
    /* Small copies of constant size, EWRAM to EWRAM, with 0x4317 still set. */
    struct sixteen {
        unsigned int words[4];
    };
    start();
    unsigned int overhead = stop();
    volatile unsigned int *small = &RESULTS[2 + 2 * CASES * 3];
    start();
    memcpy(EWDEST, EWSOURCE, 16);
    small[0] = stop() - overhead;
    start();
    *(struct sixteen *)EWDEST = *(const struct sixteen *)EWSOURCE;
    small[1] = stop() - overhead;
    start();
    memset(EWDEST, 0x5A, 16);
    small[2] = stop() - overhead;
    start();
    *(struct sixteen *)EWDEST = (struct sixteen){{0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A}};
    small[3] = stop() - overhead;
    RESULTS[0] = 0x454E4F44; /* "DONE" */
    for (;;) {
    }
}
