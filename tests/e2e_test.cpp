// End-to-end runs of the shipped Quillfen against fake toolchains, under a
// pseudo-terminal and into pipes, with the real 3000 ms waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "harness.h"
#include "scenarios.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

class EndToEnd : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so tests share no project folder.
    // TearDown also runs after a failed ASSERT has left the test body.
    void SetUp() override { p = makeprefix(); }
    void TearDown() override { removefolder(p.root); }
    std::string at(const std::string &name) const { return p.project + "/" + name; }
    prefix p;
};

TEST_F(EndToEnd, SuccessfulRunShowsEveryStepAndWaitsBeforeEachCommand) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    // A line starts with the tool's role. The text after say= runs to the end of the line, spaces
    // included, as the expected output below shows.
    writefile(at("fake.cfg"),
              "compile make=file say=compiler says hello\n"
              "fixup say=ROM fixed!\n");
    runoptions options;
    options.args = {"--help", "C:\\elsewhere", "main.c"};  // arguments change nothing
    runresult run = runin(p.quillfen, p.project, options);

    // A run that was cut short would make the comparisons below meaningless, so the test stops
    // here.
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    // One entry for each announced step: compile, link and image. The fix-up's output is passed
    // separately, since it has no announcement of its own in this list.
    const std::string outputs[3] = {"compiler says hello\n", "", ""};
    EXPECT_EQ(run.output, shownsuccess(outputs, "ROM fixed!\n"));
    EXPECT_EQ(run.prompts, 1);

    std::vector<toolstart> starts = toolstarts(p.project);
    // Must hold before the entries are indexed below. The order of the starts is checked by role.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].role, "compile");
    // None of the arguments given to Quillfen above may turn up in the tools' command lines.
    EXPECT_EQ(starts[0].args, "-c -O3 -mthumb-interwork main.c");
    EXPECT_EQ(starts[1].role, "link");
    EXPECT_EQ(starts[1].args, "-marm -mthumb-interwork -o main.elf main.o");
    EXPECT_EQ(starts[2].role, "image");
    EXPECT_EQ(starts[2].args, "-O binary main.elf main.gba");
    EXPECT_EQ(starts[3].role, "fixup");
    EXPECT_EQ(starts[3].args, "main.gba");
    for (const toolstart &start : starts) {
        EXPECT_EQ(start.extrafds, 0) << start.role << " started with descriptors beyond 0, 1, 2";
    }
    for (int step = 0; step < 3; ++step) {
        long long announced = run.seenat(announcements[step]);
        ASSERT_GT(announced, 0);
        // The wait is 3000 ms. The bound of 2900 leaves 100 ms for the announcement to be noticed
        // later than it was written. Both times must come from the same clock for the difference
        // to mean something.
        EXPECT_GE(starts[step].at - announced, 2900) << roles[step] << " started too early";
    }
    EXPECT_TRUE(fs::exists(at("main.o")));
    EXPECT_TRUE(fs::exists(at("main.elf")));
    EXPECT_TRUE(fs::exists(at("main.gba")));
}

class Failures : public EndToEnd, public ::testing::WithParamInterface<failurecase> {};

TEST_P(Failures, ReportThenPauseThenEnd) {
    const failurecase &c = GetParam();
    // Some cases fail because there is no main.c, so the source is written only on request.
    if (c.withsource) {
        writefile(at("main.c"), "int main(void) { return 0; }\n");
    }
    writefile(at("fake.cfg"), c.cfg);
    runresult run = runin(p.quillfen, p.project, runoptions());

    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    std::string outputs[3] = {"", "", ""};
    // Only the failing step is expected to print. A case without tool output must expect nothing
    // at all, since adding the newline regardless would demand a blank line.
    outputs[c.step] = *c.toolout != '\0' ? std::string(c.toolout) + "\n" : "";
    EXPECT_EQ(run.output, shownfailure(c.step, outputs, c.line));
    EXPECT_EQ(run.prompts, 1);
    std::vector<toolstart> starts = toolstarts(p.project);
    // Steps count from 0, so a failure in step 1, the link, means two starts: compile and link.
    // The size check also guarantees that back() below has an entry.
    ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.step + 1)) << "a later step ran";
    EXPECT_EQ(starts.back().role, roles[c.step]);
}

// GoogleTest builds the test names from what this function returns, so the name fields must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryReportLine, Failures, ::testing::ValuesIn(failurecases),
                         [](const ::testing::TestParamInfo<failurecase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(EndToEnd, SourceThatCannotBeOpenedIsReportedMissing) {
    // A link to nothing: the folder has an entry main.c, but opening it fails. The report must
    // follow from whether the file opens, not from whether the name is listed.
    ASSERT_EQ(symlink("nowhere.c", at("main.c").c_str()), 0);
    writefile(at("fake.cfg"), "compile status=1\n");
    runresult run = runin(p.quillfen, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    const std::string outputs[3] = {"", "", ""};
    EXPECT_EQ(run.output,
              shownfailure(0, outputs, "The main.c file doesn't exist. Compilation failed."));
}

// A compiler that is not there or cannot be started: the interpreter's
// message, status 9009, and the step's failure report.
struct unrunnable {
    const char *name;
    const char *content;  // the file put in gcc's place, nullptr for none
    // Matters only when content is given, as the missing program has no permissions to set.
    bool executable;
    const char *message;  // after "'C:\devkitadv\bin\gcc' " and before the path
    const char *reason;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const unrunnable &u, std::ostream *os) { *os << u.name; }

class Unrunnable : public EndToEnd, public ::testing::WithParamInterface<unrunnable> {};

TEST_P(Unrunnable, IsAFailedStepWithTheInterpretersMessage) {
    const unrunnable &u = GetParam();
    // The Linux place of C:\devkitadv\bin\gcc, the name that the expected message starts with.
    const std::string gcc = p.root + "/share/quillfen/drive_c/devkitadv/bin/gcc";
    // For the Missing case the removal is the whole setup. The other cases then create a new file
    // under the same name.
    fs::remove(gcc);
    if (u.content != nullptr) {
        writefile(gcc, u.content);
        fs::permissions(gcc, u.executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    runresult run = runin(p.quillfen, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    // weakly_canonical also accepts a path whose last part does not exist, which the Missing case
    // needs; canonical would throw there.
    const std::string where = fs::weakly_canonical(gcc).string();
    const std::string outputs[3] = {
        std::string("'C:\\devkitadv\\bin\\gcc' ") + u.message + where + u.reason, "", ""};
    // main.c can be opened here, so the report is the general one about errors and not the one
    // about a missing source, even though the compiler never ran.
    EXPECT_EQ(run.output, shownfailure(0, outputs, "Errors were found. The list is above."));
}

// The literal "\x7f" is kept apart from "ELF" because E is a hexadecimal digit and would otherwise
// be read as part of the escape. The last two cases are executable files that the system refuses
// to start, one for its interpreter and one for its format.
INSTANTIATE_TEST_SUITE_P(
    Compilers, Unrunnable,
    ::testing::Values(unrunnable{"Missing", nullptr, false,
                                 "is not recognized as an internal or external command,\n"
                                 "operable program or batch file (no program at ",
                                 ").\n"},
                      unrunnable{"NotExecutable",
                                 "\x7f"
                                 "ELF",
                                 false, "cannot be run: ", ": Permission denied\n"},
                      unrunnable{"BadInterpreterLine", "#!/nonexistent/interpreter\n", true,
                                 "cannot be run: ", ": No such file or directory\n"},
                      unrunnable{"NoInterpreterLine", "echo not a program\n", true,
                                 "cannot be run: ", ": Exec format error\n"}),
    [](const ::testing::TestParamInfo<unrunnable> &info) { return std::string(info.param.name); });

TEST_F(EndToEnd, FailingFixUpStillEndsWithPauseAndClear) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    writefile(at("fake.cfg"), "fixup status=5 say=gbafix: cannot fix main.gba\n");
    runresult run = runin(p.quillfen, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    // Unlike the first three steps, a fix-up that ends with status 5 does not fail the build: the
    // success screens follow, with the tool's message among them.
    EXPECT_EQ(run.status, 0);
    const std::string outputs[3] = {"", "", ""};
    EXPECT_EQ(run.output, shownsuccess(outputs, "gbafix: cannot fix main.gba\n"));
}

// Stale build products go, whatever their names; nothing else does, and
// nothing outside the project folder.
class StaleFiles : public EndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(StaleFiles, ExactlyTheMatchingEntriesAreGoneBeforeTheBanner) {
    // Without main.c the fake compiler fails by itself, so no configuration file is needed and
    // none appears in the listings below.
    const bool buildsucceeds = GetParam();
    const std::string outside = p.root + "/outside.o";
    writefile(outside, "keep me");
    fs::create_directory(p.root + "/outsidedir");
    writefile(p.root + "/outsidedir/kept.o", "keep me too");
    // The extension counts in either letter case, and the rest of the name may hold a leading
    // dash, blanks, a line break or bytes that are not UTF-8.
    for (const char *name :
         {"old.gba", "a b.o", "-rf.o", "UPPER.GBA", "game.Elf", "game.sav", "main.o", "main.elf",
          "main.gba", "x y .sav", "line\nfeed.o", "\xff\xfe not utf-8.sav", " leading blank.elf"}) {
        writefile(at(name), "stale");
    }
    // Near misses: a longer extension, a matching one that is not last, and a bare "o" without a
    // dot.
    for (const char *name : {"main.gbax", "a.sav.bak", "o", "notes.txt", "main.c.orig"}) {
        writefile(at(name), "keep");
    }
    // A folder stays, with its contents, even when its own name matches.
    fs::create_directory(at("x.o"));
    writefile(at("x.o/inside.o"), "keep");
    fs::create_directory(at("sub"));
    writefile(at("sub/inner.gba"), "keep");
    // Links with matching names are removed themselves, while the file and the folder they point
    // to stay untouched. Neither link is in the kept set below.
    ASSERT_EQ(symlink(outside.c_str(), at("link.o").c_str()), 0);
    ASSERT_EQ(symlink((p.root + "/outsidedir").c_str(), at("dirlink.elf").c_str()), 0);
    if (buildsucceeds) {
        writefile(at("main.c"), "int main(void) { return 0; }\n");
    }

    runoptions options;
    // The folder is listed when this text shows up in the output, so the removal must be complete
    // before the banner and not merely by the end of the run.
    options.snapshotat = "For this tool to work properly";
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, buildsucceeds ? 0 : 1);

    std::set<std::string> kept = {"main.gbax",    "a.sav.bak",   "o",
                                  "notes.txt",    "main.c.orig", "x.o/",
                                  "x.o/inside.o", "sub/",        "sub/inner.gba"};
    if (buildsucceeds) {
        kept.insert("main.c");
    }
    EXPECT_EQ(run.snapshot, kept) << "at the banner";
    std::set<std::string> after = kept;
    // The log is there in both cases, because the compiler is started even when main.c is missing.
    after.insert("fake.log");
    if (buildsucceeds) {
        after.insert({"main.o", "main.elf", "main.gba"});
    }
    EXPECT_EQ(listing(p.project), after);
    EXPECT_EQ(readfile(outside), "keep me");
    EXPECT_EQ(readfile(p.root + "/outsidedir/kept.o"), "keep me too");
    EXPECT_EQ(readfile(at("x.o/inside.o")), "keep");
}

INSTANTIATE_TEST_SUITE_P(SuccessAndFailure, StaleFiles, ::testing::Bool());

// Into a pipe: no escape sequences, the raw 0x02 byte, and pauses that
// return at once when standard input has nothing to give.
struct pipecase {
    const char *name;
    // Whether the output goes to a terminal. The input is chosen separately, so a terminal can be
    // paired with a closed or piped input.
    bool terminal;
    inputmode input;
    bool buildsucceeds;
};

void PrintTo(const pipecase &c, std::ostream *os) { *os << c.name; }

class Streams : public EndToEnd, public ::testing::WithParamInterface<pipecase> {};

TEST_P(Streams, RunEndsWithoutAKey) {
    const pipecase &c = GetParam();
    if (c.buildsucceeds) {
        writefile(at("main.c"), "int main(void) { return 0; }\n");
    }
    runoptions options;
    options.terminal = c.terminal;
    options.input = c.input;
    options.inputdata = "ab";
    // The three waits take about 9 s, so 30 s is ample for a run that ends, and a pause stuck on
    // its input shows up as a timeout.
    options.timeoutms = 30000;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout) << "a pause waited for a key that cannot come";
    EXPECT_EQ(run.status, c.buildsucceeds ? 0 : 1);
    // The prompt is still printed once, although nothing waits for a key.
    EXPECT_EQ(run.prompts, 1);
    if (!c.terminal) {
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
        if (c.buildsucceeds) {
            EXPECT_NE(run.output.find("ELF Built! \x02\n"), std::string::npos);
            EXPECT_NE(run.output.find("ROM Built! \x02\n\nPress any key"), std::string::npos);
        } else {
            // The prompt's line is ended even though no key was read.
            EXPECT_NE(run.output.find("The main.c file doesn't exist. Compilation failed.\n"
                                      "Press any key to continue . . . \n"),
                      std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    NoKeyToBeHad, Streams,
    ::testing::Values(pipecase{"PipeAtEndOfInput", false, indevnull, true},
                      pipecase{"PipeInputClosed", false, inclosed, true},
                      pipecase{"PipeFailureAtEndOfInput", false, indevnull, false},
                      pipecase{"PipeFailureInputClosed", false, inclosed, false},
                      pipecase{"TerminalOutputInputClosed", true, inclosed, true},
                      pipecase{"TerminalOutputInputPipeWithData", true, inpipe, true},
                      pipecase{"TerminalOutputFailureInputPipeWithData", true, inpipe, false},
                      pipecase{"TerminalOutputFailureAtEndOfInput", true, indevnull, false}),
    [](const ::testing::TestParamInfo<pipecase> &info) { return std::string(info.param.name); });

// The face byte of "ELF Built!" and "ROM Built!" in the terminal's character
// set, as the locale names it: the exact text in UTF-8, and elsewhere a
// stand-in, so that nothing the two programs write lies above 0x7F (the
// UTF-8 bytes of U+263B hold 0x9B, which an 8-bit terminal reads as CSI).
struct localecase {
    const char *name;
    const char *locale;  // "": none set
    const char *face;
};

void PrintTo(const localecase &c, std::ostream *os) { *os << c.name; }

class Locales : public EndToEnd, public ::testing::WithParamInterface<localecase> {};

// Runs the launcher rather than Quillfen alone, so the text of both programs and both pauses is
// checked against the locale.
TEST_P(Locales, TextIsInTheTerminalsCharacterSet) {
    const localecase &c = GetParam();
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    runoptions options;
    options.locale = c.locale;
    runresult run = runin(p.launcher, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    const std::string outputs[3] = {"", "", ""};
    std::string shown = shownsuccess(outputs, "") + prompt;
    const std::string utf8face = "\xE2\x98\xBB";
    for (std::size_t at = shown.find(utf8face); at != std::string::npos;
         at = shown.find(utf8face, at)) {
        shown.replace(at, utf8face.size(), c.face);
        // Moves past the replacement before searching again. In the UTF-8 case it equals the text
        // searched for, and searching from the same place would loop forever.
        at += std::string(c.face).size();
    }
    EXPECT_EQ(run.output, shown);
    if (std::string(c.face) == ":)") {
        // Read as unsigned char: where plain char is signed, 0xE2 would be negative and pass the
        // comparison with 0x7F.
        for (unsigned char byte : run.output) {
            ASSERT_LE(byte, 0x7F) << "in: " << run.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FaceByte, Locales,
    ::testing::Values(localecase{"CLocale", "C", ":)"}, localecase{"NoLocale", "", ":)"},
                      // Names the system has no locale data for, as ssh may pass on.
                      localecase{"UnknownUtf8", "xx_XX.UTF-8", "\xE2\x98\xBB"},
                      localecase{"UnknownLatin1", "xx_XX.ISO-8859-1", ":)"}),
    [](const ::testing::TestParamInfo<localecase> &info) { return std::string(info.param.name); });

// The launcher: the whole build run in its window, then its own pause.
TEST_F(EndToEnd, LauncherShowsTheRunThenPauses) {
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    runresult run = runin(p.launcher, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    const std::string outputs[3] = {"", "", ""};
    EXPECT_EQ(run.output, shownsuccess(outputs, "") + prompt);
    // One prompt comes from Quillfen at the end of the build and the other from the launcher.
    EXPECT_EQ(run.prompts, 2);
    std::vector<toolstart> starts = toolstarts(p.project);
    ASSERT_EQ(starts.size(), 4u);
    for (const toolstart &start : starts) {
        // The tools are now started two levels down, so descriptors opened by the launcher must
        // not leak through Quillfen either.
        EXPECT_EQ(start.extrafds, 0) << start.role << " started with descriptors beyond 0, 1, 2";
    }
}

TEST_F(EndToEnd, LauncherAfterAFailedBuildShowsTwoPausesAndExitsZero) {
    runresult run = runin(p.launcher, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    // The same failed build gives status 1 when Quillfen is run directly, but the launcher does
    // not pass that on.
    EXPECT_EQ(run.status, 0);
    const std::string outputs[3] = {"fake compile: main.c: No such file or directory\n", "", ""};
    EXPECT_EQ(
        run.output,
        shownfailure(0, outputs, "The main.c file doesn't exist. Compilation failed.") + prompt);
}

TEST_F(EndToEnd, LauncherFindsQuillfenThroughPath) {
    const std::string elsewhere = p.root + "/elsewhere";
    fs::create_directory(elsewhere);
    // The copy has no Quillfen beside it, which leaves PATH as the way to find one. The first
    // folder listed there does not exist and must be skipped.
    fs::copy_file(p.launcher, elsewhere + "/launcher");
    writefile(at("main.c"), "int main(void) { return 0; }\n");
    runoptions options;
    options.path = "/nonexistent:" + p.root + "/bin:/usr/bin:/bin";
    runresult run = runin(elsewhere + "/launcher", p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    const std::string outputs[3] = {"", "", ""};
    EXPECT_EQ(run.output, shownsuccess(outputs, "") + prompt);
}

// A project folder can hold anything: a program named Quillfen in it is
// never what the launcher starts.
TEST_F(EndToEnd, LauncherNeverRunsAQuillfenFromTheCurrentFolder) {
    fs::remove(p.quillfen);
    // The fake tool stands in for a Quillfen in the project. It writes fake.log when it runs,
    // which the last check uses as evidence.
    fs::copy_file(QF_FAKETOOL, at("Quillfen"));
    fs::permissions(at("Quillfen"), fs::perms::owner_all);
    runoptions options;
    // Both "." and the empty entry after the last colon conventionally mean the current folder, so
    // the launcher has to pass over the two of them.
    options.path = "/usr/bin:/bin:.:";
    runresult run = runin(p.launcher, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    // The message gives the launcher's folder with links resolved, so the expected path is
    // resolved in the same way.
    std::string bin = fs::weakly_canonical(p.root + "/bin").string();
    EXPECT_EQ(run.output,
              "'Quillfen' is not recognized as an internal or external command,\n"
              "operable program or batch file (looked in " +
                  bin + " and the folders of PATH).\n" + prompt);
    EXPECT_FALSE(fs::exists(at("fake.log"))) << "the Quillfen in the project folder ran";
}

}  // namespace
