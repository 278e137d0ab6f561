// The memory layout and the program's life around main, in mGBA: every
// section where it belongs or the link refused, the stack guard, the end of
// main as C has it, RegisterRamReset of IWRAM, the C library's thread-local
// state, and objcopy's refusal of an image no cartridge holds. The fixtures
// are in tests/roms/layout; each writes its results to memory, so that they
// need no stdio.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"

namespace {

// Returns the source text and not a path, so that a test can put its #define lines in front of it
// before the build.
std::string fixture(const std::string &name) { return readfile(QF_ROMS "/layout/" + name + ".c"); }

// Every fixture run through this class stores its results as consecutive words and ends them with
// the "DONE" word, so doneat must be start + 4 * (count - 1): start 0x06000000 with count 20 gives
// 0x0600004C. A test that changes the count has to move doneat with it.
class Layout : public RomTest {
protected:
    // Builds the fixture after the defines and runs it until the word at
    // doneat reads "DONE": count words from start, then the stack guard.
    romscreen run(const std::string &name, const std::string &defines, std::uint32_t start,
                  int count, std::uint32_t doneat, const std::vector<std::string> &compile = {}) {
        // The guard's address goes last, so its value is found at words[count], one past the
        // fixture's own results: words[4] after a count of 4, r[7] after 7, r[8] after 8.
        std::vector<std::uint32_t> addresses = wordsfrom(start, count);
        addresses.push_back(0x030076FC);
        // The defines come before the first line of the fixture, so each one must end with its own
        // newline.
        return rununtil(defines + fixture(name), doneat, addresses, compile);
    }
};

// The top byte of a GBA address names its memory: 0x02 is EWRAM, 0x03 IWRAM, 0x08 the first 16 MiB
// of ROM. So 0x030076FC gives 0x03.
std::uint32_t region(std::uint32_t address) { return address >> 24; }

// ---- Sections

TEST_F(Layout, EachNamedSectionLiesWhereItBelongsWithItsValueAndOverlaysRun) {
    romscreen screen = run("sections", "", 0x06000000, 20, 0x0600004C);
    const std::vector<std::uint32_t> &r = screen.words;
    // Asserted before the other words are looked at: if the program stopped early, they may not
    // have been written and would only give misleading failures.
    ASSERT_EQ(r[19], done) << "the program did not get to its end";
    EXPECT_EQ(region(r[0]), 0x02u) << ".ewram_data lies in EWRAM";
    // Two initial values are checked through their sum, 0x68AC.
    EXPECT_EQ(r[1], 0x1234u + 0x5678u) << ".ewram_data keeps its initial values";
    EXPECT_EQ(region(r[2]), 0x02u) << ".ewram_bss lies in EWRAM";
    EXPECT_EQ(r[3], 0u) << ".ewram_bss starts as zero";
    EXPECT_EQ(region(r[4]), 0x03u) << ".iwram_bss lies in IWRAM";
    EXPECT_EQ(r[5], 0u) << ".iwram_bss starts as zero";
    EXPECT_EQ(region(r[6]), 0x03u) << ".noinit lies in IWRAM";
    EXPECT_EQ(region(r[7]), 0x03u) << ".iwram_data lies in IWRAM";
    EXPECT_EQ(r[8], 77u) << ".iwram_data keeps its initial value";
    EXPECT_EQ(r[9], 42u) << "the code of .iwram0, copied to the overlay area and called";
    EXPECT_EQ(r[10], 1014u) << "the code of .iwram1, copied over it and called";
    EXPECT_EQ(region(r[11]), 0x08u) << "__load_start_iwram0 lies in ROM";
    EXPECT_EQ(region(r[12]), 0x03u) << ".iwram0 runs in IWRAM";
    // Sharing one run address is what makes these overlays: copying .iwram1 in replaces .iwram0,
    // so the 42 and the 1014 above come from code that ran at the same place, one after the other.
    EXPECT_EQ(r[12], r[13]) << ".iwram0 and .iwram1 share one address";
    EXPECT_EQ(r[14], 8u) << "__iwram_overlay_end: the overlay area holds the largest";
    EXPECT_EQ(region(r[15]), 0x02u) << ".ewram0 lies in EWRAM";
    EXPECT_EQ(r[16], 1u) << "the text of .ewram0, copied in";
    EXPECT_EQ(region(r[17]), 0x08u) << "__load_start_ewram0 lies in ROM";
    EXPECT_EQ(r[18], 20u) << "__ewram_overlay_end";
}

TEST_F(Layout, SectionTheLinkerScriptDoesNotPlaceStopsTheLinkWithItsName) {
    builtrom rom = buildrom(devkit, folder, R"(
__attribute__((section(".mystery"))) int value = 1;
int main(void) { return value; }
)");
    EXPECT_FALSE(rom.ok);
    EXPECT_NE(rom.output.find("unplaced orphan section `.mystery' from `main.o'"),
              std::string::npos)
        << rom.output;
    // A refused link must leave neither file behind, since a leftover could be taken for the
    // result of a build that worked.
    EXPECT_FALSE(std::filesystem::exists(folder + "/main.elf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/main.gba"));
}

// ---- The stack guard

TEST_F(Layout, StackThatRunsIntoBssIsReportedOnceAndOnlyThen) {
    const std::string line =
        "The stack ran into the program's data: a function nests too deep or a local array is "
        "too big.";
    struct {
        const char *depth;
        bool overflows;
    } cases[] = {{"60", true}, {"2", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("depth ") + c.depth);
        romscreen screen = run("stackguard", std::string("#define DEPTH ") + c.depth + "\n",
                               0x06000000, 4, 0x0600000C);
        ASSERT_EQ(screen.words[3], done) << "the program did not get to its end";
        // The stack grows downwards, towards .bss, so with the array below the guard word at
        // 0x030076FC an overflow passes the guard before it reaches the array. Were the array
        // above it, the recursion could damage data without crossing the guard.
        EXPECT_LE(screen.words[0], 0x030076F8u) << "the .bss array ends below the guard";
        if (c.overflows) {
            EXPECT_NE(screen.words[2], 0u) << "the recursion did not reach the .bss array";
            // Exactly one entry shows that the report is not repeated; it is an assertion because
            // the next lines index the log.
            ASSERT_EQ(screen.debuglog.size(), 1u);
            EXPECT_EQ(screen.debuglog[0].text, line);
            EXPECT_EQ(screen.debuglog[0].level, 2) << "mGBA's level for error";
        } else {
            EXPECT_EQ(screen.words[2], 0u);
            // The text after << is evaluated only when the check fails, and then the log has an
            // entry 0 to show.
            EXPECT_TRUE(screen.debuglog.empty()) << screen.debuglog[0].text;
            EXPECT_EQ(screen.words[4], 0x5AFE57ACu) << "the guard word";
        }
    }
}

// ---- The end of main

TEST_F(Layout, AtexitHandlersThenDestructorsRunWhenMainReturnsOrCallsExit) {
    for (const char *defines : {"", "#define VIA_EXIT 1\n"}) {
        SCOPED_TRACE(*defines ? "exit(5)" : "return from main");
        romscreen screen = run("exit", defines, 0x02030000, 4, 0x0203000C);
        // The last registered first, then the destructor.
        EXPECT_EQ(screen.words[0], 2u);
        // Together the three words read 2, 1, 3: the second handler, the first, then the
        // destructor. The "DONE" word comes from the destructor, so the run waits for that and not
        // for the end of main.
        EXPECT_EQ(screen.words[1], 1u);
        EXPECT_EQ(screen.words[2], 3u);
        EXPECT_EQ(screen.words[3], done) << "the destructor did not run";
        EXPECT_TRUE(screen.debuglog.empty()) << screen.debuglog[0].text;
    }
}

TEST_F(Layout, WhatHandlersAndDestructorsPrintIsWrittenBeforeTheHalt) {
    builtrom rom = buildrom(devkit, folder, R"(
#include <stdio.h>
#include <stdlib.h>
static void handler(void) { printf("atexit\n"); }
__attribute__((destructor)) static void destructor(void) { printf("destructor, then "); }
int main(void) {
    atexit(handler);
    printf("main\n");
    return 3;
}
)");
    ASSERT_TRUE(rom.ok) << rom.output;
    romscreen screen = runrom(rom.rom, 10);
    std::vector<std::string> lines;
    for (const debugmessage &message : screen.debuglog) {
        lines.push_back(message.text);
    }
    // The destructor's text has no newline, so it can appear here only if what is left in stdout's
    // buffer is written out after the destructors have run.
    EXPECT_EQ(lines, (std::vector<std::string>{"main", "atexit", "destructor, then "}));
}

// ---- Room

// Data that IWRAM cannot hold beside the stack goes on in EWRAM, zeroed or
// with its values; a program whose data fits keeps it all in IWRAM; what
// neither holds stops the link with its message.
TEST_F(Layout, DataThatIwramCannotHoldGoesOnInEwram) {
    // 1024 words are 4 KiB and fit in IWRAM; 10240 words are 40 KiB, more than its whole 32 KiB,
    // so they must go to EWRAM. In first, the factor 10 tells the two ends apart: ends of 5 and 6
    // give 65, but swapped they give 56.
    const struct {
        std::uint32_t words;
        const char *values;
        std::uint32_t bigregion;
        std::uint32_t first;  // big[0] + 10 * big[WORDS - 1] at the start
    } cases[] = {
        {1024, "", 0x03, 0},
        {10240, "", 0x02, 0},
        {1024, "#define VALUES\n", 0x03, 65},
        {10240, "#define VALUES\n", 0x02, 65},
    };
    for (const auto &c : cases) {
        const std::string defines = "#define WORDS " + std::to_string(c.words) + "\n" + c.values;
        SCOPED_TRACE(defines);
        romscreen screen = run("room", defines, 0x06000000, 7, 0x06000018);
        const std::vector<std::uint32_t> &r = screen.words;
        ASSERT_EQ(r[6], done) << "the program did not get to its end";
        EXPECT_EQ(region(r[0]), c.bigregion) << "the large array";
        // The distance between the addresses of the first and last elements: 4 * 10239 = 40956
        // bytes for the 40 KiB array. An array split between the two memories would give another
        // number.
        EXPECT_EQ(r[1] - r[0], 4 * (c.words - 1)) << "in one piece";
        EXPECT_EQ(r[5], c.first) << "its first values";
        EXPECT_EQ(region(r[2]), 0x03u) << "the 4 KiB array stays in IWRAM";
        EXPECT_EQ(r[3], 4321u) << "both ends of both arrays";
        EXPECT_EQ(r[4], 0u) << "next to the ends, still zero";
        EXPECT_EQ(r[7], 0x5AFE57ACu) << "the stack guard";
        EXPECT_TRUE(screen.debuglog.empty()) << screen.debuglog[0].text;
    }
    // 80000 words are 320000 bytes, more than EWRAM's 262144 and IWRAM's 32768 together, so no
    // placement can succeed. The array is tried both without and with VALUES.
    for (const char *defines : {"#define WORDS 80000\n", "#define WORDS 80000\n#define VALUES\n"}) {
        SCOPED_TRACE(defines);
        builtrom rom = buildrom(devkit, folder, defines + fixture("room"));
        EXPECT_FALSE(rom.ok);
        EXPECT_NE(rom.output.find("IWRAM and EWRAM are full"), std::string::npos) << rom.output;
    }
}

// ---- RegisterRamReset

TEST_F(Layout, IwramResetAtTheTopOfMainLeavesTheRuntimeWorkingAndTheDataCleared) {
    // 0xFF asks for EWRAM and video memory to be cleared as well. The results lie in video memory,
    // so they survive only because they are written after the reset.
    for (const char *flags : {"RESET_IWRAM", "0xFF"}) {
        SCOPED_TRACE(flags);
        romscreen screen = run("iwramreset", std::string("#define FLAGS ") + flags + "\n",
                               0x06000000, 8, 0x0600001C);
        const std::vector<std::uint32_t> &r = screen.words;
        ASSERT_EQ(r[7], done) << "the program did not get to its end";
        EXPECT_EQ(r[0], 0u) << "IWRAM_DATA is cleared as asked";
        // Only 0xFF includes EWRAM, so with RESET_IWRAM alone the data there keeps its 6. The
        // std::string makes this compare the text; == on two char pointers would compare
        // addresses.
        EXPECT_EQ(r[1], std::string(flags) == "0xFF" ? 0u : 6u) << "EWRAM_DATA";
        EXPECT_EQ(r[2], 1u) << "memset after the reset";
        EXPECT_EQ(r[3], 42u) << "IWRAM_CODE after the reset";
        // Ten waits need at least ten interrupts; one more is allowed for a VBlank that falls
        // outside the waits.
        EXPECT_GE(r[4], 10u) << "VBlank handler calls in ten VBlankIntrWait";
        EXPECT_LE(r[4], 11u);
        EXPECT_EQ(r[5], 0u) << "WAITCNT: nothing sets it";
        EXPECT_EQ(region(r[6]), 0x02u) << "malloc's block lies in EWRAM";
        // The BIOS spares only the top 0x200 bytes of IWRAM, from 0x03007E00. The guard at
        // 0x030076FC lies below them and is wiped, so finding its value here means that it was
        // written again after the reset.
        EXPECT_EQ(r[8], 0x5AFE57ACu) << "the stack guard is set again";
        EXPECT_TRUE(screen.debuglog.empty()) << screen.debuglog[0].text;
    }
}

// ---- The C library's state, and a debug build

TEST_F(Layout, ErrnoStrtokAndRandKeepTheirStateAndADebugBuildLinks) {
    romscreen screen = run("tls", "", 0x06000000, 7, 0x06000018, {"-g"});
    const std::vector<std::uint32_t> &r = screen.words;
    ASSERT_EQ(r[6], done) << "the program did not get to its end";
    // This word and the next are 1 for a check that held, not numbers from rand. C has rand
    // without srand behave as after srand(1).
    EXPECT_EQ(r[0], 1u) << "rand's first numbers are those of seed 1";
    EXPECT_EQ(r[1], 1u) << "rand's numbers";
    // EWRAM has 256 KiB in all, so a request for 1 MiB must fail, and that failure sets the errno
    // checked next.
    EXPECT_EQ(r[2], 1u) << "malloc of 1 MiB fails";
    EXPECT_EQ(r[3], 12u) << "errno is ENOMEM";
    EXPECT_EQ(r[4], 3u) << "strtok's tokens";
    EXPECT_EQ(r[5], 11u) << "strtok's tokens' length";
}

// ---- objcopy

TEST_F(Layout, ImageLargerThanACartridgeIsRemovedWithAMessage) {
    builtrom rom = buildrom(devkit, folder, fixture("sections"));
    ASSERT_TRUE(rom.ok) << rom.output;
    // The same program with its IWRAM code no longer loaded from ROM: a
    // binary image would run from 0x03000000 to the ROM's end.
    std::string output;
    ASSERT_TRUE(devkittool(devkit, folder, "bin/objcopy",
                           {"--change-section-lma", ".iwram=0x03000000", "main.elf", "ram.elf"},
                           output))
        << output;
    // The build above made a good main.gba. With it gone and output emptied, the checks below can
    // only see what the second objcopy did.
    std::filesystem::remove(folder + "/main.gba");
    output.clear();
    EXPECT_FALSE(
        devkittool(devkit, folder, "bin/objcopy", {"-O", "binary", "ram.elf", "main.gba"}, output));
    // From 0x03000000 to the ROM's start at 0x08000000 are 83886080 bytes, and the ROM's own
    // length comes on top. Only the leading digits are compared, so that small changes in that
    // length don't matter; they stay 8388 up to 3919 bytes of ROM, so a larger fixture or runtime
    // needs another number here.
    EXPECT_NE(output.find("main.gba would be 8388"), std::string::npos) << output;
    EXPECT_NE(output.find("bytes, more than the 32 MiB (33554432 bytes) that a cartridge's ROM "
                          "can hold: it is no ROM, so it was removed."),
              std::string::npos)
        << output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/main.gba"));
}

}  // namespace
