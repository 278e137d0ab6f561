@ Startup code of a cartridge program. The BIOS jumps to 0x08000000 in ARM
@ state; the first word branches over the 192-byte header that gbafix fills.

    .section .text.crt0, "ax", %progbits
    .arm
    .global _start
_start:
    b       startcode
    .fill   188, 1, 0               @ logo, title, codes, checks: 0x04..0xBF

startcode:
    @ No interrupts until the program asks for them.
    mov     r0, #0x04000000
    mov     r1, #0
    str     r1, [r0, #0x208]        @ IME

    @ Stacks at the top of IWRAM: IRQ mode, then system mode for main.
    mov     r0, #0xD2               @ IRQ mode, IRQ and FIQ masked
    msr     cpsr_c, r0
    ldr     sp, =0x03007FA0
    mov     r0, #0x1F               @ system mode
    msr     cpsr_c, r0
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

    @ Zeroed data.
    ldr     r0, =__bss_start
    ldr     r1, =__bss_end
    mov     r2, #0
1:  cmp     r0, r1
    strlo   r2, [r0], #4
    blo     1b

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

    @ main returned: stay here rather than run into whatever follows.
4:  b       4b

@ Copies words from r0 to r1 until r1 reaches r2.
copywords:
    cmp     r1, r2
    ldrlo   r3, [r0], #4
    strlo   r3, [r1], #4
    blo     copywords
    bx      lr

    .pool
