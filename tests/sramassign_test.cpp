// Structs assigned whole to and from SRAM through a constant address (a
// number, gba.h's SRAM macro, either with an offset): what the second boot
// of the same ROM with the same save file reads back is what was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "mgbarun.h"
#include "rombuild.h"

namespace {

// Must stay the same address as RESULTS in the ROM source below, so that word n read after a run
// is the program's RESULTS[n]. It lies 256 bytes before the end of the GBA's external work RAM,
// room enough for the 22 words used.
const std::uint32_t results = 0x0203FF00;

// The signature at 0x100 decides which branch runs. It is saved after both structs, so a boot that
// finds it reads them back. RESULTS[0] is cleared at the start and gets its marker at the end,
// RESULTS[1] tells the branch, and words 2 to 5 and 6 to 21 take the structs read back.
const char *const assigner = R"(
#include <gba.h>
#include <string.h>

SAVE_TYPE("SRAM_V113");

#define RESULTS ((volatile unsigned int *)0x0203FF00)

struct small {
    unsigned int score;
    char name[8];
    unsigned short level, lives;
};
struct big {
    unsigned int words[16];
};

static const char signature[8] = "QFSAVE2";

int main(void) {
    struct small game;
    struct big big;
    RESULTS[0] = 0;
    if (sramcompare(0x100, signature, sizeof signature) != 0) {
        /* The first boot: nothing saved yet. */
        struct small first = {0x11223344u, "ABCDEFG", 0x5566, 0x7788};
        for (int i = 0; i < 16; i++)
            big.words[i] = 0x03020100u + 0x04040404u * (unsigned int)i;
        game = first;
        *(struct small *)SRAM = game;
        *(struct big *)(MEM_SRAM + 0x40) = big;
        sramsave(0x100, signature, sizeof signature);
        RESULTS[1] = 1;
    } else {
        game = *(struct small *)SRAM;
        big = *(struct big *)(SRAM + 0x40);
        memcpy((void *)&RESULTS[2], &game, sizeof game);
        memcpy((void *)&RESULTS[6], &big, sizeof big);
        RESULTS[1] = 2;
    }
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
)";

class SramAssign : public ::testing::Test {
protected:
    void SetUp() override { folder = makefolder(); }
    void TearDown() override { removefolder(folder); }
    std::string folder;
};

TEST_F(SramAssign, StructsAssignedToSramAreReadBackByAssignmentOnTheNextBoot) {
    builtrom rom = buildrom(QF_DEVKIT, folder, assigner);
    ASSERT_TRUE(rom.ok) << rom.output;
    EXPECT_EQ(rom.output, "") << "the toolchain said something";
    // Both runs get this one path: the file carries the data from the first boot to the second.
    const std::string save = folder + "/game.sav";

    romscreen first = runrom(rom.rom, 10, wordsfrom(results, 2), save);
    ASSERT_TRUE(first.ran);
    ASSERT_EQ(first.words[0], 0x454E4F44u) << "the first boot did not get to its end";
    ASSERT_EQ(first.words[1], 1u) << "the first boot found a save";

    // The bytes of the 16-byte struct at 0, of the 64-byte one at 0x40.
    std::vector<unsigned char> small = {0x44, 0x33, 0x22, 0x11, 'A',  'B',  'C',  'D',
                                        'E',  'F',  'G',  0,    0x66, 0x55, 0x88, 0x77};
    // words[i] is 0x03020100 + 0x04040404 * i, stored little-endian: words[1] is 0x07060504, bytes
    // 04 05 06 07. So byte n of the struct has the value n.
    std::vector<unsigned char> big;
    for (int i = 0; i < 64; ++i) {
        big.push_back(static_cast<unsigned char>(i));
    }
    std::string sram = readfile(save);
    // 0x100 plus the 8 bytes of the signature; this also keeps the iterator ranges below inside
    // the string.
    ASSERT_GE(sram.size(), 0x108u);
    EXPECT_EQ(std::vector<unsigned char>(sram.begin(), sram.begin() + 16), small)
        << "the 16-byte struct in the save file";
    EXPECT_EQ(std::vector<unsigned char>(sram.begin() + 0x40, sram.begin() + 0x80), big)
        << "the 64-byte struct in the save file";

    // 2 status words, 4 of the small struct and 16 of the big one.
    romscreen second = runrom(rom.rom, 10, wordsfrom(results, 22), save);
    ASSERT_TRUE(second.ran);
    const std::vector<std::uint32_t> &r = second.words;
    ASSERT_EQ(r[0], 0x454E4F44u) << "the second boot did not get to its end";
    ASSERT_EQ(r[1], 2u) << "the second boot did not find the save";
    std::vector<unsigned char> read;
    // Lowest byte first, as the GBA stores a word: 0x11223344 in r[2] gives 44 33 22 11.
    for (int i = 2; i < 22; ++i) {
        for (int b = 0; b < 4; ++b) {
            read.push_back(static_cast<unsigned char>(r[i] >> (8 * b)));
        }
    }
    EXPECT_EQ(std::vector<unsigned char>(read.begin(), read.begin() + 16), small)
        << "the 16-byte struct read back";
    EXPECT_EQ(std::vector<unsigned char>(read.begin() + 16, read.end()), big)
        << "the 64-byte struct read back";
}

}  // namespace
