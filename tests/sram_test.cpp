// Save data in cartridge SRAM (8-bit bus) written by memcpy, memset, memmove,
// gba.h's helpers and whole structs assigned through a constant address (a
// number, gba.h's SRAM macro, either with an offset), then read back by the
// same ROM booted again with the same save file, as a player's next session.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "rombuild.h"

namespace {

// One program plays both sessions. Without its signature at offset 0 it writes the data and
// reports 1; with it, it reads everything back and reports 2. The signature is saved last, after
// the data it vouches for. RESULTS[0] is cleared at the start and set at the very end, so a run
// that stops halfway can be told from a finished one. The blocks must not overlap: the text fills
// 64 to 75, the large struct 128 to 227.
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

// Has the same two sessions, but moves whole structs by plain assignment, where the compiler
// chooses how to copy. That matters because a word-wide store to the 8-bit bus doesn't save all
// four bytes. The structs fill 0 to 0x0F and 0x40 to 0x7F, so the signature sits beyond them at
// 0x100. Neither struct has padding, so each of its bytes can be compared.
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

// Holds the two sessions of a test. firstboot must come before secondboot, which builds nothing
// and relies on the ROM and the save file left in the folder.
class Sram : public RomTest {
protected:
    // Builds the program and boots it with a save file that does not exist
    // yet, as a player's first session; what it saved.
    std::string firstboot(const char *source) {
        romscreen first = runrom(build(source).rom, 10, wordsfrom(results, 2), save());
        EXPECT_TRUE(first.ran);
        // If the run gave back fewer words, the missing ones become zero, and the checks below
        // fail instead of reading past the end.
        first.words.resize(2);
        EXPECT_EQ(first.words[0], done) << "the first boot did not get to its end";
        EXPECT_EQ(first.words[1], 1u) << "the first boot found a save";
        return readfile(save());
    }
    // The same ROM booted again with that save file: `count` result words.
    std::vector<std::uint32_t> secondboot(int count) {
        romscreen second = runrom(folder + "/main.gba", 10, wordsfrom(results, count), save());
        EXPECT_TRUE(second.ran);
        second.words.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(second.words[0], done) << "the second boot did not get to its end";
        EXPECT_EQ(second.words[1], 2u) << "the second boot did not find the save";
        return second.words;
    }
    std::string save() const { return folder + "/game.sav"; }
};

TEST_F(Sram, SavedStructIsReadBackExactlyOnTheNextBoot) {
    // The save file holds exactly the bytes written.
    std::string sram = firstboot(saver);
    // The last struct ends at 128 + 100 = 228. A shorter file must stop the test here, since the
    // reads below don't check their range.
    ASSERT_GE(sram.size(), 228u);
    // Copies into unsigned bytes, so that values above 0x7F, such as 0xA5, compare equal to the
    // expected ones.
    auto bytes = [&](std::size_t offset, std::size_t count) {
        return std::vector<unsigned char>(sram.begin() + static_cast<long>(offset),
                                          sram.begin() + static_cast<long>(offset + count));
    };
    // Little-endian layout: 12345 is 0x3039, stored as 39 30 00 00; then the name filled with
    // zeros to 8 bytes, then 7 and 3 in two bytes each.
    std::vector<unsigned char> game = {0x39, 0x30, 0, 0, 'Z', 'E', 'L', 'D',
                                       'A',  0,    0, 0, 7,   0,   3,   0};
    EXPECT_EQ(bytes(0, 8), (std::vector<unsigned char>{'Q', 'F', 'S', 'A', 'V', 'E', '1', 0}))
        << "sramsave";
    EXPECT_EQ(bytes(16, 16), game) << "memcpy of a 16-byte struct";
    EXPECT_EQ(bytes(32, 16), std::vector<unsigned char>(16, 0xA5)) << "memset of 16 bytes";
    EXPECT_EQ(bytes(48, 4), (std::vector<unsigned char>{0x39, 0x30, 0, 0})) << "memmove";
    // The explicit length of 12 takes in the terminating zero, which was saved with the 11
    // characters.
    EXPECT_EQ(sram.substr(64, 12), std::string("hello, save", 12)) << "sramsave of a text";
    for (unsigned i = 0; i < 25; ++i) {
        // Within a word the four bytes differ, so a repeated or misplaced byte shows: word 1 is
        // 0x02040608, stored as 08 06 04 02.
        std::uint32_t word = 0x01020304u * (i + 1), saved = 0;
        std::memcpy(&saved, sram.data() + 128 + 4 * i, 4);
        EXPECT_EQ(saved, word) << "word " << i << " of a 100-byte struct";
    }

    const std::vector<std::uint32_t> r = secondboot(16);
    EXPECT_EQ(r[2], 12345u) << "score";
    // The first letter is the lowest byte: 'Z' is 0x5A and 'D' is 0x44. The next word holds the
    // 'A' and three zeros.
    EXPECT_EQ(r[3], 0x444C455Au) << "name: ZELD";
    EXPECT_EQ(r[4], 0x41u) << "name: A";
    // The level is in the low half and the lives in the high half: 7 | 3 << 16.
    EXPECT_EQ(r[5], 0x00030007u) << "level and lives";
    for (int i = 6; i < 10; ++i) {
        EXPECT_EQ(r[i], 0xA5A5A5A5u) << "sramload of the filled bytes, word " << i - 6;
    }
    EXPECT_EQ(r[10], 12345u) << "memmove from SRAM";
    // The length leaves out the terminator, though 12 bytes were saved.
    EXPECT_EQ(r[11], 11u) << "sramlength of \"hello, save\"";
    EXPECT_EQ(r[12], 1u) << "sramcompare of the same text";
    // The texts part at the ninth character, where the saved 'a' is below the 'b' of "hello,
    // sbve", so the result is negative and the program stores 1.
    EXPECT_EQ(r[13], 1u) << "sramcompare of a text that sorts after it";
    EXPECT_EQ(r[14], 0x01020304u) << "100-byte struct read back";
    EXPECT_EQ(r[15], 0x01020304u * 25) << "100-byte struct read back";
}

TEST_F(Sram, StructsAssignedToSramAreReadBackByAssignmentOnTheNextBoot) {
    std::string sram = firstboot(assigner);
    // The bytes of the 16-byte struct at 0, of the 64-byte one at 0x40.
    std::vector<unsigned char> small = {0x44, 0x33, 0x22, 0x11, 'A',  'B',  'C',  'D',
                                        'E',  'F',  'G',  0,    0x66, 0x55, 0x88, 0x77};
    std::vector<unsigned char> big;
    // The program's words make the bytes simply count up: word 0 is 0x03020100, word 1 is
    // 0x07060504, and so on to byte 63. A lost or doubled byte breaks the count.
    for (int i = 0; i < 64; ++i) {
        big.push_back(static_cast<unsigned char>(i));
    }
    // The signature at 0x100 is 8 bytes long and is the last thing saved, so the file must reach
    // 0x108.
    ASSERT_GE(sram.size(), 0x108u);
    EXPECT_EQ(std::vector<unsigned char>(sram.begin(), sram.begin() + 16), small)
        << "the 16-byte struct in the save file";
    EXPECT_EQ(std::vector<unsigned char>(sram.begin() + 0x40, sram.begin() + 0x80), big)
        << "the 64-byte struct in the save file";

    // 22 words: two for the end mark and the session, 4 for the small struct and 16 for the large
    // one.
    const std::vector<std::uint32_t> r = secondboot(22);
    std::vector<unsigned char> read;
    for (int i = 2; i < 22; ++i) {
        for (int b = 0; b < 4; ++b) {
            // Takes each word apart from its lowest byte up, which restores the order in the
            // console's memory: 0x11223344 gives 44 33 22 11 again.
            read.push_back(static_cast<unsigned char>(r[i] >> (8 * b)));
        }
    }
    EXPECT_EQ(std::vector<unsigned char>(read.begin(), read.begin() + 16), small)
        << "the 16-byte struct read back";
    // The first 16 of the 80 bytes were the small struct; the other 64 are the large one.
    EXPECT_EQ(std::vector<unsigned char>(read.begin() + 16, read.end()), big)
        << "the 64-byte struct read back";
}

}  // namespace
