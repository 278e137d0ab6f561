@ The BIOS calls as C functions, under their GBATEK names. Each is a Thumb
@ `swi n` and a return: the arguments are already where the BIOS wants them
@ (r0-r3, as the C calling convention passes them) and its result comes back
@ in r0. The BIOS keeps r4-r11 and the stack as they were. All are weak, so
@ that a program's own function of the same name wins.

#include "runtime.h"

    .syntax unified

    .set RESET_IWRAM, 0x02

@ Registers: none but r0-r3, which the BIOS uses as it documents.
    .macro bioscall name, number
    fn      \name, thumb, weak
    swi     \number
    bx      lr
    endfn   \name
    .endm

    bioscall SoftReset, 0x00
    bioscall Halt, 0x02
    bioscall Stop, 0x03
    bioscall IntrWait, 0x04
    bioscall VBlankIntrWait, 0x05
    bioscall Div, 0x06
    bioscall DivArm, 0x07
    bioscall Sqrt, 0x08
    bioscall ArcTan, 0x09
    bioscall ArcTan2, 0x0A
    bioscall CpuSet, 0x0B
    bioscall CpuFastSet, 0x0C
    bioscall GetBiosChecksum, 0x0D
    bioscall BgAffineSet, 0x0E
    bioscall ObjAffineSet, 0x0F
    bioscall BitUnPack, 0x10
    bioscall LZ77UnCompWram, 0x11
    bioscall LZ77UnCompVram, 0x12
    bioscall HuffUnComp, 0x13
    bioscall RLUnCompWram, 0x14
    bioscall RLUnCompVram, 0x15
    bioscall Diff8bitUnFilterWram, 0x16
    bioscall Diff8bitUnFilterVram, 0x17
    bioscall Diff16bitUnFilter, 0x18
    bioscall SoundBias, 0x19

@ Div also leaves the remainder in r1: DivMod returns it instead of the
@ quotient.
    fn      DivMod, thumb, weak
    swi     0x06
    movs    r0, r1
    bx      lr
    endfn   DivMod

@ RegisterRamReset(flags). The BIOS clears what the flags ask for; with the
@ IWRAM bit that is all of IWRAM but its last 0x200 bytes (the stacks' tops,
@ the BIOS's words and the interrupt vector stay). What the runtime and the
@ libraries need there is set up again from ROM, as the startup code did:
@ the IWRAM code (memcpy, memset, the interrupt dispatcher, the program's
@ IWRAM_CODE), the libraries' data (the C library's streams and heap, the
@ runtime's own), thread-local storage and the stack guard. The program's
@ own IWRAM data and .bss stay cleared, as asked. The registers are the
@ BIOS's to reset; WAITCNT is not touched here. Called at the top of main,
@ as programs do, the stack is still within the part the BIOS keeps.
@ Registers: r0-r3, r4 the flags.
    fn      RegisterRamReset, thumb, weak
    push    {r4, lr}
    movs    r4, r0
    swi     0x01
    movs    r0, #RESET_IWRAM
    tst     r4, r0
    beq     1f
    ldr     r0, =__iwram_lma
    ldr     r1, =__iwram_start
    ldr     r2, =__iwram_end
    bl      copywords
    ldr     r0, =__data_lma
    ldr     r1, =__data_start
    ldr     r2, =__qf_libdata_end
    bl      copywords
    ldr     r0, =__tdata_lma
    ldr     r1, =__tdata_start
    ldr     r2, =__tdata_end
    bl      copywords
    ldr     r0, =__stack_guard
    ldr     r1, =STACK_GUARD_VALUE
    str     r1, [r0]
    bl      __qf_tls_init
1:  pop     {r4}
    pop     {r3}
    bx      r3
    .pool
    endfn   RegisterRamReset

@ Copies words from r0 to r1 until r1 reaches r2. Registers: r0-r3.
    .thumb_func
copywords:
    cmp     r1, r2
    bhs     1f
    ldmia   r0!, {r3}
    stmia   r1!, {r3}
    b       copywords
1:  bx      lr
