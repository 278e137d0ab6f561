// The pure parts of the interpreter and console stand-ins.
#include "standin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "searchfolders.h"

namespace {

// Checks functions that turn one string or number into another, mostly by table: a test loops over
// rows of input and expected result and streams the input into the failure message, so the bad row
// can be told from the rest. The checks are EXPECTs, which let the loop go on after a failure.
// Splitting command text comes first, then drive paths, search folders and wildcards, and last the
// colours and characters sent to a terminal. The tests share no state, so a row can be added
// without regard to order.
struct splitcase {
    const char *text;
    std::vector<std::string> words;
    bool tonul;
    // When true, words and tonul are not compared, so what such a row lists for them has no
    // effect.
    bool error;
};

// Backslashes are special only before a quote, so Windows paths pass unchanged: two and a quote
// give one backslash and open the quotes, while one and a quote give a literal quote. Quoted text
// joins what it touches (b"c d"e is the one word "bc de"), a doubled quote inside quotes stands
// for one, and an unclosed quote runs to the end.
TEST(SplitText, WordsQuotesAndRedirection) {
    // A single > to nul, in either letter case, is the one redirection accepted, and it leaves no
    // word behind. Inside quotes > is ordinary text.
    const splitcase cases[] = {
        {"del *.gba>nul", {"del", "*.gba"}, true, false},
        {"del *.o >NUL", {"del", "*.o"}, true, false},
        {"CLS", {"CLS"}, false, false},
        {"", {}, false, false},
        {"   \t ", {}, false, false},
        {"Quillfen (C)", {"Quillfen", "(C)"}, false, false},
        {"C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c",
         {"C:\\devkitadv\\bin\\gcc", "-c", "-O3", "-mthumb-interwork", "main.c"},
         false,
         false},
        {"a  \"b c\"\td", {"a", "b c", "d"}, false, false},
        {"a \"\" b", {"a", "", "b"}, false, false},
        {"a b\"c d\"e", {"a", "bc de"}, false, false},
        {"a \\\"b", {"a", "\"b"}, false, false},
        {"a \\\\\"b c\"", {"a", "\\b c"}, false, false},
        {"a \\\\b\\", {"a", "\\\\b\\"}, false, false},
        {"a \"x\"\"y\"", {"a", "x\"y"}, false, false},
        {"a \"b>c\"", {"a", "b>c"}, false, false},
        {"a \"unclosed b", {"a", "unclosed b"}, false, false},
        {"a>file.txt", {"a"}, false, true},
        {"a>nul>nul", {"a"}, false, true},
        {"a>>nul", {}, false, true},
        {"a>", {"a"}, false, true},
        {"a | b", {}, false, true},
        {"a & b", {}, false, true},
        {"a < b", {}, false, true},
    };
    for (const splitcase &c : cases) {
        splitcommand got = splittext(c.text);
        EXPECT_EQ(!got.error.empty(), c.error) << c.text;
        if (!c.error) {
            EXPECT_EQ(got.words, c.words) << c.text;
            EXPECT_EQ(got.tonul, c.tonul) << c.text;
        }
    }
}

TEST(DrivePaths, ClassifiedAndMappedBelowTheRoot) {
    EXPECT_EQ(classifyname("gcc"), barename);
    EXPECT_EQ(classifyname("Quillfen"), barename);
    EXPECT_EQ(classifyname("C:\\devkitadv\\bin\\gcc"), driveroot);
    EXPECT_EQ(classifyname("c:/devkitadv/bin/gcc"), driveroot);
    EXPECT_EQ(classifyname("\\devkitadv\\bin\\gcc"), driveroot);
    EXPECT_EQ(classifyname("/usr/bin/true"), driveroot);
    EXPECT_EQ(classifyname("D:\\tools\\gcc"), otherdrive);
    EXPECT_EQ(classifyname("sub\\tool"), relativename);
    EXPECT_EQ(classifyname(".\\tool"), relativename);

    const std::string root = "/opt/q/share/quillfen/drive_c";
    // The second column is what follows the root. A ".." at the top is dropped, so no row climbs
    // out: in C:\devkitadv\..\..\..\bin\sh the first ".." removes devkitadv, the other two do
    // nothing, and /bin/sh is left.
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\devkitadv\\bin\\gcc", "/devkitadv/bin/gcc"},
        {"c:\\devkitadv\\tools\\gbafix", "/devkitadv/tools/gbafix"},
        {"C:/devkitadv//bin/./objcopy", "/devkitadv/bin/objcopy"},
        {"C:\\..\\..\\etc\\passwd", "/etc/passwd"},
        {"C:\\devkitadv\\..\\..\\..\\bin\\sh", "/bin/sh"},
        {"C:\\a\\b\\..\\c", "/a/c"},
        {"C:", ""},
        {"C:\\", ""},
        {"C:devkitadv\\bin\\gcc", "/devkitadv/bin/gcc"},
        {"\\devkitadv\\bin\\gcc", "/devkitadv/bin/gcc"},
        {"/usr/bin/true", "/usr/bin/true"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(mapdrivepath(root, c.first), root + c.second) << c.first;
    }
    // A relative name gets no root in front; just its separators change.
    EXPECT_EQ(maprelativepath("sub\\dir/tool"), "sub/dir/tool");
}

// Relative and empty entries are dropped, since a shell would take an empty one as the current
// folder. The rest keep their order, which decides which tool is found first.
TEST(SearchFolders, OnlyAbsoluteFoldersOfPath) {
    EXPECT_EQ(searchfolders("/usr/bin:/bin"), (std::vector<std::string>{"/usr/bin", "/bin"}));
    EXPECT_EQ(searchfolders(":.:/opt/x::bin:./y:/z:"), (std::vector<std::string>{"/opt/x", "/z"}));
    EXPECT_EQ(searchfolders(""), std::vector<std::string>{});
}

TEST(NameMatches, WildcardsIgnoringLetterCase) {
    const struct {
        const char *pattern;
        const char *name;
        bool matches;
    } cases[] = {
        {"*.o", "main.o", true},
        {"*.o", "MAIN.O", true},
        {"*.o", "a b.o", true},
        {"*.o", "-rf.o", true},
        {"*.o", ".o", true},
        {"*.o", "main.obj", false},
        {"*.o", "main.o.bak", false},
        {"*.o", "o", false},
        {"*.gba", "main.gbax", false},
        {"*.gba", "x.gba.gba", true},
        {"*.sav", "a.sav.bak", false},
        {"*.sav", "Game.SaV", true},
        {"*.elf", "line\nfeed.elf", true},
        {"*.elf", "\xff\xfe.elf", true},
        {"?.o", "a.o", true},
        {"?.o", "ab.o", false},
        {"*", "anything", true},
        {"*a*b*c", "xxaxxbxxc", true},
        {"*a*b*c", "xxaxxcxxb", false},
        {"main.c", "MAIN.C", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(namematches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

// The low four bits are the text colour and the next four the background. Windows has blue as 1
// and red as 4, SGR the reverse, so 0x09 (bright blue) becomes 94 and 0x0C (bright red) 91.
TEST(Console, EveryPaletteAttributeHasItsSgrSequence) {
    const std::pair<unsigned short, const char *> palette[] = {
        {0x6E, "\x1b[0;93;43m"}, {0x09, "\x1b[0;94;40m"}, {0x0C, "\x1b[0;91;40m"},
        {0x0A, "\x1b[0;92;40m"}, {0x0B, "\x1b[0;96;40m"}, {0x0D, "\x1b[0;95;40m"},
        {0x5D, "\x1b[0;95;45m"},
    };
    for (const auto &entry : palette) {
        EXPECT_EQ(sgrsequence(entry.first), entry.second) << std::hex << entry.first;
    }
    EXPECT_EQ(sgrsequence(0x07), "\x1b[0;37;40m");
    // A bright background takes the 100 range: F gives 107, and text colour 0 gives 30.
    EXPECT_EQ(sgrsequence(0xF0), "\x1b[0;30;107m");
}

// The byte 0x02 in the terminal's character set, from the locale's name:
// U+263B where the set has it, else a stand-in with no byte above 0x7F
// (U+263B's UTF-8 bytes hold 0x9B, which an 8-bit terminal takes for CSI).
TEST(Console, FaceByteShowsInTheTerminalsCharacterSet) {
    const std::pair<const char *, const char *> locales[] = {
        {"C.UTF-8", "\xE2\x98\xBB"},
        {"en_GB.utf8", "\xE2\x98\xBB"},
        {"sr_RS.UTF-8@latin", "\xE2\x98\xBB"},
        {"zh_CN.GB18030", "\x81\x37\xA8\x33"},
        {"C", ":)"},
        {"POSIX", ":)"},
        {"", ":)"},
        {"de_DE.ISO-8859-15@euro", ":)"},
        {"ru_RU.KOI8-R", ":)"},
        {"ja_JP.EUC-JP", ":)"},
    };
    for (const auto &locale : locales) {
        EXPECT_EQ(terminalface(localecodeset(locale.first)), locale.second) << locale.first;
    }
    // As the C library names the sets of its locales.
    EXPECT_EQ(terminalface("ANSI_X3.4-1968"), ":)");
    EXPECT_EQ(terminalface("ISO-8859-1"), ":)");
    EXPECT_EQ(terminalface("UTF-8"), "\xE2\x98\xBB");

    EXPECT_EQ(terminaltext("ELF Built! \x02", "\xE2\x98\xBB"), "ELF Built! \xE2\x98\xBB");
    // Each 0x02 is replaced, and the text may grow.
    EXPECT_EQ(terminaltext("\x02\x02", ":)"), ":):)");
    EXPECT_EQ(terminaltext("plain", ":)"), "plain");
}

// Names in messages on a terminal: never a control code of its set. "\304\233"
// is U+011B in UTF-8, and 0x9B (octal 233) is CSI to an 8-bit terminal.
TEST(Console, NamesShowInTheTerminalsCharacterSet) {
    const struct {
        const char *name;
        const char *codeset;
        const char *shown;
    } cases[] = {
        {"hr\304\233ch.o", "UTF-8", "hr\304\233ch.o"},
        {"hr\304\233ch.o", "ISO-8859-2", "hr\304?ch.o"},
        {"hr\304\233ch.o", "ANSI_X3.4-1968", "hr??ch.o"},
        {"hr\304\233ch.o", "", "hr??ch.o"},
        {"a\033[2Jb\tc\177", "UTF-8", "a?[2Jb?c?"},
        {"c1\302\233x", "UTF-8", "c1?x"},
        {"nbsp\302\240x", "UTF-8", "nbsp\302\240x"},
        {"bad\377\304", "UTF-8", "bad??"},
        {"over\300\257", "UTF-8", "over??"},
        {"face\342\230\273", "utf8", "face\342\230\273"},
        {"\244\242", "EUC-JP", "\244\242"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(terminalname(c.name, c.codeset), c.shown) << c.name << " in " << c.codeset;
    }
}

}  // namespace
