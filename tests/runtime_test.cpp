// The cartridge runtime in mGBA, built by drive C's wrappers with the real
// cross compiler: old programs run as their authors wrote them, interrupts,
// debug output, the header, and the example that shows them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"
#include "transcript.h"

namespace {

// Drops the level of a message and keeps the order of the log. An empty message stays as an empty
// string, so the size of the result is the number of messages logged, which several tests check
// before they index into it.
std::vector<std::string> texts(const romscreen &run) {
    std::vector<std::string> lines;
    for (const debugmessage &message : run.debuglog) {
        lines.push_back(message.text);
    }
    return lines;
}

// Channels are compared on the five-bit scale, so full green is 31, the value that 0x03E0 gives.
// The match is exact: white or a paler green does not count.
bool green(const romscreen &screen, unsigned x, unsigned y) {
    return screen.red(x, y) == 0 && screen.green(x, y) == 31 && screen.blue(x, y) == 0;
}

using Runtime = RomTest;

// ---- Old programs: the register writes that GCC 12 and 14 delete or move
// at -O3 unless the wrapper's options keep them (bench/keepstores.sh shows
// each option at work). The fixtures are in tests/roms.

std::string fixture(const std::string &name) { return readfile(QF_ROMS "/" + name + ".c"); }

TEST_F(Runtime, DisplayRegisterBeforeAnEndlessLoopIsWritten) {
    romscreen screen = run(fixture("display"), 10);
    ASSERT_EQ(screen.width, 240u);
    // The type named in the first element lets the other braces be read as pairs too. Two opposite
    // corners and the centre are enough to show that the display was on across the whole picture.
    for (auto [x, y] : {std::pair{0u, 0u}, {120u, 80u}, {239u, 159u}}) {
        EXPECT_EQ(screen.red(x, y), 31u) << x << "," << y << ": the screen is not red";
        // Both channels are unsigned, so their sum is 0 just when both are 0.
        EXPECT_EQ(screen.green(x, y) + screen.blue(x, y), 0u) << x << "," << y;
    }
}

// The fixture's main loop draws at VRAM[frames % 240], and its handler alone advances frames. The
// top row therefore records how often the handler ran: the first interrupt makes frames 1, so the
// row starts at pixel 1, not 0.
TEST_F(Runtime, ProgramsOwnHandlerAtTheBiosVectorReplacesTheDispatcher) {
    romscreen screen = run(fixture("ownhandler"), 60, {0x03007FFC});
    // The top byte of an address tells its memory region on this machine: 0x08 is cartridge ROM,
    // where the fixture's handler lies. A dispatcher placed in IWRAM would show 0x03 here.
    EXPECT_EQ(screen.words[0] >> 24, 0x08u) << "the vector does not point to the program's handler";
    // One green pixel per frame counted by the handler, left to right.
    EXPECT_TRUE(green(screen, 1, 0));
    // Ten frames of slack cover the startup before interrupts are on.
    EXPECT_TRUE(green(screen, 50, 0)) << "the handler counted fewer than 50 frames in 60";
    // In 60 frames the count cannot reach 70, nor wrap at 240, so a green pixel here means that
    // the handler ran more than once for a frame.
    EXPECT_FALSE(green(screen, 70, 0)) << "the handler counted more frames than ran";
}

TEST_F(Runtime, RegistersOnlyThroughPlainPointersAreWrittenAsWritten) {
    romscreen screen = run(fixture("plainregs"), 60, wordsfrom(0x02000000, 4));
    EXPECT_EQ(screen.words[3], 0x600DF00Du) << "the program did not get to its end";
    // The program reads the control register back while the timer runs: 0x80 is the start bit and
    // 3 selects the clock divided by 1024.
    EXPECT_EQ(screen.words[0], 0x83u) << "the timer's first start";
    // A frame is 280896 cycles, or 274 ticks of 1024, so a restarted timer reads about 0x8000 +
    // 274 = 0x8112. Had it gone on from its first start, it would hold some 820 ticks and fall far
    // below 0x8000.
    EXPECT_GE(screen.words[1], 0x8000u) << "the timer was not started over from its reload value";
    // 0x8200 is 512 ticks past the reload value, less than the 548 of two frames, so a wait that
    // took one frame too many fails too.
    EXPECT_LT(screen.words[1], 0x8200u) << "a frame after its restart";
    // The fixture waits for VBlank 2 + 1 + 16 = 19 times before it stores the count; the bound
    // leaves one to spare.
    EXPECT_GE(screen.words[2], 18u) << "frames counted by the program's own handler";
    // The bar: line y is 8 (y + 1) pixels long, one DMA per frame.
    for (unsigned y = 0; y < 16; ++y) {
        EXPECT_TRUE(green(screen, 8 * (y + 1) - 1, y)) << "line " << y << " is too short";
        EXPECT_FALSE(green(screen, 8 * (y + 1), y)) << "line " << y << " is too long";
    }
    // The two DMA copies of update(), each to its own destination.
    romscreen copies = runrom(folder + "/main.gba", 60, {0x02000108, 0x0200010C, 0x02000200});
    // This is a second run of the ROM that the first one left in the folder, made to read other
    // addresses. The size is asserted because the checks below index the words.
    ASSERT_EQ(copies.words.size(), 3u);
    // player.x is 1, so the copy goes to 0x02000100 + 8, and player.y gives its length of 4
    // halfwords. Memory is little-endian: 0x1111 comes first and ends up in the low half of the
    // word.
    EXPECT_EQ(copies.words[0], 0x22221111u);
    EXPECT_EQ(copies.words[1], 0x44443333u);
    EXPECT_EQ(copies.words[2], 0x00A200A1u) << "the map was copied from the wrong source";
}

// The expected values are computed here with unsigned arithmetic, whose wrapping C++ defines, and
// compared with what the program got from signed arithmetic. The words hold four positions, then
// one seed, then the end marker.
TEST_F(Runtime, SignedOverflowWrapsAround) {
    romscreen screen = run(fixture("lcg"), 10, wordsfrom(0x02000000, 6));
    ASSERT_EQ(screen.words[5], 0x600DF00Du) << "a retry loop never ended";
    // The same generator in 32-bit unsigned arithmetic, which wraps by
    // definition.
    std::uint32_t seed = 1;
    for (int n = 0; n < 4; ++n) {
        std::int32_t x;
        do {
            seed = 1664525u * seed + 1013904223u;
            // The shift keeps the sign, so x is the upper half of the seed as a number from -32768
            // to 32767, and the loop draws again until it lies on a line of 240 pixels. From seed
            // 1 the first draw is 1015568748, whose upper half is 15496, so it is rejected.
            x = static_cast<std::int32_t>(seed) >> 16;
        } while (x < 0 || x >= 240);
        EXPECT_EQ(screen.words[n], static_cast<std::uint32_t>(x)) << "position " << n;
    }
    // A second generator with its own start, which draws until the sign bit is clear. The first
    // draw from 3 is 3310558080, which is negative as a signed number, so the loop must go round
    // at least twice.
    seed = 3;
    do {
        seed = seed * 1103515245u + 12345u;
    } while (static_cast<std::int32_t>(seed) < 0);
    EXPECT_EQ(screen.words[4], seed);
}

// ---- Interrupts

TEST_F(Runtime, ThumbVBlankHandlerRunsSixtyTimesAnEmulatedSecondAndIrqdisableStopsIt) {
    // Timer 3 counts the overflows of timer 2, which makes a 32-bit clock out of two 16-bit
    // registers. ticks() reads the upper half before and after the lower one and tries again if it
    // changed; otherwise an overflow between the reads could put the time off by 65536.
    // Differences of such times stay right because they are unsigned.
    const char *source = R"(
#include <gba.h>
#define RESULTS ((volatile unsigned int *)0x06000000)

volatile unsigned int handled;
/* A Thumb handler: the dispatcher calls ARM and Thumb code alike. */
__attribute__((target("thumb"))) void vblank(void) { handled++; }

/* Emulated time in units of 1024 cycles: 16384 make a second. */
static unsigned int ticks(void) {
    unsigned int high, low;
    do {
        high = REG_TM3CNT_L;
        low = REG_TM2CNT_L;
    } while (high != REG_TM3CNT_L);
    return high << 16 | low;
}

int main(void) {
    REG_TM3CNT_H = TIMER_START | TIMER_CASCADE;
    REG_TM2CNT_H = TIMER_START | TIMER_FREQ_1024;
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    RESULTS[2] = REG_DISPSTAT & DISPSTAT_VBLANK_IRQ;
    RESULTS[3] = REG_IE;
    RESULTS[4] = REG_IME;

    /* Two seconds of VBlankIntrWait, each return at the first line of VBlank. */
    unsigned int waits = 0, late = 0, start = ticks(), before = handled;
    while (ticks() - start < 2 * 16384) {
        VBlankIntrWait();
        waits++;
        if (REG_VCOUNT != 160)
            late++;
    }
    RESULTS[0] = handled - before;
    RESULTS[1] = waits;
    RESULTS[5] = late;

    /* Ten frames with VBlank disabled. */
    irqdisable(IRQ_VBLANK);
    before = handled;
    start = ticks();
    while (ticks() - start < 16384 / 6) {
    }
    RESULTS[6] = handled - before;
    RESULTS[7] = REG_DISPSTAT & DISPSTAT_VBLANK_IRQ;
    RESULTS[8] = REG_IE;
    RESULTS[9] = 0x600DF00D;
    for (;;) {
    }
}
)";
    // Two seconds are about 119.5 frames and the wait with VBlank disabled about ten more, so 150
    // frames leave some twenty for startup.
    romscreen screen = run(source, 150, wordsfrom(0x06000000, 10));
    ASSERT_EQ(screen.words[9], 0x600DF00Du) << "the program did not get to its end";
    // 59.73 frames a second.
    EXPECT_GE(screen.words[0], 118u) << "handler calls in two seconds";
    EXPECT_LE(screen.words[0], 121u) << "handler calls in two seconds";
    // The 1 is added on the left rather than taken from the right, because the words are unsigned
    // and a count of 0 minus 1 would become a huge number. The two counts may differ by one either
    // way at the ends of the measured span.
    EXPECT_GE(screen.words[1] + 1, screen.words[0]) << "VBlankIntrWait returns per handler call";
    EXPECT_LE(screen.words[1], screen.words[0] + 1) << "VBlankIntrWait returns per handler call";
    EXPECT_EQ(screen.words[5], 0u) << "returns of VBlankIntrWait outside the first line of VBlank";
    EXPECT_EQ(screen.words[2], 0x8u) << "irqenable sets DISPSTAT's VBlank bit";
    EXPECT_EQ(screen.words[3] & 0xFFFFu, 0x1u) << "IE";
    EXPECT_EQ(screen.words[4] & 0xFFFFu, 0x1u) << "IME";
    EXPECT_EQ(screen.words[6], 0u) << "handler calls after irqdisable";
    EXPECT_EQ(screen.words[7], 0u) << "irqdisable clears DISPSTAT's VBlank bit";
    EXPECT_EQ(screen.words[8] & 0xFFFFu, 0u) << "IE after irqdisable";
}

TEST_F(Runtime, ProgramsOwnIntrTableGetsItsTimerHandlerCalled) {
    // In the style of its time: its own table, registers through plain
    // pointers, nothing written to the BIOS's vector.
    const char *source = R"(
typedef unsigned short u16;
typedef void (*IntrFuncp)(void);

#define REG_TM0CNT_L *(u16 *)0x4000100
#define REG_TM0CNT_H *(u16 *)0x4000102
#define REG_IE *(u16 *)0x4000200
#define REG_IME *(u16 *)0x4000208

volatile int timerticks, others;
void other(void) { others++; }
void timer0(void) { timerticks++; }

IntrFuncp IntrTable[14] = {other, other, other, timer0, other, other, other,
                           other, other, other, other, other, other, other};

int main(void) {
    REG_TM0CNT_L = 0xFF00; /* overflows every 256 x 1024 cycles */
    REG_TM0CNT_H = 0xC3;   /* started, with its interrupt, 1/1024 */
    REG_IE = 0x8;
    REG_IME = 1;
    while (1) {
        *(volatile int *)0x6000000 = timerticks;
        *(volatile int *)0x6000004 = others;
    }
}
)";
    // The 8 in IE is bit 3, timer 0's interrupt, and the table has timer0 in slot 3. All 13 other
    // slots count into others, so a dispatcher that took the wrong slot shows up in the second
    // word, not just as a missing tick.
    romscreen screen = run(source, 60, wordsfrom(0x06000000, 2));
    // 60 frames of 280896 cycles: 64.3 overflows of 262144 cycles.
    EXPECT_GE(screen.words[0], 62u) << "calls of the timer handler";
    EXPECT_LE(screen.words[0], 65u) << "calls of the timer handler";
    EXPECT_EQ(screen.words[1], 0u) << "calls of handlers of interrupts that did not happen";
}

TEST_F(Runtime, HandlerRunsInSystemModeUsesAKibOfStackAndPrints) {
    // The buffer is larger than the small stack that the BIOS sets up for interrupt mode, so the
    // handler can hold it only on the system stack. It is volatile so that the bytes are really
    // written and read back, and sp is read while it is in place.
    const char *source = R"(
#include <gba.h>
#include <stdio.h>

volatile int ticks;

void vblank(void) {
    volatile unsigned char buffer[1024];
    unsigned int mode, sp, sum = 0;
    __asm__ volatile("mrs %0, cpsr" : "=r"(mode));
    __asm__ volatile("mov %0, sp" : "=r"(sp));
    for (int i = 0; i < 1024; i++)
        buffer[i] = (unsigned char)(i + ticks);
    for (int i = 0; i < 1024; i++)
        sum += buffer[i];
    ticks++;
    printf("tick %d sum %u mode %x sp %x\n", ticks, sum, mode & 0x9F, sp);
}

int main(void) {
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    while (ticks < 10)
        VBlankIntrWait();
    irqdisable(IRQ_VBLANK);
    printf("done after %d\n", ticks);
    for (;;) {
    }
}
)";
    romscreen screen = run(source, 30);
    std::vector<std::string> lines = texts(screen);
    // Ten ticks and the closing line. More would mean that the handler ran again before irqdisable
    // took effect.
    ASSERT_EQ(lines.size(), 11u) << ::testing::PrintToString(lines);
    for (int tick = 1; tick <= 10; ++tick) {
        const std::string &line = lines[tick - 1];
        unsigned int sp = 0;
        // Each byte value 0-255 four times: 4 * 32640.
        std::string expected = "tick " + std::to_string(tick) + " sum 130560 mode 9f sp ";
        // Just the front of the line is compared, because the stack pointer after it may vary. The
        // sum is the same for all ticks: adding ticks rotates the byte values, which wrap at 256,
        // but each still occurs four times.
        ASSERT_EQ(line.compare(0, expected.size(), expected), 0)
            << line << ": system mode (0x1F) with IRQs masked (0x80) expected";
        sp = static_cast<unsigned int>(std::stoul(line.substr(expected.size()), nullptr, 16));
        // The system stack starts at 0x03007F00 and grows down. The buffer takes 0x400 bytes, so
        // sp is at most 0x03007B00; the lower bound allows 0x800 bytes in all for main, the
        // dispatcher and the handler.
        EXPECT_GE(sp, 0x03007700u) << line << ": not the system stack";
        EXPECT_LT(sp, 0x03007F00u) << line << ": not the system stack";
    }
    EXPECT_EQ(lines[10], "done after 10");
}

TEST_F(Runtime, MainReturningSendsItsLastOutputAndEndsWithInterruptsOff) {
    // The handler copies its count to EWRAM, so that an interrupt after main's return would still
    // leave a trace there. The last output has no newline, so it reaches the log only if the end
    // of the program flushes it.
    const char *source = R"(
#include <gba.h>
#include <stdio.h>

volatile unsigned int frames;
void vblank(void) {
    frames++;
    *(volatile unsigned int *)0x02030000 = frames;
}

int main(void) {
    REG_DISPCNT = MODE_3 | BG2_ON;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++)
        VRAM[i] = RGB15(0, 0, 31);
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    while (frames < 5)
        VBlankIntrWait();
    printf("bye");
    return 0;
}
)";
    romscreen screen = run(source, 30, {0x02030000, 0x04000200, 0x04000208});
    // main leaves its loop at 5 and the ROM runs for 30 frames, so a count that kept on would be
    // well past 5 by now.
    EXPECT_EQ(screen.words[0], 5u) << "interrupts went on after main returned";
    // A word read at 0x04000200 holds IE in its lower half and IF in its upper half. IF can have
    // the VBlank bit set even with interrupts off, hence the mask.
    EXPECT_EQ(screen.words[1] & 0xFFFFu, 0u) << "IE";
    EXPECT_EQ(screen.words[2] & 0xFFFFu, 0u) << "IME";
    EXPECT_EQ(texts(screen), std::vector<std::string>{"bye"}) << "the unfinished line";
    EXPECT_EQ(screen.blue(120, 80), 31u) << "the picture stays";
}

// ---- Debug output

TEST_F(Runtime, StandardOutputAndErrorReachMgbasLogLineByLineInOrder) {
    // The program never returns, so nothing here can depend on a flush at exit. It mixes the two
    // streams, builds one line from three calls, prints an empty line and one too long for a
    // single message.
    const char *source = R"(
#include <stdio.h>

int main(void) {
    printf("score %d\n", 42);
    fprintf(stderr, "an error\n");
    printf("in ");
    printf("three ");
    printf("parts\n");
    printf("\n");
    for (int i = 0; i < 600; i++)
        putchar('a' + i % 26);
    putchar('\n');
    printf("last\n");
    for (;;) {
    }
}
)";
    romscreen screen = run(source, 10);
    std::string longline;
    for (int i = 0; i < 600; ++i) {
        longline += static_cast<char>('a' + i % 26);
    }
    const int info = 8, error = 2;  // mGBA's levels for levels 3 and 1
    // The line of 600 letters is expected as messages of 256, 256 and 88 characters, and the empty
    // line as a message of its own. The level is compared along with the text, which tells
    // standard error from standard output.
    std::vector<std::pair<int, std::string>> expected = {
        {info, "score 42"},
        {error, "an error"},
        {info, "in three parts"},
        {info, ""},
        {info, longline.substr(0, 256)},
        {info, longline.substr(256, 256)},
        {info, longline.substr(512)},
        {info, "last"},
    };
    std::vector<std::pair<int, std::string>> seen;
    for (const debugmessage &message : screen.debuglog) {
        seen.push_back({message.level, message.text});
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(Runtime, ThousandsOfLinesNeitherHangNorLoseALine) {
    const char *source = R"(
#include <stdio.h>

int main(void) {
    for (int i = 0; i < 5000; i++)
        printf("line %d of 5000\n", i);
    *(volatile int *)0x6000000 = 0x600DF00D;
    for (;;) {
    }
}
)";
    // The marker is written after the last line, so it tells a program that hung or ran out of its
    // 300 frames from one that lost lines.
    romscreen screen = run(source, 300, {0x06000000});
    EXPECT_EQ(screen.words[0], 0x600DF00Du) << "the program did not get to its end";
    std::vector<std::string> lines = texts(screen);
    ASSERT_EQ(lines.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        // An assertion stops at the first wrong line; after one lost line all the later ones would
        // be off as well.
        ASSERT_EQ(lines[i], "line " + std::to_string(i) + " of 5000");
    }
}

// ---- The header

TEST_F(Runtime, HeaderGivesRegistersPlacesAndBiosCallsWithoutAWarning) {
    const char *source = R"(
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x06000000)

SAVE_TYPE("SRAM_V113");

IWRAM_CODE int triple(int x) { return 3 * x; }
IWRAM_DATA int iwramvalue = 5;
EWRAM_DATA int ewramtable[4] = {1, 2, 3, 4};
EWRAM_BSS unsigned char big[100000];
const unsigned int fill = 0xABCDEF01;
unsigned int filled[8];

int main(void) {
    RESULTS[0] = REG_WAITCNT;
    RESULTS[1] = (unsigned int)&triple;
    RESULTS[2] = triple(14);
    RESULTS[3] = (unsigned int)&iwramvalue;
    RESULTS[4] = iwramvalue + ewramtable[3];
    RESULTS[5] = (unsigned int)&ewramtable[0];
    RESULTS[6] = (unsigned int)big;
    RESULTS[7] = big[0] | big[99999];
    RESULTS[8] = Div(100, 7);
    RESULTS[9] = DivMod(100, 7);
    RESULTS[10] = Sqrt(1000000);
    CpuSet(&fill, filled, 8 | CPUSET_FILL | CPUSET_32BIT);
    RESULTS[11] = filled[7];
    RESULTS[12] = ArcTan2(0, 100);
    RESULTS[13] = KEYS_HELD;
    RESULTS[14] = RGB15(31, 16, 1);
    RESULTS[15] = 0x600DF00D;
    for (;;) {
    }
}
)";
    // Built and run in separate steps, because the image itself is examined before it runs.
    builtrom rom = build(source);
    ASSERT_TRUE(rom.ok);
    std::string image = readfile(rom.rom);
    // The array of 100000 bytes would make the image many times this size if its zeros were stored
    // in it.
    EXPECT_LT(image.size(), 8192u) << "EWRAM_BSS takes room in the ROM";
    std::size_t marker = image.find("SRAM_V113");
    ASSERT_NE(marker, std::string::npos) << "no save type marker";
    // Tools that detect the save type look for the marker at word boundaries, so finding the text
    // somewhere in the image is not enough.
    EXPECT_EQ(marker % 4, 0u) << "the save type marker is not word-aligned";

    romscreen screen = runrom(rom.rom, 5, wordsfrom(0x06000000, 16));
    ASSERT_TRUE(screen.ran);
    const std::vector<std::uint32_t> &r = screen.words;
    ASSERT_EQ(r[15], 0x600DF00Du) << "the program did not get to its end";
    EXPECT_EQ(r[0], 0u) << "WAITCNT is left at the hardware's reset value";
    // As with the other placement checks, the top byte is the region: 0x03 for IWRAM and 0x02 for
    // EWRAM.
    EXPECT_EQ(r[1] >> 24, 0x03u) << "IWRAM_CODE lies in IWRAM";
    EXPECT_EQ(r[2], 42u) << "IWRAM_CODE called from ROM";
    EXPECT_EQ(r[3] >> 24, 0x03u) << "IWRAM_DATA";
    EXPECT_EQ(r[4], 9u) << "IWRAM_DATA and EWRAM_DATA values";
    EXPECT_EQ(r[5] >> 24, 0x02u) << "EWRAM_DATA lies in EWRAM";
    EXPECT_EQ(r[6] >> 24, 0x02u) << "EWRAM_BSS lies in EWRAM";
    EXPECT_EQ(r[7], 0u) << "EWRAM_BSS starts as zero";
    EXPECT_EQ(r[8], 14u) << "Div";
    EXPECT_EQ(r[9], 2u) << "DivMod";
    EXPECT_EQ(r[10], 1000u) << "Sqrt";
    // The last of the eight words is the one read, so a fill that stopped short fails.
    EXPECT_EQ(r[11], 0xABCDEF01u) << "CpuSet fill";
    // The BIOS divides the full circle into 0x10000 parts; the vector (0, 100) points a quarter of
    // the way round.
    EXPECT_EQ(r[12], 0x4000u) << "ArcTan2: 90 degrees";
    EXPECT_EQ(r[13], 0u) << "KEYS_HELD with no key held";
    // Red is in the lowest five bits, then green, then blue: 31 + 16 * 32 + 1 * 1024 = 1567, which
    // is 0x061F.
    EXPECT_EQ(r[14], 0x061Fu) << "RGB15";
}

TEST_F(Runtime, ProgramsOwnHeaderAndFunctionsWinWithoutClashes) {
    // An old project: its own gba.h beside main.c, and its own functions under
    // the names of the runtime's.
    writefile(folder + "/gba.h", R"(
typedef unsigned short u16;
typedef unsigned long u32;
#define REG_DISPCNT *(u32 *)0x4000000
#define VRAM ((u16 *)0x6000000)
#define OWN_HEADER 1
)");
    // The names clash on purpose in kind and type: irqset is a variable here, and Div takes one
    // argument where the runtime's takes two. The colour on the screen depends on both, 0x3A / 2 =
    // 29 plus 2 giving 31.
    const char *source = R"(
#include "gba.h"
#ifndef OWN_HEADER
#error the runtime header came first
#endif

int irqset = 2;
u16 Div(u16 a) { return a / 2; }
void VBlankIntrWait(void) { __asm__ volatile("swi 0x050000"); }

int main(void) {
    int i;
    REG_DISPCNT = 0x403;
    for (i = 0; i < 240 * 160; i++)
        VRAM[i] = Div(0x3A) + irqset;
    while (1) {
    }
}
)";
    builtrom rom = build(source);
    ASSERT_TRUE(rom.ok);
    // From ROM at the reset wait states the fill takes about ten frames.
    romscreen screen = runrom(rom.rom, 30);
    ASSERT_TRUE(screen.ran);
    // 0x3A / 2 + 2: full red, drawn by the program's own functions.
    EXPECT_EQ(screen.red(100, 100), 31u);
    EXPECT_EQ(screen.green(100, 100), 0u);
}

TEST_F(Runtime, ProgramWithoutStdioCarriesNone) {
    builtrom rom = buildrom(devkit, folder, readfile(QF_EXAMPLE));
    ASSERT_TRUE(rom.ok) << rom.output;
    EXPECT_LT(readfile(rom.rom).size(), 4096u);
    runoptions options;
    options.terminal = false;
    // The symbols are read from the ELF file, since the ROM image is raw bytes without a symbol
    // table.
    options.args = {"main.elf"};
    runresult symbols = runin(QF_ARM_NM, folder, options);
    // Without this check a failed nm would pass the test, as none of the names would be in its
    // output.
    ASSERT_EQ(symbols.status, 0) << symbols.output;
    for (const char *name : {"printf", "fflush", "_fflush_r", "malloc", "_malloc_r", "__sfp",
                             "_impure_ptr", "__errno", "_write"}) {
        // nm ends each line with the name after a space. Searching with both the space and the
        // newline matches whole names, so that siprintf, for one, is not taken for printf.
        EXPECT_EQ(symbols.output.find(std::string(" ") + name + "\n"), std::string::npos)
            << name << " is in the example's ROM";
    }
}

TEST_F(Runtime, MathsFunctionsLink) {
    // half is volatile so that the compiler cannot work out the results itself; the calls must
    // stay for the test to show that the maths library is linked.
    const char *source = R"(
#include <math.h>

volatile double half = 0.5;

int main(void) {
    *(volatile int *)0x6000000 = (int)(sin(half) * 1000 + sqrt(half * 8) * 10);
    for (;;) {
    }
}
)";
    romscreen screen = run(source, 5, {0x06000000});
    // The sum is 479.4 + 20 and the cast to int drops the fraction, which leaves 499.
    EXPECT_EQ(screen.words[0], 479u + 20u) << "sin(0.5) * 1000 + sqrt(4) * 10";
}

// ---- The example

TEST_F(Runtime, BounceExampleBuiltByQuillfenMovesItsBallAndPrints) {
    writefile(folder + "/main.c", readfile(QF_BOUNCE));
    runresult build = runin(QF_QUILLFEN, folder, runoptions());
    ASSERT_FALSE(build.timedout);
    ASSERT_EQ(build.status, 0) << build.output;
    const std::string nooutput[3] = {"", "", ""};
    // The whole output is compared, so a single warning from the toolchain fails the test even
    // though the build succeeded.
    EXPECT_EQ(build.output, shownsuccess(nooutput, "")) << "the toolchain said something";

    // Three seconds are about 180 frames; the other 20 leave room for startup.
    romscreen screen = runrom(folder + "/main.gba", 200);
    ASSERT_TRUE(screen.ran);
    std::vector<std::string> lines = texts(screen);
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Bounce started");
    // Once a second where the ball is: two pixels a frame to the right and
    // one down, within the screen, bouncing off its edges.
    int lastx = -1, lasty = -1, lastbounces = -1;
    for (int second = 1; second <= 3; ++second) {
        int n = 0, x = -1, y = -1, bounces = -1;
        ASSERT_EQ(std::sscanf(lines[second].c_str(), "second %d: ball at %d,%d, %d bounces", &n, &x,
                              &y, &bounces),
                  4)
            << lines[second];
        EXPECT_EQ(n, second);
        // The limits are 240 - 8 and 160 - 8: x and y are the upper left corner of a ball of 8 by
        // 8 pixels, which must lie wholly on the screen.
        EXPECT_TRUE(x >= 0 && x <= 232 && y >= 0 && y <= 152) << lines[second];
        // Both coordinates must have changed. The starting values of -1 lie outside the screen, so
        // the first second passes this check.
        EXPECT_TRUE(x != lastx && y != lasty) << "the ball did not move: " << lines[second];
        EXPECT_GE(bounces, lastbounces);
        lastx = x;
        lasty = y;
        lastbounces = bounces;
    }
    // In 180 frames the ball goes 360 pixels across and 180 down, more than the 232 and 152 it has
    // room for, so it must bounce wherever it starts.
    EXPECT_GE(lastbounces, 1) << "in three seconds the ball reaches an edge";
    unsigned ball = 0;
    for (unsigned y = 0; y < screen.height; ++y) {
        for (unsigned x = 0; x < screen.width; ++x) {
            ball += screen.red(x, y) == 31 && screen.green(x, y) == 24 && screen.blue(x, y) == 0;
        }
    }
    // 8 by 8 pixels in the ball's exact colour: fewer would mean that it is cut off or half drawn,
    // more that an old position was not erased.
    EXPECT_EQ(ball, 64u) << "the ball's pixels on the screen";
}

}  // namespace
