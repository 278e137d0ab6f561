// The header fix-up tool: what it writes, what it keeps, what it refuses.
// The same cases run against the Linux build and, under Wine, the Windows
// one (see gbafixrun.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gbafixrun.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// Read once, before the tests run. A file that can't be opened gives an empty string, which the
// size assertion in the first test below reports.
const std::string logo = readfile(QF_BOOTLOGO);

// The cast matters where char is signed: the byte 0x96 would otherwise read as -106 and never
// equal the 0x96 that the tests expect.
unsigned char at(const std::string &rom, std::size_t offset) {
    return static_cast<unsigned char>(rom[offset]);
}

// Each test gets a new folder with its own copy of the tool in it. The image is only named here,
// and each test decides what, if anything, lies at that path.
class Gbafix : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makefolder();
        gbafix = placegbafix(folder);
        rom = folder + "/main.gba";
    }
    void TearDown() override {
        // This must come before the removal: a file that forbidwriting made immutable could not be
        // deleted.
        allowwriting(rom);
        removefolder(folder);
    }
    // The tool runs inside the folder, so the tests pass the bare name main.gba and the messages
    // show that name too.
    runresult fix(std::vector<std::string> args, bool unprivileged = false) {
        return rungbafix(gbafix, folder, args, unprivileged);
    }
    std::string folder;
    std::string gbafix;
    std::string rom;
};

TEST_F(Gbafix, BlankHeaderGetsLogoFixedValueAndCheck) {
    ASSERT_EQ(logo.size(), 156u);
    // 0xC0 is 192 bytes, the whole header. The text added after it shows whether the tool leaves
    // the program alone.
    std::string image(0xC0, '\0');
    image += "program code follows";
    writefile(rom, image);
    runresult run = fix({"main.gba"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    std::string fixed = readfile(rom);
    ASSERT_EQ(fixed.size(), image.size());
    EXPECT_EQ(fixed.substr(0x04, 156), logo);
    EXPECT_EQ(at(fixed, 0xB2), 0x96);
    // Only the fixed value counts here: 0 - 0x96 - 0x19 is -0xAF, which is 0x51 in 8 bits.
    EXPECT_EQ(at(fixed, 0xBD), 0x51) << "complement with every other field zero";
    EXPECT_EQ(fixed.substr(0, 4), image.substr(0, 4));
    EXPECT_EQ(fixed.substr(0xA0, 0x12), std::string(0x12, '\0'));
    EXPECT_EQ(fixed.substr(0xB3, 10), std::string(10, '\0'));
    EXPECT_EQ(fixed.substr(0xBE), image.substr(0xBE));
}

TEST_F(Gbafix, FieldsAreKeptReservedBytesZeroedCheckRecomputed) {
    std::string image(0xC0, '\xFF');  // a wrong logo and garbage everywhere
    // The length is given because the literal holds zero bytes, which would end it early.
    image.replace(0, 4, "\x2E\x00\x00\xEA", 4);
    image.replace(0xA0, 12, "HELLOWORLD12");
    image.replace(0xAC, 4, "AHEE");
    image.replace(0xB0, 2, "01");
    // These bytes get values of their own, while 0xB5 to 0xBB and 0xBE to 0xBF stay 0xFF and so
    // prove that the tool zeroes them.
    image[0xB3] = '\x00';
    image[0xB4] = '\x00';
    image[0xBC] = '\x02';
    image += std::string(100, '\x5A');
    writefile(rom, image);
    runresult run = fix({"main.gba"});
    EXPECT_EQ(run.status, 0) << run.output;

    std::string fixed = readfile(rom);
    ASSERT_EQ(fixed.size(), image.size());
    EXPECT_EQ(fixed.substr(0, 4), image.substr(0, 4)) << "entry branch";
    EXPECT_EQ(fixed.substr(0x04, 156), logo);
    EXPECT_EQ(fixed.substr(0xA0, 18), std::string("HELLOWORLD12AHEE01"));
    EXPECT_EQ(at(fixed, 0xB2), 0x96);
    EXPECT_EQ(fixed.substr(0xB3, 2), std::string(2, '\0'));
    EXPECT_EQ(fixed.substr(0xB5, 7), std::string(7, '\0')) << "reserved";
    EXPECT_EQ(at(fixed, 0xBC), 0x02) << "version";
    EXPECT_EQ(fixed.substr(0xBE, 2), std::string(2, '\0')) << "reserved";
    EXPECT_EQ(fixed.substr(0xC0), image.substr(0xC0));
    // Worked out by hand: 0 - the bytes 0xA0..0xBC - 0x19, as 8 bits.
    EXPECT_EQ(at(fixed, 0xBD), 0x7C) << "complement of the kept fields";
}

TEST_F(Gbafix, OptionsSetFieldsAndPadToAPowerOfTwo) {
    writefile(rom, std::string(300, '\0'));
    // Covers both ways to give a value: joined to its letter, as in -tNEWTITLE, and as a separate
    // word, as in -c ABCD.
    runresult run = fix({"-tNEWTITLE", "-c", "ABCD", "-mZZ", "-r3", "-p", "main.gba"});
    EXPECT_EQ(run.status, 0) << run.output;
    std::string fixed = readfile(rom);
    // 300 bytes grow to the next power of two, 512, so 212 bytes of 0xFF follow the old end.
    ASSERT_EQ(fixed.size(), 512u);
    // A title shorter than 12 characters is filled up with zeros. The explicit length keeps those
    // zeros in the expected string.
    EXPECT_EQ(fixed.substr(0xA0, 12), std::string("NEWTITLE\0\0\0\0", 12));
    EXPECT_EQ(fixed.substr(0xAC, 6), "ABCDZZ");
    EXPECT_EQ(at(fixed, 0xBC), 3);
    EXPECT_EQ(fixed.substr(300), std::string(212, '\xFF'));
    EXPECT_EQ(at(fixed, 0xBD), 0x24) << "complement of the fields as the options set them";
}

// One row of the refusal table. The size doubles as the kind of target, so negative values never
// reach the code that builds the file's content.
struct badfile {
    const char *name;
    int size;           // -1: no file; -2: a folder
    bool readonly;      // and the tool runs without the rights of root
    const char *words;  // part of the message
};

// GoogleTest finds this by its name and shows the case's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const badfile &b, std::ostream *os) { *os << b.name; }

// Gbafix already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class GbafixRefuses : public Gbafix, public ::testing::WithParamInterface<badfile> {};

TEST_P(GbafixRefuses, WithAMessageAndTheFileUnchanged) {
    const badfile &b = GetParam();
    std::string before;
    if (b.size == -2) {
        fs::create_directory(rom);
    } else if (b.size >= 0) {
        // A fill that is neither 0x00 nor 0xFF makes a written fixed value, zeroed field or
        // padding visible in the comparison at the end.
        before = std::string(static_cast<std::size_t>(b.size), '\x11');
        writefile(rom, before);
        if (b.readonly && !forbidwriting(rom)) {
            GTEST_SKIP() << "the file cannot be made one that the tool cannot write";
        }
    }
    // Taken after the target is in place and just before the run, so a temporary file left behind
    // by the tool shows as a difference.
    std::set<std::string> entries = listing(folder);
    runresult run = fix({"main.gba"}, b.readonly);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("gbafix: main.gba: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(b.words), std::string::npos) << run.output;
    EXPECT_EQ(listing(folder), entries) << "no file made, none removed";
    if (b.size >= 0) {
        EXPECT_EQ(readfile(rom), before);
    }
}

// The header takes 192 bytes, so 191 is the largest size that is still too short. The folder case
// asks only for the file's name and so accepts any reason in the message.
INSTANTIATE_TEST_SUITE_P(BadFiles, GbafixRefuses,
                         ::testing::Values(badfile{"Missing", -1, false, "No such file"},
                                           badfile{"Empty", 0, false, "too short"},
                                           badfile{"OneByteShort", 191, false, "too short"},
                                           badfile{"Folder", -2, false, "main.gba"},
                                           badfile{"ReadOnly", 4096, true, "Permission denied"}),
                         [](const ::testing::TestParamInfo<badfile> &info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters and digits.
                             return std::string(info.param.name);
                         });

TEST_F(Gbafix, BadUsageIsRefused) {
    // The image is long enough to be fixed, so a refusal must come from the arguments.
    writefile(rom, std::string(0xC0, '\0'));
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{},
                                               {"-x", "main.gba"},
                                               {"-r", "300", "main.gba"},
                                               {"main.gba", "other.gba"},
                                               {"-t"}}) {
        runresult run = fix(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find("Usage: gbafix"), std::string::npos);
    }
    // Even one successful run would have put 0x96 and the logo into this zeroed header, so
    // equality shows that none of the runs wrote to it.
    EXPECT_EQ(readfile(rom), std::string(0xC0, '\0'));
}

}  // namespace
