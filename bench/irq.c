/* Interrupt latency and cost in cycles, for the runtime's dispatcher, the
 * earlier scanning one (bench/irqscan.s, linked in by bench/irq.sh) and a
 * bare handler of the program's own on the BIOS's vector.
 *
 * Latency: from the request to the handler's first read of a register.
 * Each interrupt source is requested the same way for every dispatcher, and
 * every handler reads timer 0 (running at 1 cycle per count) in its first
 * instructions. Timer 0's own interrupt gives the bare handler's latency
 * directly (the timer reloads at the request); for the other sources each
 * dispatcher's reading less the bare handler's gives its cycles above it.
 *
 * Cost: a loop (ARM or Thumb code in ROM, ARM code in IWRAM), timed by
 * timers 2 and 3, runs with timer 0 interrupting it every PERIOD cycles
 * (timer 1 counts them) and without; the difference over the count is what
 * each interrupt takes from main.
 *
 * Results in the words at 0x0203F000: "DONE" last, then for each
 * configuration (but the last) and source the low 16 bits of the handler's reading plus
 * 0x10000 (0 where the source gave no interrupt), then for each
 * loop and configuration (none first) the loop's cycles and the interrupts counted. */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203F000)
#define DONE 0x454E4F44u

extern void (*IntrTable[14])(void);
void __qf_irq_dispatch(void);
void scan_irq_dispatch(void);
void noguard_irq_dispatch(void); /* the runtime's without the stack guard check */

/* The handlers. bare is itself on the BIOS's vector; the others are called
   by a dispatcher. Each starts as GCC compiles stamp = REG_TM0CNT_L (the
   register's address from the literal pool, then the read) and keeps only
   its first reading, as some sources request again; the reading is stored
   with bit 16 set, so that it is never 0. */
void bare(void);
void stampiwram(void);
void stamprom(void);
void bareempty(void);
void emptyiwram(void);
void emptyrom(void);
volatile unsigned int stamp;

__asm__(
    ".section .iwram, \"ax\", %progbits\n"
    ".arm\n"
    ".align 2\n"
    "bare:\n"
    "    ldr r1, =0x04000100\n"
    "    ldrh r1, [r1]\n"
    "    ldr r2, [r0, #0x200]!\n"
    "    and r2, r2, r2, lsr #16\n"
    "    strh r2, [r0, #2]\n"
    "    b keep\n"
    "stampiwram:\n"
    "    ldr r1, =0x04000100\n"
    "    ldrh r1, [r1]\n"
    "keep:\n"
    "    ldr r3, =stamp\n"
    "    ldr r2, [r3]\n"
    "    orr r1, r1, #0x10000\n"
    "    cmp r2, #0\n"
    "    streq r1, [r3]\n"
    "    bx lr\n"
    "bareempty:\n"
    "    ldr r2, [r0, #0x200]!\n"
    "    and r2, r2, r2, lsr #16\n"
    "    strh r2, [r0, #2]\n"
    "    ldr r3, [r0, #-0x208]\n"
    "    orr r3, r3, r2\n"
    "    str r3, [r0, #-0x208]\n"
    "emptyiwram:\n"
    "    bx lr\n"
    ".pool\n"
    ".text\n"
    ".arm\n"
    ".align 2\n"
    "stamprom:\n"
    "    ldr r1, =0x04000100\n"
    "    ldrh r1, [r1]\n"
    "    ldr r3, =stamp\n"
    "    ldr r2, [r3]\n"
    "    orr r1, r1, #0x10000\n"
    "    cmp r2, #0\n"
    "    streq r1, [r3]\n"
    "    bx lr\n"
    "emptyrom:\n"
    "    bx lr\n"
    ".pool\n"
    "armloop:\n"
    "    subs r0, r0, #1\n"
    "    bne armloop\n"
    "    bx lr\n"
    ".thumb\n"
    ".thumb_func\n"
    "thumbloop:\n"
    "    sub r0, #1\n"
    "    bne thumbloop\n"
    "    bx lr\n"
    ".section .iwram, \"ax\", %progbits\n"
    ".arm\n"
    ".align 2\n"
    "iwramloop:\n"
    "    subs r0, r0, #1\n"
    "    bne iwramloop\n"
    "    bx lr\n");

/* The loops that the interrupts interrupt: n times round. */
void armloop(unsigned int n);
void thumbloop(unsigned int n);
void iwramloop(unsigned int n);
static void (*const loops[])(unsigned int) = {armloop, thumbloop, iwramloop};
#define LOOPS (sizeof loops / sizeof loops[0])

struct config {
    void (*vector)(void); /* at 0x03007FFC */
    void (*stamp)(void);  /* in IntrTable, for a dispatcher */
    void (*empty)(void);
};
static const struct config configs[] = {
    {bare, 0, bareempty},
    {scan_irq_dispatch, stampiwram, emptyiwram},
    {scan_irq_dispatch, stamprom, emptyrom},
    {__qf_irq_dispatch, stampiwram, emptyiwram},
    {__qf_irq_dispatch, stamprom, emptyrom},
    {noguard_irq_dispatch, stampiwram, emptyiwram}, /* for its cost only */
};
#define CONFIGS (sizeof configs / sizeof configs[0])
#define LATENCYCONFIGS (CONFIGS - 1)
#define SOURCES 12 /* IF bits 0-11; mGBA requests the keypad's once per boot only */
#define PERIOD 1024

static unsigned int source[8] __attribute__((aligned(4)));
static unsigned int target[8] __attribute__((aligned(4)));

static void quiet(void) {
    REG_IME = 0;
    REG_IE = 0;
    REG_DISPSTAT = 0;
    REG_SIOCNT = 0;
    REG_TM0CNT_H = 0;
    REG_TM1CNT_H = 0;
    REG_TM2CNT_H = 0;
    REG_TM3CNT_H = 0;
    REG_IF = 0xFFFF;
}

static void halt(void) { __asm__ volatile("swi 0x020000" ::: "r0", "r1", "r2", "r3", "memory"); }

static unsigned int latency(const struct config *c, int bit) {
    unsigned int mask = 1u << bit;
    quiet();
    stamp = 0;
    for (int i = 0; i < 14; i++) IntrTable[i] = 0;
    IntrTable[bit] = c->stamp;
    BIOS_IRQ_HANDLER = c->vector;
    REG_TM0CNT_L = 0;
    if (bit <= 2) {
        /* The display's: wait for one, then time the next. */
        static const unsigned short enable[3] = {DISPSTAT_VBLANK_IRQ, DISPSTAT_HBLANK_IRQ,
                                                 DISPSTAT_VCOUNT_IRQ | 100 << 8};
        REG_DISPSTAT = enable[bit];
        REG_IE = mask;
        REG_IF = mask;
        halt();
        REG_IF = mask;
        REG_TM0CNT_H = TIMER_START;
        REG_IME = 1;
    } else if (bit <= 6) {
        REG_IE = mask;
        REG_IME = 1;
        if (bit == 3) {
            REG_TM0CNT_L = 0xFF00;
            REG_TM0CNT_H = TIMER_START | TIMER_IRQ;
        } else {
            volatile unsigned short *timer = &REG_TM0CNT_L + 2 * (bit - 3);
            REG_TM0CNT_H = TIMER_START;
            timer[0] = 0xFF00;
            timer[1] = TIMER_START | TIMER_IRQ;
        }
    } else {
        REG_IE = mask;
        REG_IME = 1;
        REG_TM0CNT_H = TIMER_START;
        if (bit == 7) {
            REG_RCNT = 0;
            REG_SIOCNT = 0x4081; /* 8-bit normal mode, internal clock, IRQ, start */
        } else {
            volatile unsigned int *dma = &REG_DMA0SAD + 3 * (bit - 8);
            dma[0] = (unsigned int)source;
            dma[1] = (unsigned int)target;
            dma[2] = 8 | (unsigned int)(DMA_ENABLE | DMA_IRQ | DMA_32) << 16;
        }
    }
    for (unsigned int wait = 0; !stamp && wait < 200000; wait++) {
    }
    REG_IME = 0;
    quiet();
    return stamp;
}

/* Cycles of a loop with timer 0 interrupting it every PERIOD cycles (none
   for a null configuration), and the interrupts. */
static void cost(const struct config *c, void (*loop)(unsigned int), volatile unsigned int *out) {
    quiet();
    for (int i = 0; i < 14; i++) IntrTable[i] = 0;
    if (c) {
        IntrTable[3] = c->empty;
        BIOS_IRQ_HANDLER = c->vector == bare ? bareempty : c->vector;
        REG_IE = IRQ_TIMER0;
        REG_IME = 1;
    }
    REG_TM1CNT_L = 0;
    REG_TM1CNT_H = TIMER_START | TIMER_CASCADE;
    REG_TM0CNT_L = (unsigned short)(65536 - PERIOD);
    REG_TM2CNT_L = 0;
    REG_TM3CNT_L = 0;
    REG_TM3CNT_H = TIMER_START | TIMER_CASCADE;
    REG_TM2CNT_H = TIMER_START;
    REG_TM0CNT_H = TIMER_START | TIMER_IRQ;
    loop(100000);
    REG_TM2CNT_H = 0;
    REG_TM0CNT_H = 0;
    out[0] = REG_TM2CNT_L | (unsigned int)REG_TM3CNT_L << 16;
    out[1] = REG_TM1CNT_L;
    quiet();
}

int main(void) {
    volatile unsigned int *out = RESULTS + 1;
    for (unsigned int c = 0; c < LATENCYCONFIGS; c++)
        for (int bit = 0; bit < SOURCES; bit++) *out++ = latency(&configs[c], bit);
    for (unsigned int l = 0; l < LOOPS; l++) {
        cost(0, loops[l], out);
        out += 2;
        for (unsigned int c = 0; c < CONFIGS; c++) {
            cost(&configs[c], loops[l], out);
            out += 2;
        }
    }
    RESULTS[0] = DONE;
    for (;;) {
    }
}
