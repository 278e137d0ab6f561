@ The interrupt dispatcher, ARM code in IWRAM. The startup code puts its
@ address at 0x03007FFC, where the BIOS looks for the program's handler; a
@ program that writes its own handler there replaces it.
@
@ The BIOS enters it in IRQ mode with IRQs masked, after pushing r0-r3, r12
@ and lr on the IRQ stack, and expects a return with bx lr. It
@   - acknowledges the pending, enabled interrupts in IF and ORs them into
@     the BIOS's flags at 0x03007FF8, so that IntrWait and VBlankIntrWait
@     return;
@   - calls, for each of them from bit 0 (VBlank) up to bit 13 (Game Pak),
@     the function IntrTable[bit], when it is not null. The handlers are
@     ordinary C functions, ARM or Thumb; they run in system mode on the
@     program's own stack, with IRQs masked, so they may use the stack
@     freely and call library functions.

    .section .iwram, "ax", %progbits
    .arm
    .align  2
    .global __qf_irq_dispatch
    .type   __qf_irq_dispatch, %function
__qf_irq_dispatch:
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
    .size   __qf_irq_dispatch, . - __qf_irq_dispatch
    .pool

@ The table of handlers, one per bit of IE and IF: 0 VBlank, 1 HBlank,
@ 2 VCount, 3-6 Timer 0-3, 7 Serial, 8-11 DMA 0-3, 12 Keypad, 13 Game Pak.
@ Empty at start; irqset fills it. It is weak: a program that defines its
@ own IntrTable of 14 function pointers gets that one called instead.
    .bss
    .align  2
    .global IntrTable
    .weak   IntrTable
    .type   IntrTable, %object
IntrTable:
    .space  14 * 4
    .size   IntrTable, . - IntrTable
