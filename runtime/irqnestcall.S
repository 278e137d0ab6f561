@ A handler that lets other interrupts in while it runs (irqnest): the
@ dispatcher calls this in its place, in system mode with IRQs masked, r0
@ the interrupt's bit, on a stack aligned for C. It keeps what an
@ interrupt let in would overwrite: IRQ mode's lr (the way back into the
@ BIOS) and SPSR (the interrupted code's state). The handler's own
@ interrupt waits in IF until the handler returns (its IE bit is cleared
@ meanwhile), so that a handler slower than its interrupt does not run
@ inside itself. The handler is __qf_irq_nested[bit], called with IRQs on;
@ the dispatcher itself is the same for every handler, nested or not.
@
@ Registers: r4 the bit, r5 and r6 IRQ mode's lr and SPSR, kept on the
@ stack across the call with the dispatcher's lr (16 bytes: the stack
@ stays aligned).

#include "runtime.h"

    fn      __qf_irq_nest, section=.iwram
    stmfd   sp!, {r4-r6, lr}
    mov     r4, r0
    msr     cpsr_c, #PSR_IRQ | PSR_NO_IRQ
    mov     r5, lr
    mrs     r6, spsr
    msr     cpsr_c, #PSR_SYS | PSR_NO_IRQ
    mov     r3, #IO_BASE
    orr     r3, r3, #IO_IE
    ldrh    r2, [r3]
    bic     r2, r2, r4
    strh    r2, [r3]

    ldr     r1, =__qf_irq_nested            @ &__qf_irq_nested[bit]
    movs    r2, r4, lsr #1
find:
    addne   r1, r1, #4
    movnes  r2, r2, lsr #1
    bne     find
    ldr     r3, [r1]
    mov     r0, r4                          @ the handler's argument
    cmp     r3, #0
    beq     done
    msr     cpsr_c, #PSR_SYS                @ other interrupts come in
    mov     lr, pc
    bx      r3
    msr     cpsr_c, #PSR_SYS | PSR_NO_IRQ
done:
    mov     r3, #IO_BASE
    orr     r3, r3, #IO_IE
    ldrh    r2, [r3]
    orr     r2, r2, r4
    strh    r2, [r3]
    msr     cpsr_c, #PSR_IRQ | PSR_NO_IRQ
    mov     lr, r5
    msr     spsr_cxsf, r6
    msr     cpsr_c, #PSR_SYS | PSR_NO_IRQ
    ldmfd   sp!, {r4-r6, lr}
    bx      lr
    .pool
    endfn   __qf_irq_nest
