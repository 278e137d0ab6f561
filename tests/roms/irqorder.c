/* Several interrupts in one entry of the dispatcher. The BIOS's vector
   points at a stub that counts the entries and goes on to the runtime's
   dispatcher. The results go to the words at 0x0203FF00: "DONE", then for
   each case the entries, the log's length and the bits logged (up to 4),
   then the stack checks.
     1. Timer 0, Timer 3 and DMA 2 (bits 3, 6, 10) pending before IME is
        set: one entry, handled lowest bit first, each acknowledged in IF
        before its call, although Timer 0's handler acknowledges its own
        interrupt in IF again as old programs do (REG_IF |= bit, which
        writes back every bit that IF holds).
     2. An interrupt requested by a handler (DMA 1 started by the Timer 1
        handler): handled after it.
     3. The dispatcher entered with nothing pending (IE changed after the
        request): no handler called, not even VBlank's.
     4. The interrupted code's stack 4 bytes past an 8-byte boundary: the
        handler gets it 8-byte aligned, and the code gets its own back. */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)
#define DONE 0x454E4F44u

void __qf_irq_dispatch(void);
void counting(void);
__attribute__((long_call)) void fromirqmode(void);
__attribute__((long_call)) unsigned int misaligned(volatile unsigned int *flag);
volatile unsigned int entries;

__asm__(
    ".section .iwram, \"ax\", %progbits\n"
    ".arm\n"
    ".align 2\n"
    "counting:\n"
    "    ldr r1, =entries\n"
    "    ldr r2, [r1]\n"
    "    add r2, r2, #1\n"
    "    str r2, [r1]\n"
    "    ldr pc, =__qf_irq_dispatch\n"
    ".pool\n"
    /* Calls the dispatcher as the BIOS does: IRQ mode, r0 = 0x04000000. */
    "fromirqmode:\n"
    "    push {r4, lr}\n"
    "    mrs r4, cpsr\n"
    "    msr cpsr_c, #0x92\n"
    "    mov r0, #0x04000000\n"
    "    ldr r1, =entries\n"
    "    ldr r2, [r1]\n"
    "    add r2, r2, #1\n"
    "    str r2, [r1]\n"
    "    bl __qf_irq_dispatch\n"
    "    msr cpsr_c, r4\n"
    "    pop {r4, lr}\n"
    "    bx lr\n"
    ".pool\n"
    /* Waits with sp 4 bytes past an 8-byte boundary until *r0 is set;
       returns 0 if sp is then as it was. */
    "misaligned:\n"
    "    mov r3, sp\n"
    "    bic sp, sp, #7\n"
    "    sub sp, sp, #4\n"
    "    mov r2, sp\n"
    "1:  ldr r1, [r0]\n"
    "    cmp r1, #0\n"
    "    beq 1b\n"
    "    sub r0, sp, r2\n"
    "    mov sp, r3\n"
    "    bx lr\n");

static volatile unsigned int logged, ackedbefore, alignedsp;
static volatile unsigned int *logat;
static unsigned int source[4], target[4];

static inline __attribute__((always_inline)) void record(unsigned int bit) {
    if (logged < 4) logat[logged] = bit;
    logged++;
    if (REG_IF & (1u << bit)) ackedbefore = 0;
}

void timer0(void) {
    record(3);
    REG_IF |= IRQ_TIMER0;
}
__attribute__((target("thumb"))) void timer3(void) { record(6); }
IWRAM_CODE void dma2(void) { record(10); }
void dma1(void) { record(9); }
void timer1(void) {
    record(4);
    REG_TM1CNT_H = 0;
    REG_DMA1SAD = (unsigned int)source;
    REG_DMA1DAD = (unsigned int)target;
    REG_DMA1CNT = 4 | (unsigned int)(DMA_ENABLE | DMA_IRQ | DMA_32) << 16;
}
void vblank(void) { record(0); }
void checksp(void) {
    unsigned int sp;
    __asm__ volatile("mov %0, sp" : "=r"(sp));
    alignedsp = 0x100 | (sp & 7);
}

static void begin(volatile unsigned int *out) {
    REG_IME = 0;
    entries = 0;
    logged = 0;
    logat = out + 2;
}

static void end(volatile unsigned int *out) {
    REG_IME = 0;
    out[0] = entries;
    out[1] = logged;
}

static void wait(unsigned int count) {
    for (unsigned int i = 0; logged < count && i < 1000000; i++) {
    }
}

int main(void) {
    BIOS_IRQ_HANDLER = counting;
    ackedbefore = 1;

    /* 1. Three pending at once. */
    begin(RESULTS + 1);
    irqset(IRQ_TIMER0, timer0);
    irqset(IRQ_TIMER3, timer3);
    irqset(IRQ_DMA2, dma2);
    REG_IE = IRQ_TIMER0 | IRQ_TIMER3 | IRQ_DMA2;
    REG_TM3CNT_L = 0xFF00;
    REG_TM3CNT_H = TIMER_START | TIMER_IRQ;
    REG_TM0CNT_L = 0xFF00;
    REG_TM0CNT_H = TIMER_START | TIMER_IRQ;
    REG_DMA2SAD = (unsigned int)source;
    REG_DMA2DAD = (unsigned int)target;
    REG_DMA2CNT = 4 | (unsigned int)(DMA_ENABLE | DMA_IRQ | DMA_32) << 16;
    while ((REG_IF & REG_IE) != REG_IE) {
    }
    REG_TM0CNT_H = 0;
    REG_TM3CNT_H = 0;
    REG_IME = 1;
    wait(3);
    end(RESULTS + 1);
    REG_IE = 0;

    /* 2. Requested by a handler. */
    begin(RESULTS + 7);
    irqset(IRQ_TIMER1, timer1);
    irqset(IRQ_DMA1, dma1);
    REG_IE = IRQ_TIMER1 | IRQ_DMA1;
    REG_IME = 1;
    /* 4096 cycles: the handler, in ROM at the wait states after reset,
       stops the timer before it runs out again. */
    REG_TM1CNT_L = 0xF000;
    REG_TM1CNT_H = TIMER_START | TIMER_IRQ;
    wait(2);
    REG_TM1CNT_H = 0;
    end(RESULTS + 7);
    REG_IE = 0;

    /* 3. Nothing pending. */
    begin(RESULTS + 13);
    irqset(IRQ_VBLANK, vblank);
    REG_IF = 0xFFFF;
    fromirqmode();
    REG_IE = IRQ_VBLANK;
    fromirqmode();
    end(RESULTS + 13);
    REG_IE = 0;

    /* 4. A misaligned stack. */
    irqset(IRQ_TIMER2, checksp);
    REG_IE = IRQ_TIMER2;
    REG_IF = 0xFFFF;
    REG_IME = 1;
    REG_TM2CNT_L = 0xF000;
    REG_TM2CNT_H = TIMER_START | TIMER_IRQ;
    RESULTS[19] = misaligned(&alignedsp);
    REG_TM2CNT_H = 0;
    REG_IME = 0;
    RESULTS[20] = alignedsp;
    RESULTS[21] = ackedbefore;
    RESULTS[0] = DONE;
    for (;;) {
    }
}
