// The interrupt dispatcher in mGBA: the fixtures of tests/roms built by drive
// C's wrappers with the commands of Quillfen's steps, results read from EWRAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"

namespace {

class Interrupts : public RomTest {
protected:
    // The fixture's result words, as many as asked for.
    std::vector<std::uint32_t> run(const std::string &fixture, int count) {
        // The fixture's source is handed over as text. A wrong name reads as an empty source, not
        // as an error here.
        return resultwords(readfile(QF_ROMS "/" + fixture + ".c"), count);
    }
};

TEST_F(Interrupts, EveryBitReachesItsOwnHandlerWithItsBitAcknowledgedAndInR0) {
    // words[1] is the number of calls, and from words[2] on each bit has three words: the handler,
    // r0 and the flags. Bit 4 uses words 14 to 16 and expects 4, 16 and both low flag bits set.
    std::vector<std::uint32_t> words = run("irqbits", 2 + 3 * 32);
    // Bits 0-12 requested in turn; each handler called once, for its bit.
    ASSERT_EQ(words[1], 13u) << "handler calls";
    for (std::uint32_t bit = 0; bit < 13; ++bit) {
        SCOPED_TRACE("IF bit " + std::to_string(bit));
        EXPECT_EQ(words[2 + 3 * bit], bit) << "the handler called";
        EXPECT_EQ(words[3 + 3 * bit], 1u << bit) << "r0";
        EXPECT_EQ(words[4 + 3 * bit] & 1u, 1u) << "IF still set in the handler";
        EXPECT_EQ(words[4 + 3 * bit] & 2u, 2u) << "the BIOS's flag not set in the handler";
    }
}

TEST_F(Interrupts, SeveralPendingAreHandledInOneEntryLowestBitFirst) {
    std::vector<std::uint32_t> words = run("irqorder", 22);
    EXPECT_EQ(words[1], 1u) << "entries for Timer 0, Timer 3 and DMA 2 pending at once";
    // Words 2 to 6: three calls, then bits 3, 6 and 10 for Timer 0, Timer 3 and DMA 2, and 0 where
    // a fourth call would stand.
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin() + 2, words.begin() + 7),
              (std::vector<std::uint32_t>{3, 3, 6, 10, 0}))
        << "calls, then the bits in the order of the calls (Timer 0's handler writes REG_IF)";
    EXPECT_EQ(words[21], 1u) << "a bit still pending in IF in its own handler";

    // Two calls, bit 4 for Timer 1 and then bit 9 for the DMA 1 request made inside its handler.
    EXPECT_EQ(std::vector<std::uint32_t>(words.begin() + 8, words.begin() + 11),
              (std::vector<std::uint32_t>{2, 4, 9}))
        << "calls of Timer 1's handler, which requests DMA 1, and of DMA 1's";

    EXPECT_EQ(words[13], 2u) << "entries with nothing pending";
    EXPECT_EQ(words[14], 0u) << "handler calls with nothing pending";

    EXPECT_EQ(words[19], 0u) << "the interrupted code's stack pointer changed";
    // Bit 8 must be set and the low bits clear, so a word left at 0 fails too.
    EXPECT_EQ(words[20], 0x100u) << "the handler's stack is not 8-byte aligned (low bits)";
}

TEST_F(Interrupts, OverwrittenStackGuardIsReportedAtEachInterrupt) {
    std::vector<std::uint32_t> words = run("stackguard", 10);
    const char *phases[] = {"guard intact", "guard overwritten", "guard written back"};
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phases[phase]);
        // Ten interrupts per phase: the reports go 0, 10, 10 while the handler calls go 10, 20,
        // 30. Reporting thus stops once the guard is back, and the handler runs even while it is
        // overwritten.
        EXPECT_EQ(words[1 + 3 * phase], phase == 0 ? 0u : 10u) << "reports so far";
        EXPECT_EQ(words[2 + 3 * phase], 10u * (phase + 1)) << "VBlank handler calls so far";
        EXPECT_EQ(words[3 + 3 * phase], 0u) << "the interrupted code's lr or sp changed";
    }
}

// irqnest(IRQ_VBLANK): timer 0's interrupt is served inside the long VBlank
// handler, the handler's own interrupt waits for it, and every state that a
// nested interrupt interrupts comes back whole; irqnest(0): the timer waits
// again.
TEST_F(Interrupts, ANestingHandlerLetsOtherInterruptsInItsOwnWaits) {
    std::vector<std::uint32_t> words = run("irqnest", 10);
    EXPECT_GE(words[1], 6u * 5) << "timer calls inside the nesting VBlank handler";
    EXPECT_GE(words[2], 6u) << "VBlank handler calls, nesting";
    EXPECT_EQ(words[3], 1u) << "the VBlank handler ran inside itself";
    EXPECT_EQ(words[4], 0u) << "the VBlank handler's sums that came out wrong";
    EXPECT_EQ(words[5], 0u) << "timer calls inside the VBlank handler, not nesting";
    EXPECT_GE(words[6], 6u) << "VBlank handler calls, not nesting";
    EXPECT_EQ(words[7], 0u) << "main's sums that came out wrong";
    EXPECT_EQ(words[8], static_cast<std::uint32_t>(0x0001 | 0x0008)) << "REG_IE at the end";
    EXPECT_GT(words[9], 100u) << "timer calls in all";
}

}  // namespace
