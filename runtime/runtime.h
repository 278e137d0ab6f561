/* What the runtime's C and assembly files share: the addresses and values of
   the hardware that they use, the stack guard's value and, for assembly, the
   fn and endfn macros. Each is written here once, as a plain number that C
   and the assembler both read (the assembly files are .S: GCC runs them
   through the preprocessor). Programs have gba.h, not this. */
#ifndef QUILLFEN_RUNTIME_H
#define QUILLFEN_RUNTIME_H

/* Palette RAM, VRAM and OAM, which take no 8-bit stores */
#define VIDEO_START 0x05000000
#define VIDEO_END 0x08000000
/* Cartridge SRAM: 32 KiB on an 8-bit bus, bytes only */
#define SRAM_START 0x0E000000
#define SRAM_SIZE 0x8000

/* The I/O registers that the runtime uses, as offsets from their base */
#define IO_BASE 0x04000000
#define IO_DISPSTAT 0x004
#define IO_IE 0x200
#define IO_IF 0x202
#define IO_IME 0x208

/* Interrupt sources: one bit each in IE and IF, 0 VBlank to 13 Game Pak */
#define IRQ_COUNT 14

/* The BIOS's words at the top of IWRAM: the interrupt flags that IntrWait
   waits on, and the address of the program's interrupt handler */
#define BIOS_IRQ_FLAGS 0x03007FF8
#define BIOS_IRQ_VECTOR 0x03007FFC

/* The control byte of the CPSR: a mode, and the two interrupt masks */
#define PSR_IRQ 0x12
#define PSR_SVC 0x13
#define PSR_SYS 0x1F
#define PSR_NO_FIQ 0x40
#define PSR_NO_IRQ 0x80

/* What the word at __stack_guard (gba.ld) holds while the stack has kept
   out of the program's data */
#define STACK_GUARD_VALUE 0x5AFE57AC

/* mGBA's debug output: writing MGBA_DEBUG_ON to the enable register makes it
   read MGBA_DEBUG_PRESENT where mGBA runs the program; a message's text goes
   into the buffer, and writing its level | MGBA_DEBUG_SEND to the flags
   register sends it. */
#define MGBA_DEBUG_TEXT 0x04FFF600
#define MGBA_DEBUG_TEXT_SIZE 256
#define MGBA_DEBUG_FLAGS 0x04FFF700
#define MGBA_DEBUG_ENABLE 0x04FFF780
#define MGBA_DEBUG_ON 0xC0DE
#define MGBA_DEBUG_PRESENT 0x1DEA
#define MGBA_DEBUG_SEND 0x100
#define MGBA_LEVEL_ERROR 1
#define MGBA_LEVEL_INFO 3

#ifndef __ASSEMBLER__

/* A 16-bit register: every read and write happens as written */
#define REG16(address) (*(volatile unsigned short *)(address))

/* mGBA's debug registers */
#define DEBUG_ENABLE REG16(MGBA_DEBUG_ENABLE)
#define DEBUG_FLAGS REG16(MGBA_DEBUG_FLAGS)
#define DEBUG_TEXT ((volatile char *)MGBA_DEBUG_TEXT)

#else
/* clang-format off */

/* fn name[, code][, bind][, section]: a function, with type and size for
   the linker and the debugger. code is arm (the default) or thumb; bind is
   global (the default), weak or local; section is the function's own
   .text.name unless one is given. endfn name... after its last
   instruction (or literal pool) gives each name its size. */
    .macro fn name, code=arm, bind=global, section
    .ifb \section
    .section .text.\name, "ax", %progbits
    .else
    .section \section, "ax", %progbits
    .endif
    .\bind  \name
    .type   \name, %function
    .ifc \code, thumb
    .thumb
    .align  1
    .thumb_func
    .else
    .arm
    .align  2
    .endif
\name:
    .endm

    .macro endfn names:vararg
    .irp name, \names
    .size   \name, . - \name
    .endr
    .endm

/* clang-format on */
#endif
#endif
