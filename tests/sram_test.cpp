// Save data in cartridge SRAM (8-bit bus) written by memcpy, memset, memmove
// and gba.h's helpers, then read back by the same
// ROM booted again with the same save file, as a player's next session.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "mgbarun.h"
#include "rombuild.h"

namespace {

const std::uint32_t results = 0x0203FF00;

const char *const saver = R"(
#include <gba.h>
#include <string.h>

SAVE_TYPE("SRAM_V113");

#define RESULTS ((volatile unsigned int *)0x0203FF00)

struct save {
    unsigned int score;
    char name[8];
    unsigned short level, lives;
};
struct big {
    unsigned int words[25];
};

static const char signature[8] = "QFSAVE1";
static const char text[] = "hello, save";

int main(void) {
    RESULTS[0] = 0;
    if (sramcompare(0, signature, sizeof signature) != 0) {
        /* The first boot: nothing saved yet. */
        struct save game = {12345, "ZELDA", 7, 3};
        struct big big;
        for (int i = 0; i < 25; i++)
            big.words[i] = 0x01020304u * (unsigned int)(i + 1);
        memcpy((void *)(MEM_SRAM + 16), &game, sizeof game);
        memset((void *)(MEM_SRAM + 32), 0xA5, 16);
        memmove((void *)(MEM_SRAM + 48), &game.score, 4);
        sramsave(64, text, sizeof text);
        memcpy((void *)(MEM_SRAM + 128), &big, sizeof big);
        sramsave(0, signature, sizeof signature);
        RESULTS[1] = 1;
    } else {
        struct save game;
        struct big big;
        unsigned char filled[16];
        unsigned int moved;
        memcpy(&game, (const void *)(MEM_SRAM + 16), sizeof game);
        sramload(32, filled, sizeof filled);
        memmove(&moved, (const void *)(MEM_SRAM + 48), 4);
        memcpy(&big, (const void *)(MEM_SRAM + 128), sizeof big);
        RESULTS[2] = game.score;
        memcpy((void *)&RESULTS[3], game.name, 8);
        RESULTS[5] = game.level | (unsigned int)game.lives << 16;
        memcpy((void *)&RESULTS[6], filled, 16);
        RESULTS[10] = moved;
        RESULTS[11] = sramlength(64);
        RESULTS[12] = sramcompare(64, text, sizeof text) == 0;
        RESULTS[13] = sramcompare(64, "hello, sbve", sizeof text) < 0;
        RESULTS[14] = big.words[0];
        RESULTS[15] = big.words[24];
        RESULTS[1] = 2;
    }
    RESULTS[0] = 0x454E4F44;
    for (;;) {
    }
}
)";

class Sram : public ::testing::Test {
protected:
    void SetUp() override { folder = makefolder(); }
    void TearDown() override { removefolder(folder); }
    std::string folder;
};

TEST_F(Sram, SavedStructIsReadBackExactlyOnTheNextBoot) {
    builtrom rom = buildrom(QF_DEVKIT, folder, saver);
    ASSERT_TRUE(rom.ok) << rom.output;
    EXPECT_EQ(rom.output, "") << "the toolchain said something";
    const std::string save = folder + "/game.sav";

    romscreen first = runrom(rom.rom, 10, wordsfrom(results, 2), save);
    ASSERT_TRUE(first.ran);
    ASSERT_EQ(first.words[0], 0x454E4F44u) << "the first boot did not get to its end";
    ASSERT_EQ(first.words[1], 1u) << "the first boot found a save";

    // The save file holds exactly the bytes written.
    std::string sram = readfile(save);
    ASSERT_GE(sram.size(), 228u);
    auto bytes = [&](std::size_t offset, std::size_t count) {
        return std::vector<unsigned char>(sram.begin() + static_cast<long>(offset),
                                          sram.begin() + static_cast<long>(offset + count));
    };
    std::vector<unsigned char> game = {0x39, 0x30, 0, 0, 'Z', 'E', 'L', 'D',
                                       'A',  0,    0, 0, 7,   0,   3,   0};
    EXPECT_EQ(bytes(0, 8), (std::vector<unsigned char>{'Q', 'F', 'S', 'A', 'V', 'E', '1', 0}))
        << "sramsave";
    EXPECT_EQ(bytes(16, 16), game) << "memcpy of a 16-byte struct";
    EXPECT_EQ(bytes(32, 16), std::vector<unsigned char>(16, 0xA5)) << "memset of 16 bytes";
    EXPECT_EQ(bytes(48, 4), (std::vector<unsigned char>{0x39, 0x30, 0, 0})) << "memmove";
    EXPECT_EQ(sram.substr(64, 12), std::string("hello, save", 12)) << "sramsave of a text";
    for (unsigned i = 0; i < 25; ++i) {
        std::uint32_t word = 0x01020304u * (i + 1), saved = 0;
        std::memcpy(&saved, sram.data() + 128 + 4 * i, 4);
        EXPECT_EQ(saved, word) << "word " << i << " of a 100-byte struct";
    }

    romscreen second = runrom(rom.rom, 10, wordsfrom(results, 16), save);
    ASSERT_TRUE(second.ran);
    const std::vector<std::uint32_t> &r = second.words;
    ASSERT_EQ(r[0], 0x454E4F44u) << "the second boot did not get to its end";
    ASSERT_EQ(r[1], 2u) << "the second boot did not find the save";
    EXPECT_EQ(r[2], 12345u) << "score";
    EXPECT_EQ(r[3], 0x444C455Au) << "name: ZELD";
    EXPECT_EQ(r[4], 0x41u) << "name: A";
    EXPECT_EQ(r[5], 0x00030007u) << "level and lives";
    for (int i = 6; i < 10; ++i) {
        EXPECT_EQ(r[i], 0xA5A5A5A5u) << "sramload of the filled bytes, word " << i - 6;
    }
    EXPECT_EQ(r[10], 12345u) << "memmove from SRAM";
    EXPECT_EQ(r[11], 11u) << "sramlength of \"hello, save\"";
    EXPECT_EQ(r[12], 1u) << "sramcompare of the same text";
    EXPECT_EQ(r[13], 1u) << "sramcompare of a text that sorts after it";
    EXPECT_EQ(r[14], 0x01020304u) << "100-byte struct read back";
    EXPECT_EQ(r[15], 0x01020304u * 25) << "100-byte struct read back";
}

}  // namespace
