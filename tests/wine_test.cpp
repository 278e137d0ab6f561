// The Windows programs on their home ground: Quillfen.exe and launcher.exe
// under Wine, with Wine's own cmd.exe and console, against fake toolchain
// programs in C:\devkitadv. What the console shows is compared as a screen:
// rows of text with the attribute of each run of characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "harness.h"
#include "scenarios.h"
#include "screen.h"

namespace fs = std::filesystem;

namespace {

// Every Wine process here runs in the environment that the build wrote.
std::string wineprefixfolder() {
    // Has to come before the getenv, which is meant to see the prefix from that file.
    loadenvironment(QF_WINEENV);
    const char *prefix = std::getenv("WINEPREFIX");
    // A std::string must not be made from a null pointer, so an unset variable becomes an empty
    // string.
    return prefix != nullptr ? prefix : "";
}

// Initialised before main, so the environment is loaded before the first test starts a process.
const std::string prefixfolder = wineprefixfolder();

using rows = std::vector<std::string>;

bool endswith(const std::string &text, const std::string &end) {
    // The size check has to come first: with a shorter text the unsigned subtraction would wrap
    // and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct winerun {
    runresult run;
    std::vector<rows> atprompts;  // the screen at each pause prompt
    std::string title;
};

// Runs a Windows program in a project folder inside the prefix, answering
// each pause prompt once the console shows it.
winerun runwine(const std::string &program, const std::string &folder, runoptions options) {
    winerun result;
    // The callback below keeps references to this screen, to answered and to result; all three
    // outlive the runin call that uses it.
    screen s = makescreen(40, 120);
    std::set<int> answered;
    // Wine takes the program as its first argument and hands it the ones after.
    options.args.insert(options.args.begin(), program);
    // Without a terminal there is no callback: nothing is answered and atprompts stays empty.
    if (options.terminal) {
        options.onoutput = [&](const std::string &raw) {
            feedscreen(s, raw);
            rows shown = showscreen(s);
            if (shown.empty()) {
                answered.clear();  // cleared: prompts may come again on any row
            }
            // Waiting: the cursor stands right after a prompt not yet answered.
            std::string before = beforecursor(s);
            // The prompt may be followed by a blank. On a row of blanks only, find_last_not_of
            // gives npos, npos + 1 is 0, and the whole string is erased.
            before.erase(before.find_last_not_of(' ') + 1);
            // Output comes in pieces, so the same prompt can be seen again before the program
            // reacts. The cursor position is its key: row 12, column 29 gives 12029, unique as
            // long as columns stay below 1000. It is recorded only once the text has matched,
            // since || stops at the first true side.
            if (!endswith(before, "Press any key to continue...") ||
                !answered.insert(s.row * 1000 + s.col).second) {
                return 0;
            }
            // Taken before the answer goes out, because the program may clear the screen as soon
            // as it continues.
            result.atprompts.push_back(shown);
            return 1;
        };
    }
    result.run = runin("/usr/bin/wine", folder, options);
    // Shows where the program hung; the failure itself is left to the caller's check of timedout.
    if (result.run.timedout) {
        for (const std::string &line : showscreen(s)) {
            std::cerr << "|" << line << "|\n";
        }
        std::cerr << "cursor at row " << s.row << ", column " << s.col << "\n";
    }
    result.title = s.title;
    return result;
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        // With an error code a failure here does not throw; the check of the project folder below
        // catches it.
        std::error_code ec;
        fs::create_directories(prefixfolder + "/drive_c/tests", ec);
        // The folder lies inside drive_c so that the Windows programs see it as a folder of drive
        // C.
        project = makefolder(prefixfolder + "/drive_c/tests");
        ASSERT_FALSE(project.empty());
    }
    void TearDown() override { removefolder(project); }
    std::string at(const std::string &name) const { return project + "/" + name; }
    std::string project;
};

// Wine's wording, with no blanks between the dots, unlike the prompt in transcript.h.
const std::string wineprompt = "Press any key to continue...";

const char *const announcements[] = {
    "The ROM source code is being checked. Please wait a moment...",
    "Making an .elf file from the .o file...",
    "Making GBA ROM file from the .elf file...",
};
const char *const successes[] = {
    "No errors were found. In the process, an .O file was created.",
    "ELF Built! \x02",
    "ROM Built! \x02",
};

// The screen from the banner to the command of step `upto`, each step's own
// output (one row, or none) in `outputs`, every earlier step succeeded.
rows shownupto(int upto, const std::string outputs[3]) {
    // Each row starts with the attribute of its text in braces, two hex digits as in a Windows
    // console. Empty rows carry none.
    rows shown = {
        "{6E}Quillfen v1.9c: turns main.c into a GBA ROM with the devkitadv toolchain.",
        "{6E}For this tool to work properly, your GBA Projects must all be organized in folders.",
        "{6E}The source file MUST be named 'main.c.'",
        "",
        "",
        "",
        ""};
    for (int step = 0; step <= upto; ++step) {
        shown.push_back(std::string("{09}") + announcements[step]);
        // A silent tool leaves no row at all, not an empty one: the success line then follows the
        // announcement directly.
        if (!outputs[step].empty()) {
            shown.push_back("{0C}" + outputs[step]);
        }
        // Step `upto` gets no success line here, since it may be the one that failed; shownsuccess
        // adds the last one itself.
        if (step < upto) {
            shown.push_back(std::string("{0A}") + successes[step]);
            shown.push_back("");
        }
    }
    return shown;
}

rows shownsuccess(const std::string outputs[3], const std::string &fixupoutput) {
    rows shown = shownupto(2, outputs);
    shown.push_back(std::string("{0A}") + successes[2]);
    shown.push_back("");
    if (!fixupoutput.empty()) {
        // No colour is set between the last success line and the fix-up, so its output shows in
        // the same 0A.
        shown.push_back("{0A}" + fixupoutput);
    }
    shown.push_back("{5D}" + wineprompt);
    return shown;
}

rows shownfailure(int step, const std::string outputs[3], const std::string &line) {
    rows shown = shownupto(step, outputs);
    shown.push_back("{0B}" + line);
    shown.push_back("{0D}" + wineprompt);
    return shown;
}

const char *const quillfenexe = "C:\\quillfen\\Quillfen.exe";

TEST_F(Wine, SuccessfulRunShowsEveryStepInItsColours) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    writefile(at("fake.cfg"), "compile make=file say=compiler says hello\nfixup say=ROM fixed!\n");
    runoptions options;
    // Neither argument appears in the tools' expected command lines, and the run goes through all
    // its steps: Quillfen's own arguments change nothing.
    options.args = {"--help", "main.c"};
    winerun w = runwine(quillfenexe, project, options);
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 0);
    EXPECT_EQ(w.title, "Quillfen v1.9c");
    const std::string outputs[3] = {"compiler says hello", "", ""};
    ASSERT_EQ(w.atprompts.size(), 1u);
    EXPECT_EQ(w.atprompts[0], shownsuccess(outputs, "ROM fixed!"));

    std::vector<toolstart> starts = toolstarts(project);
    ASSERT_EQ(starts.size(), 4u);
    const char *const expected[4][2] = {{"compile", "-c -O3 -mthumb-interwork main.c"},
                                        {"link", "-marm -mthumb-interwork -o main.elf main.o"},
                                        {"image", "-O binary main.elf main.gba"},
                                        {"fixup", "main.gba"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(starts[i].role, expected[i][0]);
        EXPECT_EQ(starts[i].args, expected[i][1]);
    }
    // Only the link and image steps are held to a gap after the start before them; the fix-up,
    // starts[3], is not.
    for (int step = 1; step < 3; ++step) {
        EXPECT_GE(starts[step].at - starts[step - 1].at, 3000) << "no wait before " << step;
    }
    EXPECT_TRUE(fs::exists(at("main.gba")));
}

class WineFailures : public Wine, public ::testing::WithParamInterface<failurecase> {};

TEST_P(WineFailures, ReportThenPauseThenEnd) {
    const failurecase &c = GetParam();
    if (c.withsource) {
        writefile(at("main.c"), "int main(void) { return 0; }\n");
    }
    writefile(at("fake.cfg"), c.cfg);
    winerun w = runwine(quillfenexe, project, runoptions());
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 1);
    std::string outputs[3] = {"", "", ""};
    // The steps before the failing one stay silent, so their rows are just announcement and
    // success.
    outputs[c.step] = c.toolout;
    ASSERT_EQ(w.atprompts.size(), 1u);
    EXPECT_EQ(w.atprompts[0], shownfailure(c.step, outputs, c.line));
    // No tool may start after the failing one: a failure in step 1, the link, leaves two starts,
    // compile and link.
    EXPECT_EQ(toolstarts(project).size(), static_cast<std::size_t>(c.step + 1));
}

INSTANTIATE_TEST_SUITE_P(EveryReportLine, WineFailures, ::testing::ValuesIn(failurecases),
                         [](const ::testing::TestParamInfo<failurecase> &info) {
                             // The case's name becomes part of the test's name, so it must be
                             // unique and made of characters that GoogleTest allows there.
                             return std::string(info.param.name);
                         });

TEST_F(Wine, FailingFixUpStillEndsWithPauseAndClear) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    writefile(at("fake.cfg"), "fixup status=5 say=gbafix: cannot fix main.gba\n");
    winerun w = runwine(quillfenexe, project, runoptions());
    ASSERT_FALSE(w.run.timedout);
    // The fix-up's status 5 does not reach Quillfen's own exit status, and its message stands
    // where a successful fix-up's would.
    EXPECT_EQ(w.run.status, 0);
    const std::string outputs[3] = {"", "", ""};
    ASSERT_EQ(w.atprompts.size(), 1u);
    EXPECT_EQ(w.atprompts[0], shownsuccess(outputs, "gbafix: cannot fix main.gba"));
}

TEST_F(Wine, StaleBuildProductsAreRemoved) {
    // Names that a careless delete would miss or misread: with a blank, with a leading dash, in
    // capitals or mixed case.
    for (const char *name : {"old.gba", "a b.o", "-rf.o", "UPPER.GBA", "game.Elf", "game.sav",
                             "main.o", "main.elf", "main.gba"}) {
        writefile(at(name), "stale");
    }
    // The extension has to be the last part of the name, so these stay.
    for (const char *name : {"a.sav.bak", "notes.txt", "main.c.orig"}) {
        writefile(at(name), "keep");
    }
    // Files in subfolders stay, and so does a folder whose own name matches *.o.
    fs::create_directory(at("sub"));
    writefile(at("sub/inner.gba"), "keep");
    fs::create_directory(at("x.o"));
    // The failing compile ends the run before anything new is built, so the listing shows what the
    // deletion left.
    writefile(at("fake.cfg"), "compile status=1\n");
    winerun w = runwine(quillfenexe, project, runoptions());
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 1);
    EXPECT_EQ(listing(project),
              (std::set<std::string>{"a.sav.bak", "notes.txt", "main.c.orig", "sub/",
                                     "sub/inner.gba", "x.o/", "fake.cfg", "fake.log"}));
}

TEST_F(Wine, LauncherRunsQuillfenFromTheCurrentFolderThenPauses) {
    fs::copy_file(prefixfolder + "/drive_c/quillfen/Quillfen.exe", at("Quillfen.exe"));
    winerun w = runwine("C:\\quillfen\\launcher.exe", project, runoptions());
    ASSERT_FALSE(w.run.timedout);
    // The launcher ends with 0 although the Quillfen it ran reported a failure.
    EXPECT_EQ(w.run.status, 0);
    const std::string outputs[3] = {"fake compile: main.c: No such file or directory", "", ""};
    rows failed = shownfailure(0, outputs, "The main.c file doesn't exist. Compilation failed.");
    ASSERT_EQ(w.atprompts.size(), 2u) << "two pauses, one after the other";
    EXPECT_EQ(w.atprompts[0], failed);
    // Wine's pause ends no line, so the launcher's prompt follows on the same
    // row, after a blank.
    failed.back() += " " + wineprompt;
    EXPECT_EQ(w.atprompts[1], failed);
}

TEST_F(Wine, LauncherFindsQuillfenOnPath) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    // Wine adds WINEPATH to the PATH that Windows programs see. The project folder holds no
    // Quillfen.exe here, so the launcher can find it only there.
    setenv("WINEPATH", "C:\\quillfen", 1);
    winerun w = runwine("C:\\quillfen\\launcher.exe", project, runoptions());
    // Before the assertions, which leave the test at the first failure and would let the variable
    // reach later tests.
    unsetenv("WINEPATH");
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 0);
    ASSERT_EQ(w.atprompts.size(), 2u);
    const std::string outputs[3] = {"", "", ""};
    EXPECT_EQ(w.atprompts[0], shownsuccess(outputs, ""));
    // The closing clear empties the screen but leaves the colour, so the launcher's prompt stands
    // alone in 5D.
    EXPECT_EQ(w.atprompts[1], rows{"{5D}" + wineprompt}) << "after the closing clear";
}

TEST_F(Wine, LauncherWithoutQuillfenShowsCmdsMessageThenPauses) {
    winerun w = runwine("C:\\quillfen\\launcher.exe", project, runoptions());
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 0);
    ASSERT_EQ(w.atprompts.size(), 1u);
    ASSERT_FALSE(w.atprompts[0].empty());
    // The message is cmd's own, so only the name in it is checked. The prompt is in 07, since no
    // Quillfen ran to set a colour.
    EXPECT_NE(w.atprompts[0][0].find("Quillfen"), std::string::npos) << w.atprompts[0][0];
    EXPECT_EQ(w.atprompts[0].back(), "{07}" + wineprompt);
}

TEST_F(Wine, IntoAPipeTheTextComesWithoutColour) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    runoptions options;
    options.terminal = false;
    // With no terminal nobody answers the pause; it reads the end of /dev/null instead of a key.
    options.input = indevnull;
    winerun w = runwine(quillfenexe, project, options);
    ASSERT_FALSE(w.run.timedout);
    EXPECT_EQ(w.run.status, 0);
    EXPECT_EQ(w.run.output.find('\x1b'), std::string::npos);
    // The face stays the single byte 2 in a pipe.
    for (const char *line : {"For this tool to work properly", "ELF Built! \x02\n",
                             "ROM Built! \x02\n\n", "Press any key to continue"}) {
        EXPECT_NE(w.run.output.find(line), std::string::npos) << line;
    }
}

}  // namespace
