// Old programs built by drive C's gcc with the real cross compiler and run
// in mGBA: each pattern of the GCC 3 days does what its author meant, and
// what the user sees of the compile is GCC's own output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gccargs.h"
#include "harness.h"
#include "mgbarun.h"
#include "oldcases.h"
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
    romscreen screen = run("delays", 120, 4);
    ASSERT_EQ(screen.words[3], 0x600DF00Du) << "the program did not get to its end";
    // At least two cycles per pass of each loop, as GCC 3 kept them; a
    // deleted loop takes a handful.
    EXPECT_GE(screen.words[0], 2u * 1000) << "delay(1000)";
    EXPECT_GE(screen.words[1], 2u * 30000) << "Sleep()";
    EXPECT_GE(screen.words[2], 3 * screen.words[1] - 1000) << "three calls of Sleep()";
    EXPECT_LE(screen.words[2], 3 * screen.words[1] + 1000);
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
    builtrom rom = buildrom(devkit, folder, source);
    ASSERT_TRUE(rom.ok) << rom.output;
    EXPECT_EQ(listing(folder), (std::set<std::string>{"main.c", "main.o", "main.elf", "main.gba"}));
    if (c.said != nullptr) {
        EXPECT_EQ(rom.output, c.said);
    } else {
        const runresult plain =
            plaingcc(folder, {"-c", "-O3", "-mthumb-interwork", "main.c", "-o", "plain.o"});
        std::filesystem::remove(folder + "/plain.o");
        EXPECT_EQ(rom.output, plain.output);
    }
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
INSTANTIATE_TEST_SUITE_P(DISABLED_NotReached, OldCases, ::testing::ValuesIn(oldcasesnotreached()),
                         [](const ::testing::TestParamInfo<oldcase> &info) {
                             return std::string(info.param.name);
                         });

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

// Ended by SIGTERM or SIGHUP mid-compile, the kit's gcc ends its compilers
// with it and leaves nothing: no temporary folder, no object written later.
TEST_F(OldPrograms, EndedBySigtermOrSighupItEndsItsCompilersAndLeavesNothing) {
    // A source that takes a while at -O3, with something to rewrite.
    std::string slow = "#define REG_VCOUNT (*(unsigned short *)0x4000006)\n";
    for (int i = 0; i < 600; ++i) {
        slow += "int f" + std::to_string(i) +
                "(int *a, int n) { int s = 0; for (int k = 0; k < n; "
                "k++) s += a[k] * " +
                std::to_string(i) + " ^ (s >> 3); return s; }\n";
    }
    slow += "int main(void) { while (REG_VCOUNT < 160); return 0; }\n";
    writefile(folder + "/main.c", slow);
    const std::string temporary = makefolder();
    for (int signal : {SIGTERM, SIGHUP}) {
        std::vector<std::string> args = {devkit + "/bin/gcc"};
        args.insert(args.end(), compile.begin(), compile.end());
        std::vector<char *> argv;
        for (std::string &arg : args) {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            setenv("TMPDIR", temporary.c_str(), 1);
            if (chdir(folder.c_str()) != 0) {
                _exit(127);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(child, 0);
        // Once its private folder is there, the compilers run.
        for (int waited = 0; waited < 5000 && listing(temporary).empty(); waited += 10) {
            usleep(10000);
        }
        EXPECT_FALSE(listing(temporary).empty()) << "no temporary folder while compiling";
        usleep(200000);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(listing(temporary), std::set<std::string>{});
        // A compiler that went on would write main.o within this time.
        sleep(3);
        EXPECT_EQ(listing(folder), std::set<std::string>{"main.c"}) << signal;
    }
    removefolder(temporary);
}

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

}  // namespace
