// Faults and bad input: a user's folder, terminal and processes are left as
// they should be, and nothing hangs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "harness.h"
#include "transcript.h"

namespace fs = std::filesystem;

namespace {

const std::string source = "int main(void) { return 0; }\n";
// One text for each step, the compiler's at index 0, for runs whose steps print nothing.
const std::string noout[3] = {"", "", ""};

// Each test gets a prefix of its own from SetUp, and TearDown removes it even when an ASSERT has
// cut the test short. Names given to at() are relative to the project folder.
class Faults : public ::testing::Test {
protected:
    void SetUp() override { p = makeprefix(); }
    void TearDown() override { removefolder(p.root); }
    std::string at(const std::string &name) const { return p.project + "/" + name; }
    // Lets the unprivileged user of asnobody runs work in the project folder.
    void givefolderaway() {
        // Only root may change a file's owner, so for an ordinary user this does nothing. The
        // method has to return void, because ASSERT_EQ leaves it with a plain return.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(p.project.c_str(), 65534, 65534), 0);
        }
    }
    prefix p;
};

// A failed step's input file that is there but is no regular file that can
// be read: reported as missing, and never waited on.
struct probecase {
    const char *name;
    int step;          // whose input it is: 0 main.c, 1 main.o, 2 main.elf
    const char *kind;  // folder, fifo, dangling, unreadable
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const probecase &c, std::ostream *os) { *os << c.name; }

// Test comes in through Faults alone. WithParamInterface adds only GetParam, so the fixture can be
// shared by plain and parameterized tests.
class Probes : public Faults, public ::testing::WithParamInterface<probecase> {};

// The step under test is made to fail by its line in fake.cfg, and with such a line the fake tool
// never opens its input. A run that hangs therefore hangs in Quillfen's own check of the file.
TEST_P(Probes, OddInputFileIsReportedMissingWithoutWaiting) {
    const probecase &c = GetParam();
    // The tools run as the other user and must create fake.log and their outputs here, which takes
    // write permission on the folder.
    givefolderaway();
    std::string cfg;
    if (c.step == 0) {
        // main.c is the user's: made here, as the user would have it.
        std::string kind = c.kind;
        std::string mainc = at("main.c");
        if (kind == "folder") {
            fs::create_directory(mainc);
        } else if (kind == "fifo") {
            // Opening a fifo for reading blocks until something opens it for writing, and nothing
            // here does.
            ASSERT_EQ(mkfifo(mainc.c_str(), 0644), 0);
        } else if (kind == "dangling") {
            ASSERT_EQ(symlink("nowhere.c", mainc.c_str()), 0);
        } else {
            // The text has to be written first: with all permissions gone, the file could no
            // longer be opened for it.
            writefile(mainc, source);
            fs::permissions(mainc, fs::perms::none);
        }
        cfg = "compile status=1\n";
    } else if (c.step == 1) {
        writefile(at("main.c"), source);
        // For ObjectFifo this gives "compile make=fifo" and "link status=1": the compiler leaves
        // main.o as a fifo and exits with 0, then the linker exits with 1 without touching it.
        cfg = std::string("compile make=") + c.kind + "\nlink status=1\n";
    } else {
        writefile(at("main.c"), source);
        // The compiler has no line here, so it works as usual, reads main.c and leaves a regular
        // main.o for the linker.
        cfg = std::string("link make=") + c.kind + "\nimage status=1\n";
    }
    writefile(at("fake.cfg"), cfg);
    runoptions options;
    // Root can read a file whatever its permission bits say, so the unreadable cases need an
    // ordinary user.
    options.asnobody = true;
    options.timeoutms = 30000;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout) << "the probe waited";
    EXPECT_EQ(run.status, 1);
    const char *const missing[3] = {
        "The main.c file doesn't exist. Compilation failed.",
        "The main.o file doesn't exist. Failed to make the main.elf file.",
        "The main.elf file doesn't exist. Failed to make the main.elf file.",
    };
    // The fake tools print nothing in these cases, so the whole transcript is the report itself.
    EXPECT_EQ(run.output, shownfailure(c.step, noout, missing[c.step]));
}

// Three steps with four kinds each, twelve cases. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, Probes,
    ::testing::Values(
        probecase{"SourceFolder", 0, "folder"}, probecase{"SourceFifo", 0, "fifo"},
        probecase{"SourceDangling", 0, "dangling"}, probecase{"SourceUnreadable", 0, "unreadable"},
        probecase{"ObjectFolder", 1, "folder"}, probecase{"ObjectFifo", 1, "fifo"},
        probecase{"ObjectDangling", 1, "dangling"}, probecase{"ObjectUnreadable", 1, "unreadable"},
        probecase{"ElfFolder", 2, "folder"}, probecase{"ElfFifo", 2, "fifo"},
        probecase{"ElfDangling", 2, "dangling"}, probecase{"ElfUnreadable", 2, "unreadable"}),
    [](const ::testing::TestParamInfo<probecase> &info) { return std::string(info.param.name); });

TEST_F(Faults, TenThousandStaleObjectsAreAllRemoved) {
    // Without a line in fake.cfg the fake compiler looks for its input, and this is its complaint.
    const std::string missingsource[3] = {"fake compile: main.c: No such file or directory\n", "",
                                          ""};
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        // Gives stale00000.o to stale09999.o, 12 characters and the terminator, well within the
        // buffer.
        std::snprintf(name, sizeof name, "stale%05d.o", i);
        writefile(at(name), "");
    }
    runresult run = runin(p.quillfen, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              shownfailure(0, missingsource, "The main.c file doesn't exist. Compilation failed."));
    // With no main.c the compiler makes no main.o, so an object file found here could only be a
    // stale one.
    EXPECT_EQ(listing(p.project), (std::set<std::string>{"fake.log"}));
}

TEST_F(Faults, ReadOnlyProjectFolderKeepsItsFilesAndFailsTheCompile) {
    writefile(at("main.c"), source);
    writefile(at("stale.o"), "stale");
    writefile(at("old.gba"), "stale");
    // Set after the files are written, as nothing can be created afterwards. Removing a file takes
    // write permission on its folder, not on the file, so this is what protects stale.o and
    // old.gba. The bits for others let the second user enter and read.
    fs::permissions(p.project, fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    runoptions options;
    options.asnobody = true;  // root would write anyway
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readfile(at("stale.o")), "stale");
    EXPECT_EQ(readfile(at("old.gba")), "stale");
    EXPECT_EQ(readfile(at("main.c")), source);
    // The interpreter says what it could not remove, before the screen is cleared.
    std::size_t title = run.output.find(titleosc);
    ASSERT_NE(title, std::string::npos);
    // The two messages are looked for one by one, so the order in which the files are tried does
    // not matter.
    std::string before = run.output.substr(0, title);
    EXPECT_NE(before.find("del: cannot remove stale.o: Permission denied\n"), std::string::npos);
    EXPECT_NE(before.find("del: cannot remove old.gba: Permission denied\n"), std::string::npos);
    // The compiler can read main.c but cannot create main.o, so the report speaks of errors and
    // not of a missing source file.
    const std::string outputs[3] = {"fake compile: cannot write main.o\n", "", ""};
    EXPECT_EQ(run.output.substr(title),
              shownfailure(0, outputs, "Errors were found. The list is above."));
}

TEST_F(Faults, ProjectFolderReachedThroughASymbolicLink) {
    writefile(at("main.c"), source);
    writefile(at("stale.o"), "stale");
    const std::string link = p.root + "/linked";
    ASSERT_EQ(symlink(p.project.c_str(), link.c_str()), 0);
    runresult run = runin(p.quillfen, link, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, shownsuccess(noout, ""));
    EXPECT_TRUE(fs::is_symlink(link));
    // The exact set also shows that stale.o was removed through the link.
    EXPECT_EQ(listing(p.project),
              (std::set<std::string>{"main.c", "main.o", "main.elf", "main.gba", "fake.log"}));
}

// Standard streams that are files, closed or full: the run goes through
// with the status it would have had.
struct streamcase {
    const char *name;
    std::string outputpath;  // relative to the prefix, or absolute
    bool closeoutput;
    bool closeerror;
};

void PrintTo(const streamcase &c, std::ostream *os) { *os << c.name; }

class Streams : public Faults, public ::testing::WithParamInterface<streamcase> {};

TEST_P(Streams, RunGoesThroughWithItsStatus) {
    const streamcase &c = GetParam();
    writefile(at("main.c"), source);
    // The line replaces the tool's normal work, so make=file is needed for the linker to find
    // main.o. The say word must come last, as it takes the rest of the line.
    writefile(at("fake.cfg"), "compile make=file say=from the compiler\n");
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.closeoutput = c.closeoutput;
    options.closeerror = c.closeerror;
    std::string output = c.outputpath;
    // "out.txt" lands beside the project folder and not in it, "/dev/full" stays as it is, and an
    // empty path stays empty for the closed streams.
    if (!output.empty() && output[0] != '/') {
        output = p.root + "/" + output;
    }
    options.outputpath = output;
    options.timeoutms = 30000;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    // Compile, link, image and fixup: a run that gave up when its output could not be written
    // would show fewer starts.
    EXPECT_EQ(toolstarts(p.project).size(), 4u);
    // Only this case leaves text that can be read back; writes to /dev/full fail with "no space
    // left".
    if (c.outputpath == "out.txt") {
        std::string text = readfile(output);
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        // The tool's line must stand directly before the report, so the order of the two writers
        // is checked as well.
        EXPECT_NE(text.find("from the compiler\nNo errors were found."), std::string::npos);
        EXPECT_NE(text.find("ROM Built! \x02\n\nPress any key to continue . . . \n"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, Streams,
    ::testing::Values(streamcase{"OutputToAFile", "out.txt", false, false},
                      streamcase{"OutputToAFullDevice", "/dev/full", false, false},
                      streamcase{"OutputClosed", "", true, false},
                      streamcase{"OutputAndErrorClosed", "", true, true}),
    [](const ::testing::TestParamInfo<streamcase> &info) { return std::string(info.param.name); });

TEST_F(Faults, ErrorClosedStillShowsTheReport) {
    // The compile step cannot start without this file. main.c is still there, so the report is the
    // one about errors, not about a missing file.
    fs::remove(p.root + "/share/quillfen/drive_c/devkitadv/bin/gcc");
    writefile(at("main.c"), source);
    runoptions options;
    options.closeerror = true;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, shownfailure(0, noout, "Errors were found. The list is above."));
}

// A signal that ends a pause leaves the terminal as it was before.
class PauseSignals : public Faults, public ::testing::WithParamInterface<int> {};

// No main.c is written: the failed compile is enough to bring the run to its prompt.
TEST_P(PauseSignals, TerminalSettingsAreRestored) {
    const int sig = GetParam();
    runoptions options;
    options.signalatprompt = sig;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    // The shell's convention for an end by signal: 130 for SIGINT, 143 for SIGTERM, 129 for
    // SIGHUP.
    EXPECT_EQ(run.status, 128 + sig);
    // Without this check the next one would also pass for a pause that never changed the settings.
    EXPECT_TRUE(run.pausechangedtermios) << "the pause did not take the terminal's keys";
    EXPECT_TRUE(run.termioskept);
}

INSTANTIATE_TEST_SUITE_P(CtrlCTermHangUp, PauseSignals, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGINT    ? "CtrlC"
                                                : info.param == SIGTERM ? "Term"
                                                                        : "HangUp");
                         });

// Signal 0 delivers nothing and only asks whether the process exists. One that has ended still
// counts until its parent has reaped it, so the check is repeated 50 times at 100 ms, about five
// seconds, before the answer is yes.
bool alive(long pid) {
    for (int i = 0; i < 50; ++i) {
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

TEST_F(Faults, CtrlCDuringAStepEndsTheRunAndTheTool) {
    writefile(at("main.c"), source);
    writefile(at("fake.cfg"), "compile sleep=60\n");
    runoptions options;
    // The fake tool writes its log before it reads fake.cfg and sleeps, so the file's presence
    // means that the compiler has started.
    options.ctrlcwhen = at("fake.log");
    // Shorter than the tool's 60 seconds, so a run that merely waits for the compiler fails the
    // test.
    options.timeoutms = 30000;
    runresult run = runin(p.quillfen, p.project, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 128 + SIGINT);
    EXPECT_TRUE(run.termioskept);
    std::vector<toolstart> starts = toolstarts(p.project);
    // The linker must not start after the interrupt, and starts[0] needs an entry to read.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(alive(starts[0].pid)) << "the compiler still runs";
}

// A tool that ignores SIGTERM does not keep Quillfen from ending by it: it is
// killed, and Quillfen ends by the signal after it.
TEST_F(Faults, SigtermEndsTheRunAndAToolThatIgnoresIt) {
    writefile(at("main.c"), source);
    // Words are carried out from left to right, so the signals are ignored before the sleep
    // begins.
    writefile(at("fake.cfg"), "compile deaf sleep=60\n");
    const pid_t child = fork();
    if (child == 0) {
        // A process group of its own lets the cleanup below reach Quillfen and the tools in its
        // group without hitting the test program.
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) {
            dup2(null, fd);
        }
        if (chdir(p.project.c_str()) != 0) {
            // _exit skips the exit handlers and the buffered output that the child copied from the
            // test program.
            _exit(127);
        }
        execl(p.quillfen.c_str(), p.quillfen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    // Polls every 10 ms for up to about 20 seconds. A signal sent before the compiler has started
    // would not test how it is ended.
    for (int waited = 0; waited < 20000 && toolstarts(p.project).empty(); waited += 10) {
        usleep(10000);
    }
    std::vector<toolstart> starts = toolstarts(p.project);
    ASSERT_EQ(starts.size(), 1u);
    kill(child, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 30000 && ended == 0; waited += 10) {
        // With WNOHANG the result is 0 while the child still runs, which keeps the loop going. The
        // limit of about 30 seconds is under the tool's 60, so the child cannot pass by outlasting
        // the sleep.
        ended = waitpid(child, &status, WNOHANG);
        usleep(10000);
    }
    if (ended == 0) {
        // The negative number addresses the whole group. The child is then reaped, while ended
        // stays 0 so that the assertion below still reports the failure.
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child) << "Quillfen did not end";
    // Quillfen has to die of the signal itself; an ordinary exit with status 143 would not do.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_FALSE(alive(starts[0].pid)) << "the compiler still runs";
}

TEST_F(Faults, StepThatFloodsBothStreamsDoesNotBlock) {
    // Far more than a pipe holds. The tool writes all of standard output before standard error, so
    // a reader that drained standard error first would leave it stuck.
    const long bytes = 10 * 1000 * 1000;
    writefile(at("main.c"), source);
    writefile(at("fake.cfg"), "compile make=file bytes=" + std::to_string(bytes) + "\n");
    runresult run = runin(p.quillfen, p.project, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0);
    const std::string start = shownupto(0, noout);
    // Only the beginning and the end are compared exactly; the flood between them is just counted.
    ASSERT_EQ(run.output.compare(0, start.size(), start), 0);
    const std::string end = closingsgr + prompt + clear;
    // Keeps the subtraction in the next line from wrapping around when the output is too short.
    ASSERT_GE(run.output.size(), end.size());
    EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end);
    // Both streams, line by line: 100 bytes a line, rounded up.
    std::size_t lines = 0;
    for (char ch : run.output) {
        lines += ch == '\n' ? 1 : 0;
    }
    // 10,000,000 bytes make 100,000 lines on each stream, so at least 200,000 in all. The report
    // adds lines of its own, hence no exact count.
    EXPECT_GE(lines, 2u * static_cast<std::size_t>(bytes / 100));
}

#ifdef QF_VALGRIND
// Both programs under valgrind: no invalid access, no leak. valgrind says
// nothing when all is well, so the transcripts stay exact.
struct valgrindcase {
    const char *name;
    bool launcher;
    bool withsource;
};

void PrintTo(const valgrindcase &c, std::ostream *os) { *os << c.name; }

class Valgrind : public Faults, public ::testing::WithParamInterface<valgrindcase> {};

TEST_P(Valgrind, CleanRun) {
    const valgrindcase &c = GetParam();
    if (c.withsource) {
        writefile(at("main.c"), source);
    }
    runoptions options;
    // valgrind takes its own options up to the first word that is not one, so the program must
    // come last. A memory error or a leak of the listed kinds turns the exit status into 99, which
    // the status check at the end catches.
    options.args = {"-q",
                    "--error-exitcode=99",
                    "--leak-check=full",
                    "--show-leak-kinds=definite,indirect",
                    "--errors-for-leak-kinds=definite,indirect",
                    c.launcher ? p.launcher : p.quillfen};
    runresult run = runin(QF_VALGRIND, p.project, options);
    ASSERT_FALSE(run.timedout);
    const std::string missingsource[3] = {"fake compile: main.c: No such file or directory\n", "",
                                          ""};
    std::string expected =
        c.withsource
            ? shownsuccess(noout, "")
            : shownfailure(0, missingsource, "The main.c file doesn't exist. Compilation failed.");
    // The launcher shows one more prompt after the transcript of the run.
    if (c.launcher) {
        expected += prompt;
    }
    EXPECT_EQ(run.output, expected);
    // The launcher ends with 0 even when the build failed, so only QuillfenFailure expects 1.
    EXPECT_EQ(run.status, c.launcher || c.withsource ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Valgrind,
                         ::testing::Values(valgrindcase{"QuillfenSuccess", false, true},
                                           valgrindcase{"QuillfenFailure", false, false},
                                           valgrindcase{"LauncherSuccess", true, true},
                                           valgrindcase{"LauncherFailure", true, false}),
                         [](const ::testing::TestParamInfo<valgrindcase> &info) {
                             return std::string(info.param.name);
                         });
#endif

}  // namespace
