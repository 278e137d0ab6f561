@ Startup code of a cartridge program. The BIOS jumps to 0x08000000 in ARM
@ state; the first word branches over the 192-byte header that gbafix fills.
@ Before main: the fast cartridge bus, a stack for each CPU mode, the data
@ copied from ROM, zeroed data cleared, the interrupt dispatcher installed,
@ static constructors run. After main: pending output written, then the CPU
@ halted for good with interrupts off.

    .section .text.crt0, "ax", %progbits
    .arm
    .global _start
_start:
    b       startcode
    .fill   188, 1, 0               @ logo, title, codes, checks: 0x04..0xBF

startcode:
    ldr     r0, =0x04000200         @ IE; IME at +8, WAITCNT at +4
    mov     r1, #0
    strh    r1, [r0, #8]            @ IME: no interrupts until the program asks

    @ The wait states of commercial cartridges: ROM 3/1 with prefetch, SRAM 8.
    ldr     r1, =0x4317
    strh    r1, [r0, #4]            @ WAITCNT

    @ One stack per mode at the top of IWRAM, below the BIOS's own words:
    @ supervisor (BIOS calls), IRQ (the BIOS's interrupt entry), then system
    @ mode, in which main and the interrupt handlers run.
    msr     cpsr_c, #0xD3           @ supervisor mode, IRQ and FIQ masked
    ldr     sp, =0x03007FE0
    msr     cpsr_c, #0xD2           @ IRQ mode
    ldr     sp, =0x03007FA0
    msr     cpsr_c, #0x1F           @ system mode, IRQs let through (IME decides)
    ldr     sp, =0x03007F00

    @ Initialised data and IWRAM code to IWRAM, EWRAM sections to EWRAM.
    ldr     r0, =__data_lma
    ldr     r1, =__data_start
    ldr     r2, =__data_end
    bl      copywords
    ldr     r0, =__iwram_lma
    ldr     r1, =__iwram_start
    ldr     r2, =__iwram_end
    bl      copywords
    ldr     r0, =__ewram_lma
    ldr     r1, =__ewram_start
    ldr     r2, =__ewram_end
    bl      copywords

    @ Zeroed data in IWRAM and in EWRAM: the BIOS clears the RAMs at power
    @ on, but not after a soft reset.
    ldr     r0, =__bss_start
    ldr     r1, =__bss_end
    bl      zerowords
    ldr     r0, =__sbss_start
    ldr     r1, =__sbss_end
    bl      zerowords

    @ The BIOS calls the address at 0x03007FFC on every interrupt.
    ldr     r0, =__qf_irq_dispatch
    ldr     r1, =0x03007FFC
    str     r0, [r1]

    @ Static constructors.
    ldr     r4, =__preinit_array_start
    ldr     r5, =__init_array_end
2:  cmp     r4, r5
    bhs     3f
    ldr     r3, [r4], #4
    mov     lr, pc
    bx      r3
    b       2b

3:  mov     r0, #0                  @ argc
    mov     r1, #0                  @ argv
    ldr     r3, =main
    mov     lr, pc
    bx      r3

    @ main returned. A program that used stdio may still hold output in its
    @ buffers: fflush(NULL) writes it. The reference is weak, so a program
    @ without stdio does not get stdio linked in for this.
    ldr     r3, =fflush
    cmp     r3, #0
    beq     _exit
    mov     r0, #0
    mov     lr, pc
    bx      r3

@ The end of the program (main returned, or exit was called): the last
@ partial line of debug output sent, interrupts off, and the CPU halted. With
@ no interrupt enabled the BIOS's Halt never returns; the screen keeps
@ showing what it showed and the CPU draws no power spinning.
    .global _exit
    .weak   _exit
    .type   _exit, %function
_exit:
    ldr     r3, =__qf_debug_flush
    cmp     r3, #0
    movne   lr, pc
    bxne    r3
    ldr     r0, =0x04000200
    mov     r1, #0
    strh    r1, [r0, #8]            @ IME
    strh    r1, [r0]                @ IE
4:  swi     0x020000                @ Halt
    b       4b
    .size   _exit, . - _exit

    .weak   fflush
    .weak   __qf_debug_flush

@ Copies words from r0 to r1 until r1 reaches r2.
copywords:
    cmp     r1, r2
    ldrlo   r3, [r0], #4
    strlo   r3, [r1], #4
    blo     copywords
    bx      lr

@ Clears words from r0 until r0 reaches r1.
zerowords:
    mov     r2, #0
1:  cmp     r0, r1
    strlo   r2, [r0], #4
    blo     1b
    bx      lr

    .pool
