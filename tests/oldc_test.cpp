// Old programs built by drive C's gcc with the real cross compiler and run
// in mGBA: each pattern of the GCC 3 days does what its author meant, and
// what the user sees of the compile is GCC's own output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "gccargs.h"
#include "harness.h"
#include "mgbarun.h"
#include "objectsymbols.h"
#include "oldcases.h"
#include "oldsource.h"
#include "rombuild.h"

namespace {

const std::string devkit = QF_DEVKIT;
const std::vector<std::string> compile = {"-c", "-O3", "-mthumb-interwork", "main.c"};

runresult runtool(const std::string &program, const std::string &folder,
                  std::vector<std::string> args) {
    runoptions options;
    options.terminal = false;
    options.args = std::move(args);
    return runin(program, folder, options);
}

// The compile as the wrapper's plain arm-none-eabi-gcc would run it: the
// same options, no second run.
runresult plaingcc(const std::string &folder, const std::vector<std::string> &user) {
    return runtool(QF_ARM_GCC, folder, gccargs(devkit, '/', user));
}

// GCC's compiler proper (cc1) in `tools`, found first through
// COMPILER_PATH as GCC looks for it, running the shell text `before` ahead
// of the real one; COMPILER_PATH is set for the runs that follow.
bool placecc1(const std::string &tools, const std::string &before) {
    const runresult where = runtool(QF_ARM_GCC, tools, {"-print-prog-name=cc1"});
    const std::string cc1 = where.output.substr(0, where.output.find('\n'));
    if (!std::filesystem::exists(cc1)) {
        return false;
    }
    writefile(tools + "/cc1", "#!/bin/sh\n" + before + "exec '" + cc1 + "' \"$@\"\n");
    std::filesystem::permissions(tools + "/cc1", std::filesystem::perms::owner_all);
    return setenv("COMPILER_PATH", tools.c_str(), 1) == 0;
}

class OldPrograms : public RomTest {
protected:
    // tests/roms/NAME.c as main.c to main.gba with Quillfen's three commands,
    // run for the frames; the words at 0x02000000 on.
    romscreen run(const std::string &name, int frames, int words) {
        return RomTest::run(readfile(QF_ROMS "/" + name + ".c"), frames,
                            wordsfrom(0x02000000, words));
    }
};

TEST_F(OldPrograms, WaitsPollingVcountThroughPlainPointersCountFrames) {
    romscreen screen = run("vcount", 60, 2);
    EXPECT_EQ(screen.words[0], 20u) << "the wait through the macro's cast";
    // Frames 21 to 60, one or two lost to the start.
    EXPECT_GE(screen.words[1], 37u) << "the wait through the file-scope pointer";
    EXPECT_LE(screen.words[1], 40u);
}

TEST_F(OldPrograms, DelayLoopsAndTheCallsOfSleepTakeTheirTime) {
    romscreen screen = run("delays", 200, 6);
    ASSERT_EQ(screen.words[3], 0x600DF00Du) << "the program did not get to its end";
    // 26 to 32 cycles a pass, as GCC 3's code took from ROM at the wait
    // states after reset, however few the passes; a call and the timers
    // add a few dozen. A deleted loop takes a handful, an unrolled one a
    // quarter.
    const struct {
        std::uint32_t cycles;
        std::uint32_t passes;
        const char *what;
    } loops[] = {
        {screen.words[0], 1000, "delay(1000)"},
        {screen.words[1], 30000, "Sleep()"},
        {screen.words[4], 10, "for (i = 0; i < 10; i++);"},
        {screen.words[5], 8, "wait(8) over while (n--);"},
    };
    for (const auto &loop : loops) {
        EXPECT_GE(loop.cycles, 26 * loop.passes) << loop.what;
        EXPECT_LE(loop.cycles, 32 * loop.passes + 100) << loop.what;
    }
    EXPECT_GE(screen.words[2], 3 * screen.words[1] - 1000) << "three calls of Sleep()";
    EXPECT_LE(screen.words[2], 3 * screen.words[1] + 1000);
}

// A program paced by its own code runs at the speed of the wait states
// after reset, which the startup code leaves as the startup code of the time
// did, unless the program sets others itself.
TEST_F(OldPrograms, MovementPacedByTheProgramsOwnCodeCountedInFrames) {
    const std::string source = readfile(QF_ROMS "/pacedmove.c");
    romscreen reset = RomTest::run(source, 300, wordsfrom(0x02000000, 16));
    romscreen fast = RomTest::run("#define FAST 1\n" + source, 300, wordsfrom(0x02000000, 16));
    ASSERT_EQ(reset.words[15], 0x600DF00Du) << "the program did not get to its end";
    ASSERT_EQ(fast.words[15], 0x600DF00Du) << "the program did not get to its end (FAST)";
    EXPECT_EQ(reset.words[2], 0u) << "WAITCNT as the startup code leaves it";
    EXPECT_EQ(fast.words[2], 0x4317u) << "WAITCNT as the program set it";
    // 120 frames (give or take the one the count starts in) of 280,896
    // cycles, one pixel per 2000 passes of 26 to 32 cycles and a few dozen
    // for the step.
    EXPECT_GE(reset.words[0], 119 * 280896 / (32 * 2000 + 500)) << "pixels paced by the delay loop";
    EXPECT_LE(reset.words[0], 121 * 280896 / (26 * 2000)) << "pixels paced by the delay loop";
    // The work from ROM runs about 40 % faster with the fast wait states.
    EXPECT_GE(fast.words[1] * 10, reset.words[1] * 13) << "pixels paced by work";
    EXPECT_EQ(reset.words[3], 1u) << "the work's checksum";
}

TEST_F(OldPrograms, OwnHandlerAcknowledgesWithIfEqualsIf) {
    romscreen screen = run("ackhandler", 60, 2);
    EXPECT_GE(screen.words[0], 55u) << "VBlank interrupts handled";
    EXPECT_LE(screen.words[0], 60u)
        << "the handler was entered again and again: no acknowledgement";
    EXPECT_GE(screen.words[1], 100000u) << "main() hardly ran between the interrupts";
}

// Each reaches its end (0x600DF00D after its results) with the value its
// author meant.
TEST_F(OldPrograms, TheCOfTheirDay) {
    struct {
        const char *fixture;
        std::uint32_t value;
        const char *what;
    } cases[] = {
        {"inline", 5, "the old GNU inline function through its address"},
        {"alias", 0x5678, "the read after the write through the cast"},
        {"nullread", 7, "the read on the path that also reads through a null pointer"},
        {"loopbounds", 6, "the key found past the first array"},
        {"c23", 44, "a K&R definition called with its arguments, bool, true"},
    };
    for (const auto &c : cases) {
        romscreen screen = run(c.fixture, 10, 2);
        EXPECT_EQ(screen.words[1], 0x600DF00Du) << c.fixture << ": the program did not end";
        EXPECT_EQ(screen.words[0], c.value) << c.fixture << ": " << c.what;
    }
}

// Built with the definition's types, as GCC 3 did, with one warning that
// names the function and both lines; the value is the definition's
// unsigned char (300 & 0xFF).
TEST_F(OldPrograms, ACallBeforeTheDeclarationUsesTheDefinitionsTypes) {
    writefile(folder + "/main.c", readfile(QF_ROMS "/latecall.c"));
    runresult compiled = runtool(devkit + "/bin/gcc", folder, compile);
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.output,
              "main.c:10: warning: 'rotate' is called before it is declared; the call is built "
              "with the types of its definition on line 17\n");
    EXPECT_EQ(listing(folder), (std::set<std::string>{"main.c", "main.o"}));
    ASSERT_EQ(runtool(devkit + "/bin/gcc", folder,
                      {"-marm", "-mthumb-interwork", "-o", "main.elf", "main.o"})
                  .status,
              0);
    ASSERT_EQ(
        runtool(devkit + "/bin/objcopy", folder, {"-O", "binary", "main.elf", "main.gba"}).status,
        0);
    romscreen screen = runrom(folder + "/main.gba", 10, {0x02000000, 0x02000004});
    ASSERT_EQ(screen.words.size(), 2u);
    EXPECT_EQ(screen.words[1], 0x600DF00Du);
    EXPECT_EQ(screen.words[0], 44u);
    // Another error of the same source is GCC's own, for the file as written.
    writefile(folder + "/main.c",
              readfile(QF_ROMS "/latecall.c") + "int broken(void) { return }\n");
    runresult wrapped = runtool(devkit + "/bin/gcc", folder, compile);
    runresult plain = plaingcc(folder, compile);
    EXPECT_EQ(wrapped.status, 1);
    EXPECT_EQ(wrapped.output, plain.output);
}

// Video memory, palette and OAM through constant addresses stay plain
// stores (a fill of zeros a memset call): every one of them happens.
TEST_F(OldPrograms, FillsAndSpriteUpdatesThroughConstantAddressesAllHappen) {
    romscreen screen = run("screenfill", 30, 5);
    ASSERT_EQ(screen.words[4], 0x600DF00Du) << "the program did not get to its end";
    for (auto [x, y] : {std::pair{0u, 0u}, {120u, 80u}, {239u, 159u}}) {
        EXPECT_EQ(screen.green(x, y), 31u) << x << "," << y;
        EXPECT_EQ(screen.red(x, y) + screen.blue(x, y), 0u) << x << "," << y;
    }
    romscreen oam = runrom(folder + "/main.gba", 30, {0x07000008, 0x070003F8, 0x050001FC});
    ASSERT_EQ(oam.words.size(), 3u);
    EXPECT_EQ(oam.words[0], 0x00020001u) << "sprite 1: y 1, x 2";
    EXPECT_EQ(oam.words[1], 0x00FE007Fu) << "sprite 127: y 127, x 254";
    EXPECT_EQ(oam.words[2], 0x00FF00FEu) << "palette entries 254 and 255";
}

// The source and what GCC says of it: with a warning, with an error, for an
// editor's syntax check. The wrapper's output is byte for byte that of
// plain GCC with the same options, and it leaves nothing behind.
TEST_F(OldPrograms, DiagnosticsAreGccsOwnForTheSourceAsWritten) {
    const std::string warning =
        "#define REG_VCOUNT *(unsigned short *)0x4000006\n"
        "int main(void) {\n"
        "    int unused;\n"
        "    while (REG_VCOUNT < 160);\n"
        "    return undeclared(1);\n"
        "}\n";
    const std::string error =
        "#define REG_VCOUNT *(unsigned short *)0x4000006\n"
        "int main(void) {\n"
        "    while (REG_VCOUNT < 160);\n"
        "    return REG_VCOUNT +;\n"
        "}\n";
    struct {
        const std::string &source;
        std::vector<std::string> user;
        int status;
        const char *expected;  // in what GCC says
    } cases[] = {
        {warning,
         {"-c", "-O3", "-Wall", "-mthumb-interwork", "main.c"},
         0,
         "main.c:5:12: warning: implicit declaration of function 'undeclared'"},
        {error, compile, 1, "main.c:4:24: error: expected expression before ';' token"},
        {warning, {"-fsyntax-only", "-Wall", "main.c"}, 0, "main.c:3:9: warning: unused variable"},
        {warning, {"-MM", "main.c"}, 0, "main.o: main.c"},
    };
    for (const auto &c : cases) {
        // Each in a folder of its own, with main.c alone.
        auto fresh = [&] {
            removefolder(folder);
            folder = makefolder();
            writefile(folder + "/main.c", c.source);
        };
        fresh();
        runresult plain = plaingcc(folder, c.user);
        std::set<std::string> plainfiles = listing(folder);
        fresh();
        runresult wrapped = runtool(devkit + "/bin/gcc", folder, c.user);
        EXPECT_EQ(wrapped.status, c.status) << c.user[0];
        EXPECT_EQ(plain.status, c.status) << c.user[0];
        EXPECT_EQ(wrapped.output, plain.output) << c.user[0];
        EXPECT_NE(plain.output.find(c.expected), std::string::npos) << plain.output;
        EXPECT_EQ(listing(folder), plainfiles) << c.user[0];
    }
}

// The table of old code: each case builds through the kit, says what it
// should (nothing, or its warnings) and leaves its values; a case with
// nothing to rewrite has the object of a plain compile.
class OldCases : public ::testing::TestWithParam<oldcase> {};

TEST_P(OldCases, BuildAsCSays) {
    const oldcase &c = GetParam();
    const std::string folder = makefolder();
    const std::string source = readfile(std::string(QF_ROMS "/oldc/") + c.name + ".c");
    if (c.header != nullptr) {
        writefile(folder + "/" + c.header, readfile(std::string(QF_ROMS "/oldc/") + c.header));
    }
    builtrom rom = buildrom(devkit, folder, source);
    ASSERT_TRUE(rom.ok) << rom.output;
    std::string said = c.said;
    if (c.saysgccs) {
        const std::string plain = makefolder();
        writefile(plain + "/main.c", source);
        if (c.header != nullptr) {
            writefile(plain + "/" + c.header, readfile(std::string(QF_ROMS "/oldc/") + c.header));
        }
        const runresult written = plaingcc(plain, compile);
        if (written.status == 0) {
            said = written.output;
        }
        removefolder(plain);
    }
    EXPECT_EQ(rom.output, said);
    std::set<std::string> made = {"main.c", "main.o", "main.elf", "main.gba"};
    if (c.header != nullptr) {
        made.insert(c.header);
    }
    EXPECT_EQ(listing(folder), made);
    romscreen screen = runromuntil(rom.rom, 300, 0x0200003C, 0x600DF00D, wordsfrom(0x02000000, 16));
    ASSERT_TRUE(screen.ran);
    ASSERT_EQ(screen.words[15], 0x600DF00Du) << "the program did not get to its end";
    for (std::size_t i = 0; i < c.words.size(); ++i) {
        EXPECT_EQ(screen.words[i], c.words[i]) << "R[" << i << "]";
    }
    if (c.plainobject) {
        const std::string object = readfile(folder + "/main.o");
        ASSERT_EQ(plaingcc(folder, {"-c", "-O3", "-mthumb-interwork", "main.c"}).status, 0);
        EXPECT_TRUE(readfile(folder + "/main.o") == object) << "not the plain object";
    }
    removefolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Table, OldCases, ::testing::ValuesIn(oldcases()),
                         [](const ::testing::TestParamInfo<oldcase> &info) {
                             return std::string(info.param.name);
                         });

// GCC's own account of the text the kit compiles: in main, each variable
// that a handler writes is read with a volatile load, and never plainly,
// however the handler was installed and reached.
TEST_F(OldPrograms, WhatHandlersWriteMainReadsWithVolatileLoads) {
    const struct {
        const char *fixture;
        std::vector<std::string> flags;
    } cases[] = {
        {"irqvector", {"vblanked"}},
        {"irqset", {"frames", "end"}},
        {"irqlatecall", {"waiting", "presses"}},
        {"irqpointer", {"finished", "ticks", "phase"}},
    };
    for (const auto &c : cases) {
        writefile(folder + "/main.c", readfile(std::string(QF_ROMS "/oldc/") + c.fixture + ".c"));
        ASSERT_EQ(plaingcc(folder, {"-E", "main.c", "-o", "main.i"}).status, 0) << c.fixture;
        oldprogram program;
        program.text = readfile(folder + "/main.i");
        readold(program);
        std::vector<bool> dropped;
        writefile(folder + "/rewritten.i", rewritten(program, dropped));
        ASSERT_EQ(plaingcc(folder, {"-c", "-O3", "-mthumb-interwork", "-w",
                                    "-fdump-tree-optimized=main.optimized", "rewritten.i"})
                      .status,
                  0)
            << c.fixture;
        const std::string dump = readfile(folder + "/main.optimized");
        const std::size_t begin = dump.find("\nint main (");
        ASSERT_NE(begin, std::string::npos) << c.fixture;
        const std::string main = dump.substr(begin, dump.find("\n}\n", begin) - begin);
        for (const std::string &flag : c.flags) {
            // `_3 ={v} MEM[(volatile int *)&ticks];` and not `_3 = ticks;`.
            const std::regex load("^ *[_A-Za-z0-9.]+ (=|=\\{v\\}) (.*[^A-Za-z0-9_])?" + flag +
                                  "([^A-Za-z0-9_].*)?;$");
            int fresh = 0;
            std::istringstream lines(main);
            std::string line;
            while (std::getline(lines, line)) {
                std::smatch m;
                if (std::regex_match(line, m, load)) {
                    EXPECT_EQ(m[1], "={v}")
                        << c.fixture << ": a plain read of " << flag << ": " << line;
                    fresh += m[1] == "={v}" ? 1 : 0;
                }
            }
            EXPECT_GT(fresh, 0) << c.fixture << ": no read of " << flag << " in main:\n" << main;
        }
    }
}

// -ogame.o written joined, as other callers of the kit's gcc write it: the
// same rewritten object as with -o game.o, not the plain one.
TEST_F(OldPrograms, AJoinedOutputNameGetsTheRewriteToo) {
    writefile(folder + "/main.c", readfile(QF_ROMS "/vcount.c"));
    ASSERT_EQ(runtool(devkit + "/bin/gcc", folder, {"-c", "-O3", "-ogame.o", "main.c"}).status, 0);
    ASSERT_EQ(runtool(devkit + "/bin/gcc", folder, {"-c", "-O3", "-o", "split.o", "main.c"}).status,
              0);
    ASSERT_EQ(plaingcc(folder, {"-c", "-O3", "-o", "plain.o", "main.c"}).status, 0);
    EXPECT_TRUE(readfile(folder + "/game.o") == readfile(folder + "/split.o"));
    EXPECT_FALSE(readfile(folder + "/game.o") == readfile(folder + "/plain.o"));
}

// Links planted in the project under every name the compile has used (a
// cloned repository can carry them) are neither followed nor removed: the
// temporary files live in a folder of the compile's own, which is gone at
// the end; the object replaces a link of its name.
TEST_F(OldPrograms, PlantedLinksChangeNothingOutsideTheProject) {
    const std::string outside = makefolder();
    const std::string victim = outside + "/victim";
    const std::string temporary = makefolder();
    writefile(victim, "not to be changed\n");
    const char *const planted[] = {"main.o.qf-pass.i", "main.o.qf-pass.o", "main.c.qf-proto.c",
                                   "main.o"};
    const char *const old = std::getenv("TMPDIR");
    const std::string before = old != nullptr ? old : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    for (const char *fixture : {"vcount", "latecall"}) {
        writefile(folder + "/main.c", readfile(std::string(QF_ROMS "/") + fixture + ".c"));
        for (const char *name : planted) {
            std::filesystem::create_symlink(victim, folder + "/" + name);
        }
        runresult compiled = runtool(devkit + "/bin/gcc", folder, compile);
        EXPECT_EQ(compiled.status, 0) << fixture << ": " << compiled.output;
        EXPECT_EQ(readfile(victim), "not to be changed\n") << fixture;
        EXPECT_FALSE(std::filesystem::is_symlink(folder + "/main.o")) << fixture;
        for (const char *name : planted) {
            const bool link = std::filesystem::is_symlink(folder + "/" + name);
            EXPECT_EQ(link, std::string(name) != "main.o") << fixture << ": " << name;
            std::filesystem::remove(folder + "/" + name);
        }
        EXPECT_EQ(listing(temporary), std::set<std::string>{}) << fixture;
    }
    if (old != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    removefolder(temporary);
    removefolder(outside);
}

// Ended by a signal mid-compile, the kit's gcc ends its compilers (the
// drivers, their cc1 and as) with it and leaves nothing: no process of
// its, nothing in the temporary folder or the project. The signal goes to
// the wrapper alone (an IDE's stop button, timeout), to its whole process
// group (Ctrl+C on a terminal), or to Quillfen alone while it runs the
// wrapper, at several moments of the compile.
enum endingmoment { atstart, incompilers, later };

enum endingtarget { wrapper, wrappergroup, quillfen };

struct endingcase {
    int signal;
    endingtarget target;
    endingmoment moment;
};

std::string endingname(const endingcase &c) {
    return std::string(c.signal == SIGINT    ? "Int"
                       : c.signal == SIGTERM ? "Term"
                                             : "Hup") +
           (c.target == wrapper        ? "ToWrapper"
            : c.target == wrappergroup ? "ToGroup"
                                       : "ToQuillfen") +
           (c.moment == atstart       ? "AtStart"
            : c.moment == incompilers ? "InCompilers"
                                      : "Later");
}

void PrintTo(const endingcase &c, std::ostream *os) { *os << endingname(c); }

std::vector<endingcase> endingcases() {
    std::vector<endingcase> cases;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (endingtarget target : {wrapper, wrappergroup, quillfen}) {
            for (endingmoment moment : {atstart, incompilers, later}) {
                cases.push_back({signal, target, moment});
            }
        }
    }
    return cases;
}

// The processes whose environment names a folder below `temporary` as
// TMPDIR: the wrapper and every tool it started.
std::vector<std::string> processesusing(const std::string &temporary) {
    std::vector<std::string> found;
    const std::string mark = "TMPDIR=" + temporary;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string environment = readfile(entry.path().string() + "/environ");
        std::size_t at = 0;
        while (at < environment.size()) {
            const std::size_t end = environment.find('\0', at);
            const std::string variable = environment.substr(at, end - at);
            if (variable.compare(0, mark.size(), mark) == 0) {
                found.push_back(pid + " " + readfile(entry.path().string() + "/comm"));
                break;
            }
            at = end == std::string::npos ? environment.size() : end + 1;
        }
    }
    return found;
}

// Whether one of them is a compiler proper (cc1), not only a driver.
bool compilersrunning(const std::string &temporary) {
    for (const std::string &process : processesusing(temporary)) {
        if (process.find(" cc1") != std::string::npos) {
            return true;
        }
    }
    return false;
}

class Endings : public OldPrograms, public ::testing::WithParamInterface<endingcase> {};

TEST_P(Endings, TheCompilersEndWithTheWrapperAndNothingStays) {
    const endingcase &c = GetParam();
    // A source that takes seconds at -O3, with something to rewrite.
    std::string slow = "#define REG_VCOUNT (*(unsigned short *)0x4000006)\n";
    for (int i = 0; i < 1500; ++i) {
        slow += "int f" + std::to_string(i) +
                "(int *a, int n) { int s = 0; for (int k = 0; k < n; "
                "k++) s += a[k] * " +
                std::to_string(i) + " ^ (s >> 3); return s; }\n";
    }
    slow += "int main(void) { while (REG_VCOUNT < 160); return 0; }\n";
    writefile(folder + "/main.c", slow);
    const std::string temporary = makefolder();
    std::vector<std::string> args = {QF_QUILLFEN};
    if (c.target != quillfen) {
        args = {devkit + "/bin/gcc"};
        args.insert(args.end(), compile.begin(), compile.end());
    }
    std::vector<char *> argv;
    for (std::string &arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        setenv("TMPDIR", temporary.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) {
            dup2(null, fd);
        }
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(child, 0);
    setpgid(child, child);
    // The private folder is there as the compilers start (after Quillfen's
    // 3000 ms); cc1 runs once the drivers have read their options.
    for (int waited = 0; waited < 10000 && listing(temporary).empty(); waited += 5) {
        usleep(5000);
    }
    EXPECT_FALSE(listing(temporary).empty()) << "no temporary folder while compiling";
    if (c.moment != atstart) {
        // Seen once is enough: the preprocessing's cc1 may end before the
        // compile's starts, and a second look would see neither.
        bool seen = false;
        for (int waited = 0; waited < 10000 && !seen; waited += 5) {
            seen = compilersrunning(temporary);
            if (!seen) {
                usleep(5000);
            }
        }
        EXPECT_TRUE(seen) << "no cc1 while compiling";
    }
    if (c.moment == later) {
        usleep(700000);
    }
    EXPECT_EQ(listing(folder), std::set<std::string>{"main.c"}) << "the compile had ended";
    kill(c.target == wrappergroup ? -child : child, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(processesusing(temporary), std::vector<std::string>{});
    EXPECT_EQ(listing(temporary), std::set<std::string>{});
    EXPECT_EQ(listing(folder), std::set<std::string>{"main.c"});
    removefolder(temporary);
}

INSTANTIATE_TEST_SUITE_P(SignalMomentTarget, Endings, ::testing::ValuesIn(endingcases()),
                         [](const ::testing::TestParamInfo<endingcase> &info) {
                             return endingname(info.param);
                         });

// The examples touch no fixed address through a plain pointer: their
// objects are those of a plain compile, whether the rewrite finds nothing
// (bounce) or only a loop that waits for ever (hello).
TEST_F(OldPrograms, ExamplesCompileToThePlainObjects) {
    for (const char *example : {QF_EXAMPLE, QF_BOUNCE}) {
        writefile(folder + "/main.c", readfile(example));
        ASSERT_EQ(
            plaingcc(folder, {"-c", "-O3", "-mthumb-interwork", "main.c", "-o", "plain.o"}).status,
            0);
        ASSERT_EQ(runtool(devkit + "/bin/gcc", folder, compile).status, 0);
        EXPECT_EQ(readfile(folder + "/main.o"), readfile(folder + "/plain.o")) << example;
        EXPECT_EQ(listing(folder), (std::set<std::string>{"main.c", "main.o", "plain.o"}));
        removefolder(folder);
        folder = makefolder();
    }
}

// What the kit compiles: every run of GCC's compiler proper (cc1), found
// first in COMPILER_PATH as GCC looks for it, recorded one line each. A
// source with nothing to rewrite is preprocessed and compiled once; one
// with something to rewrite is compiled a second time; one that fails for
// a call before its definition is compiled again from the late-call copy.
TEST_F(OldPrograms, ASecondCompileRunsOnlyWhereTheRewriteChangesSomething) {
    const std::string tools = makefolder();
    const std::string log = tools + "/cc1.log";
    ASSERT_TRUE(placecc1(tools, "echo \"$*\" >>'" + log + "'\n"));
    struct {
        const char *source;
        int preprocessings;
        int compiles;
    } cases[] = {
        {QF_BOUNCE, 1, 1},
        {QF_ROMS "/vcount.c", 1, 2},
        {QF_ROMS "/latecall.c", 1, 2},
        {QF_ROMS "/latecall.c", 1, 3},
    };
    // The last with a wait to rewrite: the call's definition conflicts with
    // what the call declares, so the late-call copy and its own rewritten
    // text are compiled beside the compile as written, in place of the
    // source's rewritten text.
    const std::string wait =
        "\nvoid waitframe(void) { while (*(volatile unsigned short *)0x4000006 "
        "< 160); while (*(unsigned short *)0x4000006 >= 160); }\n";
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        writefile(folder + "/main.c", readfile(cases[k].source) + (k == 3 ? wait : ""));
        std::filesystem::remove(log);
        ASSERT_EQ(runtool(devkit + "/bin/gcc", folder, compile).status, 0) << cases[k].source;
        std::istringstream runs(readfile(log));
        int preprocessings = 0;
        int compiles = 0;
        for (std::string line; std::getline(runs, line);) {
            (line.rfind("-E ", 0) == 0 || line.find(" -E ") != std::string::npos ? preprocessings
                                                                                 : compiles)++;
        }
        EXPECT_EQ(preprocessings, cases[k].preprocessings) << cases[k].source;
        EXPECT_EQ(compiles, cases[k].compiles) << cases[k].source << "\n" << readfile(log);
    }
    unsetenv("COMPILER_PATH");
    removefolder(tools);
}

// A rewritten compile that ends well but reads nothing (a compiler that
// got no input) gives an object without the program's symbols: the object
// as written stays, with a warning for each construct.
TEST_F(OldPrograms, ARewrittenObjectWithoutTheProgramsSymbolsIsNotUsed) {
    const std::string tools = makefolder();
    ASSERT_TRUE(placecc1(tools,
                         "out=; previous=\n"
                         "for a; do [ \"$previous\" = -o ] && out=$a; previous=$a; done\n"
                         "case \"$*\" in *rewritten.i*) set -- -fpreprocessed /dev/null -quiet "
                         "-o \"$out\";; esac\n"));
    writefile(folder + "/main.c", readfile(QF_ROMS "/vcount.c"));
    const runresult compiled = runtool(devkit + "/bin/gcc", folder, compile);
    unsetenv("COMPILER_PATH");
    EXPECT_EQ(compiled.status, 0);
    EXPECT_NE(compiled.output.find("warning: this hardware access"), std::string::npos)
        << compiled.output;
    const std::string object = readfile(folder + "/main.o");
    std::set<std::string> names;
    EXPECT_TRUE(definedsymbols(object, names));
    EXPECT_EQ(names.count("main"), 1u);
    ASSERT_EQ(plaingcc(folder, compile).status, 0);
    EXPECT_TRUE(readfile(folder + "/main.o") == object) << "not the object as written";
    removefolder(tools);
}

// Calls before their definitions of every form build with one warning each
// and nothing else: the prototype added for them says nothing of its own.
TEST_F(OldPrograms, LateCallsOfEveryFormSayOnlyTheirWarning) {
    struct {
        const char *source;
        const char *said;
    } cases[] = {
        // An old-style definition with register parameters.
        {"int main(void) { char a[4] = \"abc\", b[4]; copy(b, a, 4); return b[1]; }\n"
         "char copy(d, s, n) register char *d, *s; register int n;\n"
         "{ while (n--) *d++ = *s++; return *d; }\n",
         "main.c:1: warning: 'copy' is called before it is declared; the call is built with the "
         "types of its definition on line 2\n"},
        // A call from a declaration that does not start its line.
        {"int frames; int main(void) { return tick(1); }\nchar tick(char c) { return c; }\n",
         "main.c:1: warning: 'tick' is called before it is declared; the call is built with the "
         "types of its definition on line 2\n"},
        // A definition whose type is declared after the first call.
        {"int main(void) { return area(3); }\n"
         "typedef unsigned char small;\n"
         "small area(small side) { return side * side; }\n",
         "main.c:1: warning: 'area' is called before it is declared; the call is built with the "
         "types of its definition on line 3\n"},
    };
    for (const auto &c : cases) {
        writefile(folder + "/main.c", c.source);
        const runresult compiled = runtool(devkit + "/bin/gcc", folder, compile);
        EXPECT_EQ(compiled.status, 0) << c.source;
        EXPECT_EQ(compiled.output, c.said);
        EXPECT_EQ(listing(folder), (std::set<std::string>{"main.c", "main.o"}));
    }
}

// A project folder that refuses new names but whose object can be written
// (a shared folder of group-writable files): GCC writes main.o there, and
// so does the kit, with the rewritten object.
TEST_F(OldPrograms, AFolderThatRefusesNewNamesGetsTheRewrittenObjectWrittenIntoPlace) {
    writefile(folder + "/main.c", readfile(QF_ROMS "/vcount.c"));
    ASSERT_EQ(runtool(devkit + "/bin/gcc", folder, compile).status, 0);
    const std::string rewritten = readfile(folder + "/main.o");
    ASSERT_EQ(plaingcc(folder, compile).status, 0);
    ASSERT_FALSE(readfile(folder + "/main.o") == rewritten) << "nothing rewritten";
    ASSERT_EQ(chmod((folder + "/main.o").c_str(), 0666), 0);
    ASSERT_EQ(chmod((folder + "/main.c").c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Another user must reach the kit: a copy beside the project, since the
    // folder that holds the build may be closed to others.
    const std::string kit = makefolder();
    std::error_code ec;
    std::filesystem::copy(devkit, kit, std::filesystem::copy_options::recursive, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(chmod(kit.c_str(), 0755), 0);
    runoptions options;
    options.terminal = false;
    options.asnobody = true;  // root would rename anyway
    options.args = compile;
    const runresult compiled = runin(kit + "/bin/gcc", folder, options);
    removefolder(kit);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.output, "");
    EXPECT_TRUE(readfile(folder + "/main.o") == rewritten) << "not the rewritten object";
    EXPECT_EQ(listing(folder), (std::set<std::string>{"main.c", "main.o"}));
}

// On a terminal GCC's messages are those plain GCC writes on that terminal
// (its width, its colours), through a pipe those it writes into a pipe:
// for the compile as written, whether it fails or is rewritten after it.
TEST_F(OldPrograms, MessagesAreAsPlainGccWritesThemWhereTheyAreShown) {
    const std::string warning = longlinesource(false);
    const std::string error = longlinesource(true);
    // Colours where GCC finds a terminal that takes them, as a user may ask
    // for them: the test's own environment may name none.
    const char *const term = std::getenv("TERM");
    const std::string userterm = term != nullptr ? term : "";
    setenv("TERM", "xterm", 1);
    const std::vector<std::string> wall = {
        "-c", "-O3", "-Wall", "-fdiagnostics-color=auto", "-mthumb-interwork", "main.c"};
    for (const std::string *source : {&warning, &error}) {
        std::string shown[2];
        for (bool terminal : {true, false}) {
            writefile(folder + "/main.c", *source);
            runoptions options;
            options.terminal = terminal;
            options.args = gccargs(devkit, '/', wall);
            const runresult plain = runin(QF_ARM_GCC, folder, options);
            options.args = wall;
            const runresult kit = runin(devkit + "/bin/gcc", folder, options);
            EXPECT_EQ(kit.status, plain.status);
            EXPECT_EQ(kit.output, plain.output) << (terminal ? "on a terminal" : "into a pipe");
            EXPECT_NE(plain.output.find(source == &error ? "error" : "unused"), std::string::npos);
            shown[terminal ? 0 : 1] = plain.output;
        }
        EXPECT_NE(shown[0], shown[1]) << "GCC wrote the same on a terminal as into a pipe";
    }
    if (term != nullptr) {
        setenv("TERM", userterm.c_str(), 1);
    } else {
        unsetenv("TERM");
    }
}

// The symbols an object defines for others, read from its ELF tables as
// the kit reads them to judge a rewritten object whole; bytes that are no
// object, or cut short, give none.
TEST_F(OldPrograms, ObjectsAreJudgedByTheSymbolsTheyDefine) {
    writefile(folder + "/main.c",
              "int shown = 1; int common_one; static int hidden; int later(int x);\n"
              "__attribute__((weak)) int soft(void) { return hidden; }\n"
              "int main(void) { return later(shown) + soft(); }\n");
    ASSERT_EQ(plaingcc(folder, {"-c", "-O3", "-fcommon", "main.c"}).status, 0);
    const std::string object = readfile(folder + "/main.o");
    std::set<std::string> names;
    ASSERT_TRUE(definedsymbols(object, names));
    EXPECT_EQ(names, (std::set<std::string>{"shown", "common_one", "soft", "main"}));
    EXPECT_FALSE(definedsymbols(object.substr(0, object.size() / 2), names));
    EXPECT_FALSE(definedsymbols("", names));
    EXPECT_FALSE(
        definedsymbols("not an object at all, but long enough to have a header in it", names));
}

}  // namespace
