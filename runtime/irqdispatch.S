@ The interrupt dispatcher, ARM code in IWRAM. The startup code puts its
@ address at 0x03007FFC, where the BIOS looks for the program's handler; a
@ program that writes its own handler there replaces it.
@
@ The BIOS enters it in IRQ mode with IRQs masked and r0 = 0x04000000, after
@ pushing r0-r3, r12 and lr on the IRQ stack, and expects a return with
@ bx lr. It
@   - acknowledges the pending, enabled interrupts in IF and ORs them into
@     the BIOS's flags at 0x03007FF8, so that IntrWait and VBlankIntrWait
@     return;
@   - calls, for each of them, lowest bit first (0 VBlank up to 13 Game
@     Pak), IntrTable[bit] when it is not null, with the interrupt's IF bit
@     (1 << bit) as its argument, which a void handler(void) ignores. The
@     handlers are ordinary C functions, ARM or Thumb; they run in system
@     mode with IRQs masked, on the program's own stack brought to 8-byte
@     alignment, so they may use the stack freely and call library
@     functions. A handler that writes IF loses none of the others.
@ Before returning it checks the guard word below the system stack's
@ reserve and reports a stack that ran into the program's data through
@ __qf_stack_overflow.
@
@ The lowest pending bit is found without a loop: x & -x isolates it, and
@ the top 4 bits of its product with 0x135E0000 differ for each of the 14
@ bits and are never 0 (the ARM7TDMI has no CLZ). They index a table of
@ addresses of the IntrTable entries; index 0 (nothing pending) and the one
@ unused index lead to a null handler. The path is the same for every bit
@ but for the multiply, whose time grows with the bytes of its second
@ operand, the bit: one internal cycle for bits 0-7, two for bits 8-13. As
@ measured in mGBA (bench/irq.sh, WAITCNT 0), an IWRAM handler's first
@ register read comes 69 cycles after the request for bits 0-7 and 70 for
@ bits 8-11 (mGBA requests 12 and 13 too rarely to time; they take the
@ 8-11 path), a ROM handler's 26 cycles later. A handler that irqnest
@ marked is reached through __qf_irq_nest (irqnestcall.S), on top of this.
@
@ Registers: r0 the I/O base, then the handler's argument; r1 the bits to
@ call; r2 the bit; r3 and r12 scratch. Two words are saved on the
@ interrupted code's stack: its lr and the bits still to call; nothing else
@ lives across a handler call.

#include "runtime.h"

    @ IntrWait's flags through IWRAM's mirror at 0x03FF8000 (0x03FFFFF8),
    @ just below the I/O registers: 0x208 below IE.
    .set    BIOSFLAGS_FROM_IE, BIOS_IRQ_FLAGS + 0x00FF8000 - (IO_BASE + IO_IE)
    .set    MAGIC, 0x135E0000

    fn      __qf_irq_dispatch, section=.iwram
    ldr     r1, [r0, #IO_IE]!               @ r0 = &IE; r1 = IE | IF << 16
    and     r1, r1, r1, lsr #16             @ pending and enabled
    strh    r1, [r0, #IO_IF - IO_IE]        @ IF: a 1 acknowledges it
    ldr     r3, [r0, #BIOSFLAGS_FROM_IE]    @ the BIOS's flags and the word's
    orr     r3, r3, r1                      @ upper half, written back as it
    str     r3, [r0, #BIOSFLAGS_FROM_IE]    @ was

    @ System mode, IRQs still masked, the stack aligned for C. The word
    @ saved with lr holds the bits still to call and, in bit 31, whether sp
    @ was 4 bytes past an 8-byte boundary (it is always a multiple of 4).
    msr     cpsr_c, #PSR_SYS | PSR_NO_IRQ
    rsb     r2, r1, #0
    and     r2, r2, r1                      @ the lowest pending bit, or 0
    bic     r1, r1, r2
    orr     r1, r1, sp, lsl #29
    bic     sp, sp, #4
    stmfd   sp!, {r1, lr}

call:                                       @ r2 = the bit
    mov     r12, #(MAGIC & 0xFF000000)
    orr     r12, r12, #(MAGIC & 0x00FF0000)
    mul     r3, r12, r2
    mov     r3, r3, lsr #28
    adr     r12, slots
    ldr     r3, [r12, r3, lsl #2]           @ &IntrTable[bit]
    ldr     r3, [r3]
    mov     r0, r2                          @ the handler's argument
    cmp     r3, #0
    movne   lr, pc
    bxne    r3

    ldmia   sp, {r1, lr}                    @ the interrupted code's lr
    movs    r2, r1, lsl #1                  @ bits left to call?
    bne     more

    adr     r3, guard
    ldmia   r3, {r2, r3}
    ldr     r3, [r3]
    cmp     r3, r2
    bne     overflow
leave:
    add     sp, sp, #8
    add     sp, sp, r1, lsr #29             @ the interrupted code's sp
    msr     cpsr_c, #PSR_IRQ | PSR_NO_IRQ   @ back to IRQ mode and its own lr
    bx      lr

more:
    rsb     r2, r1, #0
    and     r2, r2, r1
    bic     r1, r1, r2
    str     r1, [sp]
    b       call

overflow:
    ldr     r3, =__qf_stack_overflow
    cmp     r3, #0
    movne   lr, pc
    bxne    r3
    ldmia   sp, {r1, lr}
    b       leave
    .pool
guard:
    .word   STACK_GUARD_VALUE, __stack_guard

@ Indexed by the top 4 bits of MAGIC << bit.
slots:
    .word   nohandler,         IntrTable + 0,      IntrTable + 4,      IntrTable + 16
    .word   IntrTable + 8,     IntrTable + 32,     IntrTable + 20,     IntrTable + 40
    .word   nohandler,         IntrTable + 12,     IntrTable + 28,     IntrTable + 36
    .word   IntrTable + 52,    IntrTable + 24,     IntrTable + 48,     IntrTable + 44
nohandler:
    .word   0
    endfn   __qf_irq_dispatch

@ Sent by the runtime when the guard word no longer holds its value; a
@ program linked without it gets no report.
    .weak   __qf_stack_overflow

@ The guard word's address comes from the linker script; the startup code
@ writes STACK_GUARD_VALUE there.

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
    .space  IRQ_COUNT * 4
    .size   IntrTable, . - IntrTable
