/* gba.h: the Game Boy Advance for C programs.
 *
 *     #include <gba.h>
 *
 * Everything here has the name GBATEK gives it (the I/O registers with the
 * prefix REG_), so what you read about the hardware you can write as it is.
 * Read it from top to bottom:
 *
 *   1. the screen and the memory areas
 *   2. the I/O registers and their bits: display, backgrounds, effects,
 *      sound, DMA, timers, serial port, keys, interrupts, cartridge bus
 *   3. where your code and data go: IWRAM_CODE, EWRAM_DATA, ...
 *   4. interrupts: irqset, irqenable, irqdisable, irqnest
 *   5. the BIOS calls: VBlankIntrWait, Div, CpuSet, LZ77UnCompWram, ...
 *   6. save memory: SAVE_TYPE, sramsave, sramload, ...
 *   7. debug output: printf in mGBA's log
 *
 * The registers are volatile: every read and write you write happens, in the
 * order you wrote it.
 */
#ifndef QUILLFEN_GBA_H
#define QUILLFEN_GBA_H

/* ---- 1. The screen and the memory areas ------------------------------- */

#define SCREEN_WIDTH 240
#define SCREEN_HEIGHT 160

/* A colour: 5 bits each of red, green and blue, 0 to 31. */
#define RGB15(r, g, b) ((unsigned short)((r) | ((g) << 5) | ((b) << 10)))

#define MEM_EWRAM 0x02000000   /* 256 KiB, slow (16-bit bus): big buffers */
#define MEM_IWRAM 0x03000000   /* 32 KiB, fast: data, stack, hot code */
#define MEM_IO 0x04000000      /* the I/O registers below */
#define MEM_PALETTE 0x05000000 /* 1 KiB: 256 background + 256 sprite colours */
#define MEM_VRAM 0x06000000    /* 96 KiB of video memory */
#define MEM_OAM 0x07000000     /* 1 KiB: the 128 sprites' attributes */
#define MEM_ROM 0x08000000     /* the cartridge: your code and constants */
#define MEM_SRAM 0x0E000000    /* the cartridge's save memory, 8-bit bus */

#define BG_PALETTE ((volatile unsigned short *)0x05000000)  /* 256 colours */
#define OBJ_PALETTE ((volatile unsigned short *)0x05000200) /* 256 colours */
#define VRAM ((volatile unsigned short *)0x06000000)
#define OBJ_VRAM ((volatile unsigned short *)0x06010000) /* sprite tiles */
#define OAM ((volatile unsigned short *)0x07000000)
#define SRAM ((volatile unsigned char *)0x0E000000) /* read and write bytes */

/* In modes 3, 4 and 5 VRAM is the picture. Mode 3: pixel (x, y) is
   VRAM[y * SCREEN_WIDTH + x], one RGB15 colour. */

/* ---- 2. The I/O registers ------------------------------------------------ */

#define REG16(address) (*(volatile unsigned short *)(address))
#define REG32(address) (*(volatile unsigned int *)(address))

/* Display */
#define REG_DISPCNT REG16(0x04000000)  /* mode and layers */
#define REG_DISPSTAT REG16(0x04000004) /* blanking state, display interrupts */
#define REG_VCOUNT REG16(0x04000006)   /* the line being drawn, 0-227 */

#define MODE_0 0x0000       /* four tiled backgrounds */
#define MODE_1 0x0001       /* backgrounds 0 and 1 tiled, 2 rotating */
#define MODE_2 0x0002       /* backgrounds 2 and 3 rotating */
#define MODE_3 0x0003       /* one 240x160 picture of RGB15 colours (background 2) */
#define MODE_4 0x0004       /* two 240x160 pictures of palette colours */
#define MODE_5 0x0005       /* two 160x128 pictures of RGB15 colours */
#define BACKBUFFER 0x0010   /* modes 4 and 5: show the second picture */
#define HBLANK_OAM 0x0020   /* sprites may change during horizontal blank */
#define OBJ_1D_MAP 0x0040   /* sprite tiles one after another in OBJ_VRAM */
#define FORCED_BLANK 0x0080 /* screen white, VRAM free to write */
#define BG0_ON 0x0100
#define BG1_ON 0x0200
#define BG2_ON 0x0400
#define BG3_ON 0x0800
#define OBJ_ON 0x1000
#define WIN0_ON 0x2000
#define WIN1_ON 0x4000
#define OBJWIN_ON 0x8000

#define DISPSTAT_IN_VBLANK 0x0001 /* the lines 160-227 are being "drawn" */
#define DISPSTAT_IN_HBLANK 0x0002
#define DISPSTAT_VCOUNT_MATCH 0x0004
#define DISPSTAT_VBLANK_IRQ 0x0008 /* irqenable sets these three for you */
#define DISPSTAT_HBLANK_IRQ 0x0010
#define DISPSTAT_VCOUNT_IRQ 0x0020
#define DISPSTAT_VCOUNT_LINE(line) ((line) << 8) /* line of the VCount irq */

/* Backgrounds: control, scrolling (write only), rotation and scaling */
#define REG_BG0CNT REG16(0x04000008)
#define REG_BG1CNT REG16(0x0400000A)
#define REG_BG2CNT REG16(0x0400000C)
#define REG_BG3CNT REG16(0x0400000E)
#define REG_BG0HOFS REG16(0x04000010)
#define REG_BG0VOFS REG16(0x04000012)
#define REG_BG1HOFS REG16(0x04000014)
#define REG_BG1VOFS REG16(0x04000016)
#define REG_BG2HOFS REG16(0x04000018)
#define REG_BG2VOFS REG16(0x0400001A)
#define REG_BG3HOFS REG16(0x0400001C)
#define REG_BG3VOFS REG16(0x0400001E)
#define REG_BG2PA REG16(0x04000020)
#define REG_BG2PB REG16(0x04000022)
#define REG_BG2PC REG16(0x04000024)
#define REG_BG2PD REG16(0x04000026)
#define REG_BG2X REG32(0x04000028)
#define REG_BG2Y REG32(0x0400002C)
#define REG_BG3PA REG16(0x04000030)
#define REG_BG3PB REG16(0x04000032)
#define REG_BG3PC REG16(0x04000034)
#define REG_BG3PD REG16(0x04000036)
#define REG_BG3X REG32(0x04000038)
#define REG_BG3Y REG32(0x0400003C)

#define BG_PRIORITY(n) (n)        /* 0 in front, 3 behind */
#define BG_CHARBASE(n) ((n) << 2) /* tiles at VRAM + n * 16 KiB */
#define BG_MOSAIC 0x0040
#define BG_256COLOR 0x0080          /* 8 bits per pixel, else 4 */
#define BG_SCREENBASE(n) ((n) << 8) /* map at VRAM + n * 2 KiB */
#define BG_WRAP 0x2000              /* rotating backgrounds wrap around */
#define BG_SIZE(n) ((n) << 14)      /* 0-3: 256x256 up to 512x512 */

/* Windows, mosaic and blending */
#define REG_WIN0H REG16(0x04000040)
#define REG_WIN1H REG16(0x04000042)
#define REG_WIN0V REG16(0x04000044)
#define REG_WIN1V REG16(0x04000046)
#define REG_WININ REG16(0x04000048)
#define REG_WINOUT REG16(0x0400004A)
#define REG_MOSAIC REG16(0x0400004C)
#define REG_BLDCNT REG16(0x04000050)
#define REG_BLDALPHA REG16(0x04000052)
#define REG_BLDY REG16(0x04000054)

/* Sound: the four tone and noise channels, the two sample FIFOs, mixing */
#define REG_SOUND1CNT_L REG16(0x04000060)
#define REG_SOUND1CNT_H REG16(0x04000062)
#define REG_SOUND1CNT_X REG16(0x04000064)
#define REG_SOUND2CNT_L REG16(0x04000068)
#define REG_SOUND2CNT_H REG16(0x0400006C)
#define REG_SOUND3CNT_L REG16(0x04000070)
#define REG_SOUND3CNT_H REG16(0x04000072)
#define REG_SOUND3CNT_X REG16(0x04000074)
#define REG_SOUND4CNT_L REG16(0x04000078)
#define REG_SOUND4CNT_H REG16(0x0400007C)
#define REG_SOUNDCNT_L REG16(0x04000080)
#define REG_SOUNDCNT_H REG16(0x04000082)
#define REG_SOUNDCNT_X REG16(0x04000084) /* bit 7: all sound on */
#define REG_SOUNDBIAS REG16(0x04000088)
#define WAVE_RAM ((volatile unsigned short *)0x04000090) /* 16 bytes */
#define REG_FIFO_A REG32(0x040000A0)
#define REG_FIFO_B REG32(0x040000A4)

/* DMA: four channels that copy while the CPU waits. Source, destination,
   then the count (low half) and the control bits (high half); REG_DMAxCNT
   writes both at once. */
#define REG_DMA0SAD REG32(0x040000B0)
#define REG_DMA0DAD REG32(0x040000B4)
#define REG_DMA0CNT REG32(0x040000B8)
#define REG_DMA0CNT_L REG16(0x040000B8)
#define REG_DMA0CNT_H REG16(0x040000BA)
#define REG_DMA1SAD REG32(0x040000BC)
#define REG_DMA1DAD REG32(0x040000C0)
#define REG_DMA1CNT REG32(0x040000C4)
#define REG_DMA1CNT_L REG16(0x040000C4)
#define REG_DMA1CNT_H REG16(0x040000C6)
#define REG_DMA2SAD REG32(0x040000C8)
#define REG_DMA2DAD REG32(0x040000CC)
#define REG_DMA2CNT REG32(0x040000D0)
#define REG_DMA2CNT_L REG16(0x040000D0)
#define REG_DMA2CNT_H REG16(0x040000D2)
#define REG_DMA3SAD REG32(0x040000D4)
#define REG_DMA3DAD REG32(0x040000D8)
#define REG_DMA3CNT REG32(0x040000DC)
#define REG_DMA3CNT_L REG16(0x040000DC)
#define REG_DMA3CNT_H REG16(0x040000DE)

/* Bits of REG_DMAxCNT_H (shift them left by 16 for REG_DMAxCNT) */
#define DMA_DST_INC 0x0000
#define DMA_DST_DEC 0x0020
#define DMA_DST_FIXED 0x0040
#define DMA_DST_RELOAD 0x0060
#define DMA_SRC_INC 0x0000
#define DMA_SRC_DEC 0x0080
#define DMA_SRC_FIXED 0x0100
#define DMA_REPEAT 0x0200
#define DMA_16 0x0000 /* count 16-bit units */
#define DMA_32 0x0400 /* count 32-bit units */
#define DMA_START_NOW 0x0000
#define DMA_START_VBLANK 0x1000
#define DMA_START_HBLANK 0x2000
#define DMA_START_SPECIAL 0x3000 /* sound FIFO (DMA 1, 2), capture (DMA 3) */
#define DMA_IRQ 0x4000
#define DMA_ENABLE 0x8000

/* Timers: a counter (reading) or reload value (writing), and its control */
#define REG_TM0CNT_L REG16(0x04000100)
#define REG_TM0CNT_H REG16(0x04000102)
#define REG_TM1CNT_L REG16(0x04000104)
#define REG_TM1CNT_H REG16(0x04000106)
#define REG_TM2CNT_L REG16(0x04000108)
#define REG_TM2CNT_H REG16(0x0400010A)
#define REG_TM3CNT_L REG16(0x0400010C)
#define REG_TM3CNT_H REG16(0x0400010E)

#define TIMER_FREQ_1 0x0000 /* counts every CPU cycle, 16.78 MHz */
#define TIMER_FREQ_64 0x0001
#define TIMER_FREQ_256 0x0002
#define TIMER_FREQ_1024 0x0003
#define TIMER_CASCADE 0x0004 /* counts when the timer before it overflows */
#define TIMER_IRQ 0x0040     /* an interrupt at each overflow */
#define TIMER_START 0x0080

/* Serial port (link cable) */
#define REG_SIODATA32 REG32(0x04000120)
#define REG_SIOMULTI0 REG16(0x04000120)
#define REG_SIOMULTI1 REG16(0x04000122)
#define REG_SIOMULTI2 REG16(0x04000124)
#define REG_SIOMULTI3 REG16(0x04000126)
#define REG_SIOCNT REG16(0x04000128)
#define REG_SIOMLT_SEND REG16(0x0400012A)
#define REG_SIODATA8 REG16(0x0400012A)
#define REG_RCNT REG16(0x04000134)
#define REG_JOYCNT REG16(0x04000140)
#define REG_JOY_RECV REG32(0x04000150)
#define REG_JOY_TRANS REG32(0x04000154)
#define REG_JOYSTAT REG16(0x04000158)

/* Keys. A bit of REG_KEYINPUT is 0 while its key is held down:
   KEYS_HELD turns that round, so that  if (KEYS_HELD & KEY_A)  means
   "A is held down". */
#define REG_KEYINPUT REG16(0x04000130)
#define REG_KEYCNT REG16(0x04000132) /* which keys ask for IRQ_KEYPAD */

#define KEY_A 0x0001
#define KEY_B 0x0002
#define KEY_SELECT 0x0004
#define KEY_START 0x0008
#define KEY_RIGHT 0x0010
#define KEY_LEFT 0x0020
#define KEY_UP 0x0040
#define KEY_DOWN 0x0080
#define KEY_R 0x0100
#define KEY_L 0x0200
#define KEY_ALL 0x03FF
#define KEYS_HELD (~REG_KEYINPUT & KEY_ALL)

/* Interrupts: enabled (IE), requested (IF; writing a 1 acknowledges), and
   the master switch (IME). irqenable and irqdisable (part 4) set them. */
#define REG_IE REG16(0x04000200)
#define REG_IF REG16(0x04000202)
#define REG_IME REG16(0x04000208)

/* One bit per interrupt, in IE and IF, in irqset, irqenable, irqdisable */
#define IRQ_VBLANK 0x0001 /* the picture is drawn: about 59.73 times a second */
#define IRQ_HBLANK 0x0002 /* a line is drawn */
#define IRQ_VCOUNT 0x0004 /* the line DISPSTAT_VCOUNT_LINE is reached */
#define IRQ_TIMER0 0x0008 /* a timer overflows (with TIMER_IRQ) */
#define IRQ_TIMER1 0x0010
#define IRQ_TIMER2 0x0020
#define IRQ_TIMER3 0x0040
#define IRQ_SERIAL 0x0080
#define IRQ_DMA0 0x0100 /* a DMA transfer ends (with DMA_IRQ) */
#define IRQ_DMA1 0x0200
#define IRQ_DMA2 0x0400
#define IRQ_DMA3 0x0800
#define IRQ_KEYPAD 0x1000
#define IRQ_GAMEPAK 0x2000 /* the cartridge is pulled out */

/* The BIOS's own words at the top of IWRAM: the interrupt flags that
   IntrWait and VBlankIntrWait wait for, and the address of the interrupt
   handler. The startup code puts its dispatcher there (part 4); write your
   own handler there only if you want to do everything yourself. */
#define BIOS_IRQ_FLAGS REG16(0x03007FF8)
#define BIOS_IRQ_HANDLER (*(void (*volatile *)(void))0x03007FFC)

/* Cartridge bus and power */
#define REG_WAITCNT REG16(0x04000204) /* left at 0 after reset; 0x4317 is fast */
#define REG_POSTFLG (*(volatile unsigned char *)0x04000300)
#define REG_HALTCNT (*(volatile unsigned char *)0x04000301)

/* ---- 3. Where code and data go ------------------------------------------ */

/* Without these, functions and constants stay in ROM, variables go to IWRAM.
 *
 *   IWRAM_CODE int fast(int x) { ... }   ARM code copied to IWRAM at start:
 *                                        the fastest place for a hot loop.
 *                                        Call it from anywhere as usual.
 *   IWRAM_DATA int table[256];           a variable in IWRAM (as without)
 *   EWRAM_DATA int level[4096] = {...};  a variable in EWRAM, its first
 *                                        value copied from ROM at start
 *   EWRAM_BSS int buffer[16384];         a variable in EWRAM that starts as
 *                                        zero and takes no room in the ROM
 *                                        (give it no first value)
 */
#define IWRAM_CODE __attribute__((section(".iwram"), long_call, noinline, target("arm")))
#define IWRAM_DATA __attribute__((section(".iwram_data")))
#define EWRAM_DATA __attribute__((section(".ewram")))
#define EWRAM_BSS __attribute__((section(".sbss")))

/* ---- 4. Interrupts --------------------------------------------------------
 *
 * The startup code installs a dispatcher: on each interrupt it acknowledges
 * it (so VBlankIntrWait and IntrWait return) and calls the handler you set
 * for it. A handler is an ordinary function, ARM or Thumb, in ROM or in
 * IWRAM: it may use the stack (1 KiB and more) and call library functions,
 * printf too. Other interrupts wait until it returns, unless irqnest lets
 * them in (below). A handler that prints
 * while main is printing may mix the two outputs: print from one place at a
 * time.
 *
 *     void vblank(void) { frames++; }
 *     ...
 *     irqset(IRQ_VBLANK, vblank);
 *     irqenable(IRQ_VBLANK);
 *
 * irqset(mask, handler)  the handler for the interrupts in mask (a null
 *                        handler: acknowledged, nothing called)
 * irqenable(mask)        lets them through: IE, and for VBlank, HBlank and
 *                        VCount their DISPSTAT bit; switches IME on
 * irqdisable(mask)       stops them again
 * irqnest(mask)          the handlers of the interrupts in mask let the
 *                        others in while they run (irqnest(0): none do)
 *
 * A long handler, a VBlank handler that redraws, say, may let a timer's
 * interrupt be served in its midst: irqnest(IRQ_VBLANK). While such a
 * handler runs, its own interrupt waits until it returns; every other
 * enabled one is served at once, inside it, and nested ones may nest in
 * turn. Each level takes 24 bytes of the BIOS's small IRQ stack: let a few
 * handlers nest, not all. A handler that does not nest is served as it is
 * without irqnest, in the same cycles.
 *
 * Timers, DMA, the serial port and the keypad ask for their interrupt only
 * when their own control register says so (TIMER_IRQ, DMA_IRQ, ...).
 *
 * The handler gets its interrupt's bit (IRQ_TIMER0, ...) as its argument,
 * so that one handler may serve several; a void handler(void) ignores it:
 *
 *     void timer(unsigned int irq) { ticks[irq == IRQ_TIMER1]++; }
 *     ...
 *     irqset(IRQ_TIMER0 | IRQ_TIMER1, (void (*)(void))timer);
 *
 * Interrupts that are pending together are acknowledged in REG_IF and
 * BIOS_IRQ_FLAGS at once, before the first handler is called, and handled
 * in one go, the lowest bit first. An IWRAM handler's first register read
 * comes 69 cycles after the request in mGBA for bits 0-7, 70 for bits 8-13
 * (one multiply of the dispatcher's takes a cycle more there; a bare
 * handler of your own on the BIOS's vector: 30), a handler in ROM's 26
 * cycles later, at the wait states the startup code leaves.
 *
 * The handlers live in the table IntrTable[14], indexed by the bit number
 * (IRQ_VBLANK is bit 0, IRQ_GAMEPAK bit 13). A program may define its own
 * IntrTable of 14 function pointers instead: the dispatcher calls those.
 */
void irqset(unsigned int mask, void (*handler)(void));
void irqenable(unsigned int mask);
void irqdisable(unsigned int mask);
void irqnest(unsigned int mask);

/* ---- 5. The BIOS calls ----------------------------------------------------
 *
 * The functions built into the console's BIOS, under their GBATEK names.
 */

/* Waiting */
void Halt(void);           /* sleeps until the next enabled interrupt */
void Stop(void);           /* sleeps, screen and sound off, until a key irq */
void VBlankIntrWait(void); /* sleeps until the next VBlank (needs
                              irqenable(IRQ_VBLANK)): once per frame */
void IntrWait(unsigned int discard_old, unsigned int mask); /* until one of
                              the interrupts in mask; discard_old 1: only a
                              new one counts */

/* Starting over */
void SoftReset(void) __attribute__((noreturn)); /* restarts the cartridge */
void RegisterRamReset(unsigned int what);       /* clears the parts below */
#define RESET_EWRAM 0x01
/* RESET_IWRAM clears all of IWRAM but its last 512 bytes (the stacks' tops,
   the BIOS's words, the interrupt vector): the program's IWRAM data, .bss and
   overlays stay cleared. Its IWRAM_CODE, the runtime's IWRAM code and the
   C library's and runtime's data come back from ROM at once; the handlers
   set with irqset are gone, set them again. */
#define RESET_IWRAM 0x02
#define RESET_PALETTE 0x04
#define RESET_VRAM 0x08
#define RESET_OAM 0x10
#define RESET_SIO 0x20
#define RESET_SOUND 0x40
#define RESET_REGISTERS 0x80

/* Arithmetic: the CPU has no divide instruction; '/' and '%' work too. */
int Div(int number, int divisor);    /* number / divisor */
int DivMod(int number, int divisor); /* number % divisor */
int DivArm(int divisor, int number); /* number / divisor, arguments swapped */
unsigned short Sqrt(unsigned int x); /* the square root, rounded down */
short ArcTan(short tangent);         /* tangent as 1.14 fixed point; angle 0x4000 = 90 degrees */
unsigned short ArcTan2(short x, short y); /* the angle of (x, y), 0 to 0xFFFF */

/* Copying and filling. count_and_mode: the number of units in bits 0-20,
   then CPUSET_32BIT (else 16-bit units) and CPUSET_FILL (fill with the first
   unit of source, else copy). CpuFastSet moves 32-bit words, count a
   multiple of 8. */
void CpuSet(const void *source, void *dest, unsigned int count_and_mode);
void CpuFastSet(const void *source, void *dest, unsigned int count_and_mode);
#define CPUSET_FILL (1 << 24)
#define CPUSET_32BIT (1 << 26)

/* Unpacking data made by GBA tools (gbagfx, grit, ...). Wram: 8-bit writes
   are fine (EWRAM, IWRAM); Vram: 16-bit writes, for VRAM. */
void LZ77UnCompWram(const void *source, void *dest);
void LZ77UnCompVram(const void *source, void *dest);
void RLUnCompWram(const void *source, void *dest);
void RLUnCompVram(const void *source, void *dest);
void HuffUnComp(const void *source, void *dest);
void BitUnPack(const void *source, void *dest, const void *info);
void Diff8bitUnFilterWram(const void *source, void *dest);
void Diff8bitUnFilterVram(const void *source, void *dest);
void Diff16bitUnFilter(const void *source, void *dest);

/* Rotation and scaling matrices from angles and factors */
void BgAffineSet(const void *source, void *dest, unsigned int count);
void ObjAffineSet(const void *source, void *dest, unsigned int count, unsigned int stride);

/* The rest */
unsigned int GetBiosChecksum(void); /* 0xBAAE187F on a Game Boy Advance */
void SoundBias(unsigned int level); /* 0 or 1: ramps the sound bias */

/* ---- 6. Save memory -------------------------------------------------------
 *
 * Emulators and flash cartridges decide which save memory a game has by
 * looking for a marker text in the ROM. Put one line at the top of main.c:
 *
 *     SAVE_TYPE("SRAM_V113");       32 KiB battery-backed SRAM (MEM_SRAM)
 *     SAVE_TYPE("FLASH_V131");      64 KiB flash
 *     SAVE_TYPE("FLASH1M_V103");    128 KiB flash
 *     SAVE_TYPE("EEPROM_V124");     EEPROM
 */
#define SAVE_TYPE(marker) \
    __attribute__((used, aligned(4))) static const char gba_save_type_[] = marker "\0\0\0"

/* SRAM has an 8-bit bus: a byte at a time is all it takes. memcpy, memmove
 * and memset go byte by byte when their destination or source is in SRAM,
 * whatever the size, so
 *
 *     memcpy((void *)MEM_SRAM, &game, sizeof game);     saves a struct
 *     memcpy(&game, (const void *)MEM_SRAM, sizeof game);  loads it
 *
 * are exact, and so is a whole struct assigned in a statement of its own
 * through a constant address (*(struct save *)SRAM = game; and
 * game = *(struct save *)SRAM;), which the compile step turns into the same
 * copy. A field used in place (->score), or a struct reached through a
 * pointer variable, is not: GCC reads and writes it as words. Use memcpy or
 * these helpers, which count from the start of SRAM (offset 0 to 32767):
 *
 *   sramsave(offset, data, size)     writes size bytes of data
 *   sramload(offset, data, size)     reads them back into data
 *   sramcompare(offset, data, size)  0 when SRAM holds the same size bytes,
 *                                    else < 0 or > 0 as memcmp
 *   sramlength(offset)               the length of the text saved there, up
 *                                    to its terminating 0 (strlen for SRAM)
 *
 * strlen, strcmp, memcmp and the other string functions must not read SRAM:
 * they read whole words, and a word read of SRAM gives one byte four times.
 */
void sramsave(unsigned int offset, const void *data, unsigned int size);
void sramload(unsigned int offset, void *data, unsigned int size);
int sramcompare(unsigned int offset, const void *data, unsigned int size);
unsigned int sramlength(unsigned int offset);

/* ---- 7. Debug output ------------------------------------------------------
 *
 * printf, puts and everything else written to standard output or standard
 * error (#include <stdio.h>) shows in mGBA's log, one message per line:
 * Tools > View Logs... in mGBA. On a real console it goes nowhere. The C
 * library is the toolchain's, newlib or picolibc; both print the same way.
 * A line still unfinished when main returns is sent then.
 *
 *     printf("score %d\n", score);
 */

#endif
