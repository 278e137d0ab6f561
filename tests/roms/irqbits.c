/* Every interrupt that mGBA can request, one after the other, each with a
   handler of its own: ARM in ROM, Thumb in ROM or ARM in IWRAM, declared
   with the IF bit as its argument. Each handler logs its bit, the argument
   it got, and whether its bit was already acknowledged in IF and set in the
   BIOS's flags. Then IntrWait returns for a timer whose handler is null.
   The results go to the words at 0x0203FF00: "DONE", the log's length, then
   per call its bit, argument and acknowledgement bits (1 IF clear, 2 BIOS
   flag set). The Game Pak's interrupt (bit 13) cannot be requested here. */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)
#define DONE 0x454E4F44u
#define LOGSIZE 32

static volatile unsigned int logged;
static volatile unsigned int calls[14];

static inline __attribute__((always_inline)) void record(unsigned int bit, unsigned int irq) {
    unsigned int mask = 1u << bit;
    unsigned int acks = ((REG_IF & mask) == 0) | ((BIOS_IRQ_FLAGS & mask) != 0) << 1;
    if (logged < LOGSIZE) {
        RESULTS[2 + 3 * logged] = bit;
        RESULTS[3 + 3 * logged] = irq;
        RESULTS[4 + 3 * logged] = acks;
        logged++;
    }
    calls[bit]++;
}

/* ARM in ROM, Thumb in ROM, ARM in IWRAM in turn. */
void handler0(unsigned int irq) { record(0, irq); }
__attribute__((target("thumb"))) void handler1(unsigned int irq) { record(1, irq); }
IWRAM_CODE void handler2(unsigned int irq) { record(2, irq); }
void handler3(unsigned int irq) { record(3, irq); }
__attribute__((target("thumb"))) void handler4(unsigned int irq) { record(4, irq); }
IWRAM_CODE void handler5(unsigned int irq) { record(5, irq); }
void handler6(unsigned int irq) { record(6, irq); }
__attribute__((target("thumb"))) void handler7(unsigned int irq) { record(7, irq); }
IWRAM_CODE void handler8(unsigned int irq) { record(8, irq); }
void handler9(unsigned int irq) { record(9, irq); }
__attribute__((target("thumb"))) void handler10(unsigned int irq) { record(10, irq); }
IWRAM_CODE void handler11(unsigned int irq) { record(11, irq); }
void handler12(unsigned int irq) { record(12, irq); }

typedef void (*handler)(void);
static const handler handlers[13] = {
    (handler)handler0,  (handler)handler1, (handler)handler2,  (handler)handler3,
    (handler)handler4,  (handler)handler5, (handler)handler6,  (handler)handler7,
    (handler)handler8,  (handler)handler9, (handler)handler10, (handler)handler11,
    (handler)handler12,
};

static unsigned int source[4], target[4];

static void request(unsigned int bit) {
    volatile unsigned short *timer = &REG_TM0CNT_L + 2 * (bit - 3);
    volatile unsigned int *dma = &REG_DMA0SAD + 3 * (bit - 8);
    switch (bit) {
        case 2:
            REG_DISPSTAT = (REG_DISPSTAT & 0xFF) | 100 << 8;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            timer[0] = 0xF000;
            timer[1] = TIMER_START | TIMER_IRQ;
            break;
        case 7:
            REG_RCNT = 0;
            REG_SIOCNT = 0x4081; /* 8-bit transfer, internal clock, IRQ, start */
            break;
        case 8:
        case 9:
        case 10:
        case 11:
            dma[0] = (unsigned int)source;
            dma[1] = (unsigned int)target;
            dma[2] = 4 | (unsigned int)(DMA_ENABLE | DMA_IRQ | DMA_32) << 16;
            break;
        case 12:
            REG_KEYCNT = 0xC000; /* IRQ when all of no keys are held */
            break;
    }
}

static void stop(unsigned int bit) {
    if (bit >= 3 && bit <= 6) (&REG_TM0CNT_L)[2 * (bit - 3) + 1] = 0;
    if (bit == 12) REG_KEYCNT = 0;
}

int main(void) {
    for (unsigned int bit = 0; bit < 13; bit++) {
        irqset(1u << bit, handlers[bit]);
        irqenable(1u << bit);
        request(bit);
        for (unsigned int wait = 0; calls[bit] == 0 && wait < 1000000; wait++) {
        }
        irqdisable(1u << bit);
        stop(bit);
    }
    /* A null handler: acknowledged all the same, so IntrWait returns. */
    irqset(IRQ_TIMER2, 0);
    irqenable(IRQ_TIMER2);
    REG_TM2CNT_L = 0xF000;
    REG_TM2CNT_H = TIMER_START | TIMER_IRQ;
    IntrWait(1, IRQ_TIMER2);
    REG_TM2CNT_H = 0;
    irqdisable(IRQ_TIMER2);
    RESULTS[1] = logged;
    RESULTS[0] = DONE;
    for (;;) {
    }
}
