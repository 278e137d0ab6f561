@ Startup code of a cartridge program. The BIOS jumps to 0x08000000 in ARM
@ state; the first word branches over the 192-byte header that gbafix fills.
@ Before main: no interrupt enabled or pending, WAITCNT left at the
@ hardware's reset value (as the startup code of the GCC 3 toolchains left
@ it, so that a program paced by its own code runs at the speed it was
@ written for; a program that wants the fast wait states sets them), a
@ stack for each CPU mode, every section copied or cleared as gba.ld's two
@ tables say, the stack guard set, thread-local storage and the interrupt
@ dispatcher installed, static constructors run. After main: the stack guard
@ checked, then exit with main's value: atexit handlers, destructors, the
@ output still pending written, and the CPU halted with interrupts off.

#include "runtime.h"

    .syntax unified

    @ Calls a function that may be ARM or Thumb code; ip and lr are lost.
    .macro call function
    ldr     ip, =\function
    mov     lr, pc
    bx      ip
    .endm

@ Registers: r0-r3 scratch, r4 and r5 walk the tables, r4 keeps main's value.
    fn      _start, section=.text.crt0
    b       startcode
    .fill   188, 1, 0               @ logo, title, codes, checks: 0x04..0xBF

startcode:
    ldr     r0, =IO_BASE + IO_IE
    mov     r1, #0
    strh    r1, [r0, #IO_IME - IO_IE] @ IME: no interrupts until the program asks
    strh    r1, [r0]                @ IE: none enabled (a soft reset keeps them)
    mvn     r1, #0
    strh    r1, [r0, #IO_IF - IO_IE] @ IF: whatever is pending, acknowledged

    @ A stack for each mode: supervisor (BIOS calls) and IRQ with both
    @ interrupts masked, then system mode, where IME alone decides.
    msr     cpsr_c, #PSR_SVC | PSR_NO_IRQ | PSR_NO_FIQ
    ldr     sp, =__sp_svc
    msr     cpsr_c, #PSR_IRQ | PSR_NO_IRQ | PSR_NO_FIQ
    ldr     sp, =__sp_irq
    msr     cpsr_c, #PSR_SYS
    ldr     sp, =__sp_usr

    @ Copy: (load address, start, end) words. The BIOS clears the RAMs at
    @ power on but not after a soft reset, so zeroed data is cleared too.
    ldr     r4, =__qf_copy_table
    ldr     r5, =__qf_copy_table_end
1:  cmp     r4, r5
    bhs     3f
    ldmia   r4!, {r0, r1, r2}
2:  cmp     r1, r2
    ldrlo   r3, [r0], #4
    strlo   r3, [r1], #4
    blo     2b
    b       1b
    @ Clear: (start, end). The clear table follows the copy table, so r4
    @ is at its start.
3:  ldr     r5, =__qf_clear_table_end
    mov     r3, #0
4:  cmp     r4, r5
    bhs     6f
    ldmia   r4!, {r0, r1}
5:  cmp     r0, r1
    strlo   r3, [r0], #4
    blo     5b
    b       4b

6:  ldr     r0, =__stack_guard
    ldr     r1, =STACK_GUARD_VALUE
    str     r1, [r0]
    ldr     r0, =__qf_irq_dispatch
    ldr     r1, =BIOS_IRQ_VECTOR
    str     r0, [r1]
    call    __qf_tls_init

    @ Static constructors.
    ldr     r4, =__preinit_array_start
    ldr     r5, =__init_array_end
7:  cmp     r4, r5
    bhs     8f
    ldr     r3, [r4], #4
    mov     lr, pc
    bx      r3
    b       7b

8:  mov     r0, #0                  @ argc
    mov     r1, #0                  @ argv
    call    main
    mov     r4, r0
    ldr     r0, =__stack_guard
    ldr     r0, [r0]
    ldr     r1, =STACK_GUARD_VALUE
    cmp     r0, r1
    beq     9f
    call    __qf_stack_overflow
9:  mov     r0, r4
    call    __qf_exit               @ exit(main's value): never returns
    endfn   _start

@ The very end (exit, or a call of _exit): the last partial line of debug
@ output sent, interrupts off, and the CPU halted. With no interrupt enabled
@ the BIOS's Halt never returns; the screen keeps showing what it showed and
@ the CPU draws no power spinning. Thumb code, as its callers in the runtime
@ are; weak: a program may have its own.
@ Registers: r0, r1, r3, lr.
    fn      _exit, thumb, weak, .text.crt0
    ldr     r3, =__qf_debug_flush
    cmp     r3, #0
    beq     1f
    bl      2f
1:  ldr     r0, =IO_BASE + IO_IE
    movs    r1, #0
    strh    r1, [r0, #IO_IME - IO_IE] @ IME
    strh    r1, [r0]                @ IE
3:  swi     0x02                    @ Halt
    b       3b
2:  bx      r3
    .pool
    endfn   _exit

    .weak   __qf_debug_flush
