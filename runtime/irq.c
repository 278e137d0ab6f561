/* Interrupts the modern way: irqset puts a handler in IntrTable (or, for an
   interrupt that irqnest marked, where __qf_irq_nest finds it), irqenable
   and irqdisable change IE. The display asks for its interrupts only when
   its DISPSTAT bit is set, so those bits follow IE; IME is switched on by
   irqenable and left on. IME is off while IE and DISPSTAT change, so that
   no interrupt sees them half done. */
#include "runtime.h"

#define IE REG16(IO_BASE + IO_IE)
#define IME REG16(IO_BASE + IO_IME)
#define DISPSTAT REG16(IO_BASE + IO_DISPSTAT)

#define DISPLAY_IRQS 0x0007u /* VBlank, HBlank, VCount */

extern void (*IntrTable[IRQ_COUNT])(void);

/* Those of irqnest.c, there only when the program calls irqnest. */
extern void (*__qf_irq_nested[IRQ_COUNT])(void) __attribute__((weak));
extern unsigned short __qf_irq_nestmask __attribute__((weak));
void __qf_irq_nest(void) __attribute__((weak));

/* Bits 0-2 of IE (VBlank, HBlank, VCount) are bits 3-5 of DISPSTAT. */
static unsigned short displaybits(unsigned int mask) {
    return (unsigned short)((mask & DISPLAY_IRQS) << 3);
}

__attribute__((weak)) void irqset(unsigned int mask, void (*handler)(void)) {
    for (int bit = 0; bit < IRQ_COUNT; bit++) {
        if (!(mask & (1u << bit))) {
            continue;
        }
        if (&__qf_irq_nestmask != 0 && (__qf_irq_nestmask & (1u << bit))) {
            __qf_irq_nested[bit] = handler;
            IntrTable[bit] = handler != 0 ? __qf_irq_nest : 0;
        } else {
            IntrTable[bit] = handler;
        }
    }
}

__attribute__((weak)) void irqenable(unsigned int mask) {
    IME = 0;
    DISPSTAT |= displaybits(mask);
    IE |= (unsigned short)(mask & ((1u << IRQ_COUNT) - 1));
    IME = 1;
}

__attribute__((weak)) void irqdisable(unsigned int mask) {
    unsigned short ime = IME;
    IME = 0;
    IE &= (unsigned short)~mask;
    DISPSTAT &= (unsigned short)~displaybits(mask);
    IME = ime;
}
