@ The runtime's earlier interrupt dispatcher, kept for bench/irq.sh to
@ measure against: it scans IE & IF one bit at a time, from bit 0 up, and
@ calls IntrTable[bit] for each pending one. Same duties as the runtime's:
@ IF and the BIOS's flags acknowledged first, handlers in system mode with
@ IRQs masked on an 8-byte aligned stack.

    .section .iwram, "ax", %progbits
    .arm
    .align  2
    .global scan_irq_dispatch
    .type   scan_irq_dispatch, %function
scan_irq_dispatch:
    mov     r0, #0x04000000
    ldr     r1, [r0, #0x200]!       @ r0 = &IE; r1 = IE | IF << 16
    and     r1, r1, r1, lsr #16     @ r1 = IE & IF: pending and enabled
    strh    r1, [r0, #2]            @ IF: writing 1s acknowledges them
    ldr     r3, =0x03007FF8
    ldrh    r2, [r3]
    orr     r2, r2, r1
    strh    r2, [r3]                @ the BIOS's interrupt flags

    @ System mode, IRQs still masked. The interrupted code's sp and lr are
    @ kept on its stack, which is brought to 8-byte alignment for C code.
    msr     cpsr_c, #0x9F
    mov     r2, sp
    bic     sp, sp, #7
    stmfd   sp!, {r2, r4, r5, lr}
    mov     r4, r1                  @ the bits still to handle
    ldr     r5, =IntrTable

1:  movs    r4, r4, lsr #1          @ carry: this bit is pending
    ldrcs   r3, [r5]
    add     r5, r5, #4
    bcc     2f
    cmp     r3, #0
    movne   lr, pc
    bxne    r3
2:  cmp     r4, #0
    bne     1b

    ldmfd   sp!, {r2, r4, r5, lr}
    mov     sp, r2
    msr     cpsr_c, #0x92           @ back to IRQ mode and its own lr
    bx      lr
    .size   scan_irq_dispatch, . - scan_irq_dispatch
    .pool
