// A gcc command line read once: what it asks for, which compiles get the
// rewrite, what the other runs are given, and which runs get the runtime's
// link inputs.
#include "gccline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gccargs.h"

namespace {

// Meant for failure messages: arguments that hold spaces aren't quoted, so the line shown can't be
// split back into the same words.
std::string joined(const std::vector<std::string> &args) {
    std::string line;
    for (const std::string &arg : args) {
        line += arg + " ";
    }
    return line;
}

TEST(GccLine, ModesInputsAndTheObject) {
    // One row per command line: the arguments, the mode expected, whether the compile can be
    // rewritten, and the object it writes. The rewritable rows differ mainly in how the output is
    // named: "-o out/m.o" and "-ogame.o" are taken as given, while without -o the source's name
    // decides, so src/game.c gives game.o with its folder dropped.
    struct {
        std::vector<std::string> user;
        gccmode mode;
        bool rewritable;
        const char *object;
    } cases[] = {
        {{"-c", "-O3", "-mthumb-interwork", "main.c"}, gccmode::compile, true, "main.o"},
        {{"-c", "src/game.c", "-I", "inc", "-D", "X=1"}, gccmode::compile, true, "game.o"},
        {{"-c", "-o", "out/m.o", "main.c"}, gccmode::compile, true, "out/m.o"},
        {{"-c", "-ogame.o", "main.c"}, gccmode::compile, true, "game.o"},
        {{"-MMD", "-MF", "main.d", "-c", "main.c"}, gccmode::compile, true, "main.o"},
        {{"-MMD", "-MFmain.d", "-c", "main.c"}, gccmode::compile, true, "main.o"},
        {{"-marm", "-o", "main.elf", "main.o"}, gccmode::link, false, ""},
        {{"-O3", "main.c"}, gccmode::link, false, ""},
        {{"-c", "a.c", "b.c"}, gccmode::compile, false, ""},
        {{"-c", "main.s"}, gccmode::compile, false, ""},
        {{"-c", "-x", "c", "main.txt"}, gccmode::compile, false, ""},
        {{"-c", "-o", "-", "main.c"}, gccmode::compile, false, ""},
        {{"-c", "-save-temps", "main.c"}, gccmode::compile, false, ""},
        {{"-c", "-fstack-usage", "main.c"}, gccmode::compile, false, ""},
        {{"-c", "-Wa,-adhln", "main.c"}, gccmode::compile, false, ""},
        {{"-fsyntax-only", "-c", "main.c"}, gccmode::check, false, ""},
        {{"-S", "main.c"}, gccmode::assemble, false, ""},
        {{"-E", "-c", "main.c"}, gccmode::preprocess, false, ""},
        {{"-MM", "main.c"}, gccmode::preprocess, false, ""},
        {{"-c", "-"}, gccmode::compile, false, ""},
    };
    for (const auto &c : cases) {
        const gccline line = readgccline(c.user);
        EXPECT_EQ(line.mode, c.mode) << joined(c.user);
        EXPECT_EQ(line.rewritable, c.rewritable) << joined(c.user);
        // The "" in the other rows is a filler, not an expectation: line.object isn't compared for
        // them.
        if (c.rewritable) {
            EXPECT_EQ(line.object, c.object) << joined(c.user);
        }
        // gcclinks gets the raw arguments, not the line read above, so this check holds the two
        // readings together. It must be true for "-O3 main.c", which names no mode, and false for
        // "-MM main.c".
        EXPECT_EQ(gcclinks(c.user), c.mode == gccmode::link) << joined(c.user);
    }
}

TEST(GccLine, OtherRunsKeepTheOptionsAndLeaveOutOutputsAndDependencies) {
    // Mixes options whose value is a word of its own (-MF main.d, -I inc) with joined ones (-MTx,
    // -DX=1, -ogame.o). Dropping -MF but not its main.d would leave a stray input behind.
    const std::vector<std::string> user = {"-MMD", "-MF",    "main.d",   "-c",   "-O3",  "-I",
                                           "inc",  "main.c", "-ogame.o", "-MTx", "-DX=1"};
    const gccline line = readgccline(user);
    EXPECT_TRUE(line.dependencies);
    // Of the eleven words four stay, in their order: -O3, -I, inc and -DX=1. The run's own mode,
    // -w, output and input follow them.
    EXPECT_EQ(passarguments(line, "-E", "main.c", "/tmp/q/source.i"),
              (std::vector<std::string>{"-O3", "-I", "inc", "-DX=1", "-E", "-w", "-o",
                                        "/tmp/q/source.i", "main.c"}));
    // Here the input r.i gets "-x cpp-output", unlike main.c above. gcc applies -x to the files
    // after it, so it has to stand before r.i.
    EXPECT_EQ(passarguments(line, "-c", "r.i", "r.o"),
              (std::vector<std::string>{"-O3", "-I", "inc", "-DX=1", "-c", "-w", "-o", "r.o", "-x",
                                        "cpp-output", "r.i"}));
    // The user's own line with another source: everything else as written.
    EXPECT_EQ(withinput(user, line, "/tmp/q/main.c", "game.o"),
              (std::vector<std::string>{"-MMD", "-MF", "main.d", "-c", "-O3", "-I", "inc",
                                        "/tmp/q/main.c", "-MTx", "-DX=1", "-o", "game.o"}));
}

TEST(GccArgs, RuntimeLinkInputsOnlyWhenGccLinks) {
    // One match is enough: true means that at least one of the three is there, false that none is.
    const auto runtime = [](const std::vector<std::string> &args) {
        return std::any_of(args.begin(), args.end(), [](const std::string &arg) {
            return arg == "-nostartfiles" || arg.find("crt0.o") != std::string::npos ||
                   arg.find("libquillfen.a") != std::string::npos;
        });
    };
    // Two links and two runs that stop earlier. -MD writes dependencies beside a normal run, which
    // still links, while -MM stops after preprocessing.
    for (const std::vector<std::string> &user :
         std::vector<std::vector<std::string>>{{"-marm", "-o", "main.elf", "main.o"},
                                               {"-MD", "-o", "main.elf", "main.c"},
                                               {"-c", "main.c"},
                                               {"-MM", "main.c"}}) {
        const std::vector<std::string> args = gccargs("/kit", '/', user);
        EXPECT_EQ(runtime(args), gcclinks(user)) << joined(user);
        // The user's arguments come through whole and in order.
        EXPECT_TRUE(std::search(args.begin(), args.end(), user.begin(), user.end()) != args.end())
            << joined(user);
    }
}

}  // namespace
