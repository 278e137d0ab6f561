// The runtime's memcpy, memmove and memset: ROMs built through drive C with
// the commands a user's build runs, then run in mGBA, which reports what the
// ROM found in words of EWRAM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"
#include "shell.h"

namespace {

// Built through the command interpreter, as a user's build runs.
class Memory : public RomTest {
protected:
    // Builds main.gba from the source with the commands of Quillfen's steps;
    // `compileextra` goes into the compile command, `linkextra` at the end of
    // the link command.
    bool build(const std::string &source, const std::string &linkextra = "",
               const std::string &compileextra = "") {
        writefile(folder + "/main.c", source);
        if (chdir(folder.c_str()) != 0) {
            return false;
        }
        bool built =
            runcommand(
                ("C:\\devkitadv\\bin\\gcc -c -O3" + compileextra + " -mthumb-interwork main.c")
                    .c_str()) == 0 &&
            runcommand(
                ("C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o" + linkextra)
                    .c_str()) == 0 &&
            runcommand("C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba") == 0 &&
            runcommand("C:\\devkitadv\\tools\\gbafix main.gba >nul") == 0;
        return chdir("/") == 0 && built;
    }

    // Runs the ROM until it writes "DONE", then reads `count` words.
    romscreen run(int maxframes, int count) {
        return runromuntil(folder + "/main.gba", maxframes, results, done,
                           wordsfrom(results, count));
    }
};

const char *const areanames[] = {
    "IWRAM", "EWRAM", "EWRAM (second buffer)", "VRAM (background)", "VRAM (objects)",
    "SRAM",  "ROM"};
const char *const opnames[] = {"memcpy",          "memmove",          "__aeabi_memcpy",
                               "__aeabi_memmove", "__aeabi_memcpy4",  "__aeabi_memmove4",
                               "__aeabi_memcpy8", "__aeabi_memmove8", "memset",
                               "__aeabi_memset",  "__aeabi_memset4",  "__aeabi_memset8",
                               "__aeabi_memclr",  "__aeabi_memclr4",  "__aeabi_memclr8"};
const char *const whatnames[] = {"", "a copied byte differs",
                                 "a byte outside the destination changed",
                                 "the return value differs", "the source changed"};

std::string name(const char *const *names, std::size_t size, std::uint32_t index) {
    return index < size ? names[index] : "#" + std::to_string(static_cast<std::int32_t>(index));
}

// The ROM's report of its first failing case, in words.
std::string firstfailure(const std::vector<std::uint32_t> &w) {
    std::ostringstream text;
    text << std::hex;
    std::string op = w[3] == 100   ? "struct copy"
                     : w[3] == 101 ? "struct clear"
                                   : name(opnames, std::size(opnames), w[3]);
    text << op << " from " << name(areanames, std::size(areanames), w[4]) << " to "
         << name(areanames, std::size(areanames), w[5]) << std::dec << ", source offset "
         << static_cast<std::int32_t>(w[6]) << ", destination offset "
         << static_cast<std::int32_t>(w[7]) << ", length " << w[8] << ": "
         << name(whatnames, std::size(whatnames), w[9]) << " at byte "
         << static_cast<std::int32_t>(w[10]) << " of the destination: 0x" << std::hex << w[11]
         << ", expected 0x" << w[12];
    return text.str();
}

// The ROM's checks compiled as ARM code, as Quillfen compiles, and as Thumb
// code, whose calls reach the routines through the linker's Thumb-to-ARM
// stubs and must come back in Thumb state.
class MemoryCallers : public Memory, public ::testing::WithParamInterface<const char *> {};

TEST_P(MemoryCallers, EveryAlignmentAndLengthInEveryMemoryMatchesAByteLoop) {
    ASSERT_TRUE(build(readfile(QF_MEMORY_ROM), "", GetParam()));
    romscreen screen = run(20000, 13);
    ASSERT_TRUE(screen.ran);
    ASSERT_EQ(screen.words[0], done) << "the ROM did not finish its cases";
    EXPECT_EQ(screen.words[2], 0u) << screen.words[2] << " of " << screen.words[1]
                                   << " cases failed; the first: " << firstfailure(screen.words);
    // The ROM's tables: 7600 copies between areas, 4320 overlapping moves,
    // 430 fills and 6 struct copies and clears.
    EXPECT_EQ(screen.words[1], 12356u) << "cases run";
}

INSTANTIATE_TEST_SUITE_P(Code, MemoryCallers, ::testing::Values("", " -mthumb"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).empty() ? "Arm" : "Thumb";
                         });

// A program that calls none of the routines itself: newlib's own code calls
// them, and the link map shows that they are the runtime's, in IWRAM, and no
// archive member of newlib's was linked for them. bzero and bcopy are
// newlib's and call memset and memmove; in VRAM only the runtime's routines
// keep the byte beside the one they write.
const char *const newlibcalls = R"(
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

#define OUT ((volatile unsigned int *)0x0203FF00)
#define VRAM ((volatile unsigned short *)0x06000000)

int main(void) {
    VRAM[0] = 0x1122;
    VRAM[1] = 0x3344;
    VRAM[2] = 0x5566;
    /* Through pointers: the compiler would put its own byte stores in. */
    void (*volatile zero)(void *, size_t) = bzero;
    void (*volatile move)(const void *, void *, size_t) = bcopy;
    zero((void *)0x06000001, 1);
    move((const void *)0x06000004, (void *)0x06000003, 1);
    OUT[1] = VRAM[0] | VRAM[1] << 16;

    unsigned char *grown = malloc(100);
    void *blocker = malloc(16);
    for (int i = 0; i < 100; ++i) {
        grown[i] = i * 7;
    }
    grown = realloc(grown, 5000);
    int kept = 0;
    for (int i = 0; i < 100; ++i) {
        kept += grown[i] == (unsigned char)(i * 7);
    }
    OUT[2] = blocker != 0 && grown != 0 ? kept : -1;

    static char text[400];
    OUT[3] = snprintf(text, sizeof text, "%s|%250s|", "score 42", "end");
    OUT[4] = text[8] == '|' && text[9] == ' ' && text[258] == 'd' && text[259] == '|';
    OUT[0] = 0x454E4F44;
    for (;;) {
    }
}
)";

TEST_F(Memory, NewlibsOwnCallsReachTheRuntimesRoutines) {
    ASSERT_TRUE(build(newlibcalls, " -Wl,-Map=main.map"));
    std::string map = readfile(folder + "/main.map");
    ASSERT_FALSE(map.empty());
    for (const std::string symbol : {"memcpy", "memmove", "memset"}) {
        EXPECT_EQ(map.find("(" + symbol + ")"), std::string::npos)
            << "an archive member was linked for " << symbol;
        std::regex definition("\\n\\s+0x([0-9a-f]{8})\\s+" + symbol + "\\s*\\n");
        int found = 0;
        for (std::sregex_iterator it(map.begin(), map.end(), definition), end; it != end; ++it) {
            ++found;
            EXPECT_EQ((*it)[1].str().substr(0, 2), "03") << symbol << " at 0x" << (*it)[1];
        }
        EXPECT_EQ(found, 1) << symbol << " in the link map";
    }

    romscreen screen = run(60, 5);
    ASSERT_TRUE(screen.ran);
    ASSERT_EQ(screen.words[0], done);
    EXPECT_EQ(screen.words[1], 0x66440022u) << "bzero and bcopy on single bytes of VRAM";
    EXPECT_EQ(screen.words[2], 100u) << "realloc kept the block's bytes";
    EXPECT_EQ(screen.words[3], 260u) << "snprintf's length";
    EXPECT_EQ(screen.words[4], 1u) << "snprintf's text";
}

// Old programs bring their own memcpy: it links without a clash, and the
// compiler's struct copies call it; memset stays the runtime's.
const char *const ownmemcpy = R"(
#include <stddef.h>
#include <string.h>

#define OUT ((volatile unsigned int *)0x0203FF00)

static int calls;

void *memcpy(void *to, const void *from, size_t n) {
    volatile unsigned char *t = to;
    const volatile unsigned char *f = from;
    ++calls;
    while (n--) {
        *t++ = *f++;
    }
    return to;
}

struct big {
    int words[64];
};
struct big a, b;

int main(void) {
    for (int i = 0; i < 64; ++i) {
        a.words[i] = i;
    }
    b = a;
    void *(*volatile set)(void *, int, size_t) = memset;
    set((void *)0x06000001, 0x7F, 1);
    OUT[1] = calls;
    OUT[2] = b.words[63];
    OUT[3] = *(volatile unsigned short *)0x06000000;
    OUT[0] = 0x454E4F44;
    for (;;) {
    }
}
)";

TEST_F(Memory, AProgramsOwnMemcpyWins) {
    ASSERT_TRUE(build(ownmemcpy));
    romscreen screen = run(60, 4);
    ASSERT_TRUE(screen.ran);
    ASSERT_EQ(screen.words[0], done);
    EXPECT_GE(screen.words[1], 1u) << "calls of the program's memcpy";
    EXPECT_EQ(screen.words[2], 63u) << "the struct copy";
    EXPECT_EQ(screen.words[3], 0x7F00u) << "the runtime's memset on one byte of VRAM";
}

}  // namespace
