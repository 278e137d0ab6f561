@ The BIOS calls as C functions, under their GBATEK names. Each is a Thumb
@ `swi n` and a return: the arguments are already where the BIOS wants them
@ (r0-r3, as the C calling convention passes them) and its result comes back
@ in r0. The BIOS keeps r4-r11 and the stack as they were.

    .text
    .thumb
    .align  1

    .macro  bioscall name, number
    .global \name
    .weak   \name
    .type   \name, %function
    .thumb_func
\name:
    swi     \number
    bx      lr
    .size   \name, . - \name
    .endm

    bioscall SoftReset, 0x00
    bioscall RegisterRamReset, 0x01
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
    .global DivMod
    .weak   DivMod
    .type   DivMod, %function
    .thumb_func
DivMod:
    swi     0x06
    mov     r0, r1
    bx      lr
    .size   DivMod, . - DivMod
