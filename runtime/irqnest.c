/* Nested interrupts, for the programs that ask for them: irqnest marks the
   interrupts whose handlers let the others in while they run. Their
   IntrTable entries point at __qf_irq_nest (irqnestcall.S), which calls the
   handler kept here with IRQs on. irqset reaches these only when a program
   uses irqnest: a program that does not gets neither this file nor any
   change in how its interrupts are served. */
#include "runtime.h"

extern void (*IntrTable[IRQ_COUNT])(void);
void __qf_irq_nest(void);

void (*__qf_irq_nested[IRQ_COUNT])(void);
unsigned short __qf_irq_nestmask;

__attribute__((weak)) void irqnest(unsigned int mask) {
    for (int bit = 0; bit < IRQ_COUNT; bit++) {
        const unsigned short one = (unsigned short)(1u << bit);
        void (*handler)(void) =
            IntrTable[bit] == __qf_irq_nest ? __qf_irq_nested[bit] : IntrTable[bit];
        if (mask & one) {
            /* The handler is in place before the entry that leads to it. */
            __qf_irq_nested[bit] = handler;
            __qf_irq_nestmask |= one;
            IntrTable[bit] = handler != 0 ? __qf_irq_nest : 0;
        } else {
            __qf_irq_nestmask &= (unsigned short)~one;
            IntrTable[bit] = handler;
        }
    }
}
