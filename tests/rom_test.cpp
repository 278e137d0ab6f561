// Real cartridge images: built with Debian's cross compiler through drive C,
// checked byte by byte and run in mGBA.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "mgbarun.h"
#include "shell.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

// The common reflected CRC-32, worked bit by bit without a table: it starts from all ones and is
// inverted at the end. Bytes are taken as unsigned char, since a negative char would spread its
// sign over the upper bits.
std::uint32_t crc32(const std::string &data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction makes a mask from the lowest bit: 1 gives 0xFFFFFFFF and applies the
            // polynomial, 0 gives 0 and leaves only the shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The cartridge header's check byte: 0 minus the bytes from 0xA0 to 0xBC, minus 0x19, cut to eight
// bits. Unsigned arithmetic lets the subtraction wrap; if all those bytes were 0, the result would
// be 0xE7. The image must hold at least 0xBD bytes, as nothing here checks its size.
unsigned char complement(const std::string &rom) {
    unsigned int check = 0;
    for (int i = 0xA0; i <= 0xBC; ++i) {
        check -= static_cast<unsigned char>(rom[i]);
    }
    return static_cast<unsigned char>((check - 0x19) & 0xFF);
}

// A fresh folder for each test, where main.c is written and the tools leave their files.
class Rom : public ::testing::Test {
protected:
    void SetUp() override { folder = makefolder(); }
    void TearDown() override { removefolder(folder); }
    // Runs the real program on this source, with the folder as its working directory, and returns
    // its status and all it printed.
    runresult quillfen(const std::string &source) {
        writefile(folder + "/main.c", source);
        return runin(QF_QUILLFEN, folder, runoptions());
    }
    std::string folder;
};

TEST_F(Rom, ExampleBuiltByQuillfenBootsAndShowsItsPicture) {
    runresult run = quillfen(readfile(QF_EXAMPLE));
    ASSERT_FALSE(run.timedout);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string nooutput[3] = {"", "", ""};
    // Compares the whole output, so even a harmless warning from the compiler or linker fails the
    // test.
    EXPECT_EQ(run.output, shownsuccess(nooutput, "")) << "the toolchain said something";

    std::string rom = readfile(folder + "/main.gba");
    // The header ends at 0xC0. Stopping here on a shorter image keeps the fixed offsets below
    // within the string.
    ASSERT_GE(rom.size(), 0xC0u);
    // The logo fills 0x04 to 0x9F, 156 bytes. Comparing a checksum avoids keeping a copy of it
    // here.
    EXPECT_EQ(crc32(rom.substr(0x04, 156)), 0xD0BEB55Eu) << "boot logo";
    // The header format fixes this byte at 0x96.
    EXPECT_EQ(static_cast<unsigned char>(rom[0xB2]), 0x96);
    EXPECT_EQ(static_cast<unsigned char>(rom[0xBD]), complement(rom));
    // Words are little-endian, so byte 3 is the top byte of the first instruction; 0xEA there
    // means an unconditional branch.
    EXPECT_EQ(static_cast<unsigned char>(rom[3]), 0xEA) << "the first word is an ARM branch";

    // Thirty frames are about half a second, the time the program has to draw its picture.
    romscreen screen = runrom(folder + "/main.gba", 30);
    ASSERT_TRUE(screen.ran);
    ASSERT_EQ(screen.width, 240u);
    ASSERT_EQ(screen.height, 160u);
    // One sample point for each part of the picture, with channels from 0 to 31 as in the
    // console's 15-bit colours.
    struct {
        unsigned x, y, r, g, b;
    } expected[] = {
        {5, 5, 6, 12, 28},     // sky
        {5, 150, 4, 22, 6},    // grass
        {200, 30, 31, 28, 4},  // the sun's middle
        {13, 61, 31, 31, 31},  // top left of the H
        {20, 61, 6, 12, 28},   // between the H's legs
        {13, 100, 6, 12, 28},  // below the text
    };
    for (const auto &e : expected) {
        EXPECT_EQ(screen.red(e.x, e.y), e.r) << e.x << "," << e.y;
        EXPECT_EQ(screen.green(e.x, e.y), e.g) << e.x << "," << e.y;
        EXPECT_EQ(screen.blue(e.x, e.y), e.b) << e.x << "," << e.y;
    }
}

// What the output of a failing step holds between the tool colour and the
// failure report: the compiler's own words, with no colour of their own.
std::string toolwords(const runresult &run, int step) {
    const std::string outputs[3] = {"", "", ""};
    std::string start = shownupto(step, outputs);
    // On a wrong beginning the caller gets this phrase, which then appears in its failure message
    // in place of misleading tool output.
    if (run.output.compare(0, start.size(), start) != 0) {
        return "<the run did not start as expected>";
    }
    // The search starts behind the expected beginning, so an earlier match can't be taken for the
    // report. If no report follows, find returns npos and substr gives everything up to the end.
    std::size_t end = run.output.find(reportsgr, start.size());
    return run.output.substr(start.size(), end - start.size());
}

// The semicolon is missing after the return on the third line, hence "main.c:3:". The message must
// hold no escape character, so the compiler may not add colours of its own.
TEST_F(Rom, SyntaxErrorShowsTheCompilersPlainMessagesThenTheReport) {
    runresult run = quillfen("int main(void)\n{\n    return 0\n}\n");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    std::string words = toolwords(run, 0);
    EXPECT_NE(words.find("main.c:3:"), std::string::npos) << words;
    EXPECT_NE(words.find("error"), std::string::npos) << words;
    EXPECT_EQ(words.find('\x1b'), std::string::npos) << words;
    // A failed build must leave the user's source in place.
    EXPECT_TRUE(fs::exists(folder + "/main.c"));
    std::string tail =
        reportsgr + "Errors were found. The list is above.\n" + reportpausesgr + prompt;
    // Without this check, a shorter output would make the unsigned subtraction below wrap and
    // substr throw.
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
}

// The function is declared but defined nowhere, so the compile step passes and the linker is the
// first to object. Step 1 makes toolwords expect a successful compile before the linker's words.
TEST_F(Rom, UndefinedFunctionCompilesAndFailsToLink) {
    runresult run =
        quillfen("void missing(void);\nint main(void)\n{\n    missing();\n    return 0;\n}\n");
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    std::string words = toolwords(run, 1);
    EXPECT_NE(words.find("undefined reference to `missing'"), std::string::npos) << words;
    EXPECT_EQ(words.find('\x1b'), std::string::npos) << words;
    std::string tail = reportsgr +
                       "There are problems with main.o. Please fix your source code.\n" +
                       reportpausesgr + prompt;
    ASSERT_GE(run.output.size(), tail.size());
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
}

// A program that needs what the startup code and the libraries provide; it
// writes its findings to VRAM, where the test reads them.
const char *const runtimeprogram = R"(
#include <stdlib.h>
#include <string.h>

#define OUT ((volatile unsigned int *)0x06000000)

int initialised = 0x12345678;
int zeroed;
static int constructed;
unsigned int inewram[4] __attribute__((section(".ewram"))) = {0xE1, 0xE2, 0xE3, 0xE4};
volatile int dividend = 1000003;
volatile int divisor = 7;

__attribute__((constructor)) static void construct(void) { constructed = 0xC0DE; }

__attribute__((section(".iwram"), long_call, noinline)) int iniwram(int x) { return x * 3 + 1; }

int main(void) {
    OUT[0] = initialised;
    OUT[1] = zeroed;
    OUT[2] = (unsigned int)&iniwram;
    OUT[3] = iniwram(dividend % 100);
    OUT[4] = dividend / divisor;
    OUT[5] = dividend % divisor;
    char *heap = malloc(1000);
    OUT[6] = (unsigned int)heap;
    if (heap) {
        memset(heap, 0xAB, 1000);
        char copy[16];
        memcpy(copy, heap + 990, 10);
        OUT[7] = (unsigned char)copy[9];
    }
    OUT[8] = constructed;
    OUT[9] = inewram[2];
    OUT[10] = (unsigned int)&inewram[0];
    OUT[11] = 0x600DF00D;
    for (;;) {
    }
}
)";

// Runs the four build commands one at a time, then reads the program's twelve findings out of
// video memory. Each expectation below matches one OUT index of the program.
TEST_F(Rom, RuntimeSetsUpDataCodeHeapAndLibraries) {
    writefile(folder + "/main.c", runtimeprogram);
    // The commands name main.c and main.elf without a path, so the process itself has to be in the
    // folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    EXPECT_EQ(runcommand("C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c"), 0);
    EXPECT_EQ(runcommand("C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o"), 0);
    EXPECT_EQ(runcommand("C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba"), 0);
    EXPECT_EQ(runcommand("C:\\devkitadv\\tools\\gbafix main.gba"), 0);
    // Back out before the emulator run, so the folder is no longer the working directory when
    // TearDown removes it.
    ASSERT_EQ(chdir("/"), 0);

    std::vector<std::uint32_t> addresses;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // Word i lies at 0x06000000 + 4 * i, so the twelfth is at 0x0600002C.
        addresses.push_back(0x06000000u + 4 * i);
    }
    romscreen run = runrom(folder + "/main.gba", 10, addresses);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.words.size(), 12u);
    // The program writes this word last. If it is wrong, the other values may simply not have been
    // written yet.
    EXPECT_EQ(run.words[11], 0x600DF00Du) << "main did not get to its end";
    EXPECT_EQ(run.words[0], 0x12345678u) << "initialised global";
    EXPECT_EQ(run.words[1], 0u) << "zeroed global";
    // Internal work RAM starts at 0x03000000, so the top byte alone tells where the function was
    // placed.
    EXPECT_EQ(run.words[2] >> 24, 0x03u) << ".iwram code lies in IWRAM";
    // The argument is 1000003 % 100 = 3, and the function returns 3 * 3 + 1 = 10.
    EXPECT_EQ(run.words[3], 3u * 3 + 1) << ".iwram code runs";
    // 7 * 142857 = 999999, which leaves the remainder 4. The operands are volatile, so the
    // compiler can't work this out in advance and the division happens at run time.
    EXPECT_EQ(run.words[4], 142857u) << "division";
    EXPECT_EQ(run.words[5], 4u) << "remainder";
    // The heap must lie in the 256 KB of external work RAM, 0x02000000 to 0x0203FFFF. A null
    // pointer from malloc fails the lower bound.
    EXPECT_GE(run.words[6], 0x02000000u) << "malloc";
    EXPECT_LT(run.words[6], 0x02040000u) << "malloc";
    // copy[9] comes from heap byte 999, the last of the block, so this covers the full length of
    // the memset as well as the copy.
    EXPECT_EQ(run.words[7], 0xABu) << "memset and memcpy";
    // The value is set before main, and only survives if the startup code clears zeroed data
    // before it calls constructors.
    EXPECT_EQ(run.words[8], 0xC0DEu) << "static constructor";
    // Index 2 of the four initial values, which shows that the section's contents were copied into
    // RAM.
    EXPECT_EQ(run.words[9], 0xE3u) << ".ewram data";
    EXPECT_EQ(run.words[10] >> 24, 0x02u) << ".ewram data lies in EWRAM";
}

// Without the cross toolchain each wrapper says which packages to install.
// The tool is hidden by mounting /dev/null over it in a mount namespace of
// the test's own, which needs root. Inside a chroot whose / is not a mount
// point the namespace cannot be made private; one that keeps its mounts'
// propagation does, while /usr/bin's mount propagates nowhere.
TEST(Wrappers, MissingCrossToolNamesThePackages) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "hiding the cross toolchain needs root (mounts in a namespace)";
    }
    std::string propagation = "private";
    // A trial run of true in a new namespace shows whether private mounts are possible before
    // anything is hidden.
    if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
        if (std::system("unshare --mount --propagation unchanged true 2>/dev/null") != 0) {
            GTEST_SKIP() << "this system allows no mount namespace here (unshare --mount failed)";
        }
        // With propagation unchanged, a mount made in the namespace stays there only if the mount
        // holding /usr/bin is private. Otherwise the test is skipped, or the tools would vanish
        // for the whole system.
        if (std::system("test \"$(findmnt -n -o PROPAGATION --target /usr/bin)\" = private") != 0) {
            GTEST_SKIP() << "/ is not a mount point here (a chroot?), so unshare cannot make "
                            "the mounts private, and hiding the toolchain would show outside";
        }
        propagation = "unchanged";
    }
    const std::string devkit = QF_DEVKIT;
    // The C library named is the one this release installed with the toolchain.
    std::error_code ec;
    // With the error code, exists returns false instead of throwing, and the choice falls to
    // newlib.
    const std::string clibrary = fs::exists("/usr/arm-none-eabi/include/picolibc.h", ec)
                                     ? "picolibc-arm-none-eabi"
                                     : "libnewlib-arm-none-eabi";
    // Each wrapper beside the tool its message has to name.
    const std::pair<std::string, std::string> tools[] = {
        {devkit + "/bin/gcc", "arm-none-eabi-gcc"},
        {devkit + "/bin/objcopy", "arm-none-eabi-objcopy"},
    };
    std::string folder = makefolder();
    for (const auto &tool : tools) {
        runoptions options;
        options.terminal = false;
        // The shell hides both tools and then becomes the wrapper, whose path arrives as $0, the
        // first argument after the script. Status 99 marks a failed mount, so it can't pass for
        // the wrapper's own failure. The mounts go away with the namespace when the process ends.
        options.args = {"--mount",
                        "--propagation",
                        propagation,
                        "--",
                        "/bin/sh",
                        "-c",
                        "for t in /usr/bin/arm-none-eabi-gcc /usr/bin/arm-none-eabi-objcopy; do "
                        "mount --bind /dev/null $t || exit 99; done; exec \"$0\" -c main.c",
                        tool.first};
        runresult run = runin("/usr/bin/unshare", folder, options);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.status, 99) << "the tool could not be hidden";
        EXPECT_EQ(run.output, "The ARM cross toolchain is not installed: " + tool.second +
                                  " was not found.\nInstall it with: sudo apt-get install "
                                  "gcc-arm-none-eabi binutils-arm-none-eabi " +
                                  clibrary + "\n");
    }
    // This test has no fixture, so it removes its folder itself.
    removefolder(folder);
}

}  // namespace
