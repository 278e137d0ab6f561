// The build run call by call, against recording stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"
#include "recording.h"

// Declared by hand: the tests call the program's entry point as an ordinary function and take its
// return value as the exit status.
int pipelinemain(int argc, char **argv);

namespace {

using calls = std::vector<std::string>;

// What a run does before its first step. Each expected list in this file that is compared whole
// begins with these calls, whether the run completes or fails.
const calls preparing = {
    "run:del *.gba>nul",
    "run:del *.o>nul",
    "run:del *.elf>nul",
    "run:del *.sav>nul",
    "title:Quillfen v1.9c",
    "run:CLS",
    "color:6E",
    "line:Quillfen v1.9c: turns main.c into a GBA ROM with the devkitadv toolchain.",
    "line:For this tool to work properly, your GBA Projects must all be organized in folders.",
    "line:The source file MUST be named 'main.c.'",
    "blank",
    "blank",
    "blank",
    "blank",
};

// These four texts serve twice: as keys into statuses and, after "run:", as expected calls. They
// have to match the program's commands character for character, since a key that matches nothing
// leaves the command at status 0 and the failure never happens.
const char *const compile = "C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c";
const char *const link = "C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o";
const char *const image = "C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba";
const char *const fixup = "C:\\devkitadv\\tools\\gbafix main.gba";

// A step's calls in order: the announcement in its own colour, then the colour the tool's output
// will appear in, then the wait, and the command last.
calls step(const std::string &announcement, const std::string &command) {
    return {"color:09", "line:" + announcement, "color:0C", "wait:3000", "run:" + command};
}

calls success(const std::string &line) { return {"color:0A", "line:" + line, "blank"}; }

// The calls that end a failed run. Nothing follows the pause, so none of the closing calls may
// appear after it.
calls report(const std::string &line) {
    return {"color:0B", "line:" + line, "color:0D", "run:pause"};
}

// Takes the left list by value, so the shared constants stay unchanged when expectations are
// chained from them. It must stand above the constants and tests that use it.
calls operator+(calls a, const calls &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const calls compilestep =
    step("The ROM source code is being checked. Please wait a moment...", compile);
const calls linkstep = step("Making an .elf file from the .o file...", link);
const calls imagestep = step("Making GBA ROM file from the .elf file...", image);
const calls compileok = success("No errors were found. In the process, an .O file was created.");
// The escape stays last in the text: a hex escape takes in every hex digit that follows it.
const calls linkok = success("ELF Built! \x02");
const calls imageok = success("ROM Built! \x02");
// The fix-up runs without announcement, wait or success line, unlike the three steps before it.
const calls closing = {"run:" + std::string(fixup), "color:5D", "run:PAUSE", "run:cls"};

// Gives each test an empty working folder and clears the recorder's globals, which otherwise carry
// calls and statuses from one test into the next. The folder matters because the run looks for
// files such as main.o by relative name.
class Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makefolder();
        ASSERT_EQ(chdir(folder.c_str()), 0);
        recorded.clear();
        statuses.clear();
    }
    void TearDown() override {
        // Leaves the folder before removing it, so the process doesn't stay in a deleted working
        // directory.
        ASSERT_EQ(chdir("/"), 0);
        removefolder(folder);
    }
    int run() {
        char name[] = "Quillfen";
        char *argv[] = {name, nullptr};
        return pipelinemain(1, argv);
    }
    std::string folder;
};

TEST_F(Pipeline, CompletedRunInOrder) {
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(recorded, preparing + compilestep + compileok + linkstep + linkok + imagestep +
                            imageok + closing);
}

TEST_F(Pipeline, FailingFixUpChangesNothing) {
    // The fix-up's status is ignored: the run still returns 0 and makes the same calls as a
    // completed one.
    statuses[fixup] = 1;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(recorded, preparing + compilestep + compileok + linkstep + linkok + imagestep +
                            imageok + closing);
}

struct failure {
    const char *command;
    const char *probe;  // created when non-null
    const char *line;
};

// GoogleTest finds this by argument-dependent lookup and prints the command for a failing case
// instead of the struct's raw bytes.
void PrintTo(const failure &f, std::ostream *os) { *os << f.command; }

class PipelineFailure : public Pipeline, public ::testing::WithParamInterface<failure> {};

// The expected list grows with the step that fails. For image both conditions hold, giving
// compile, its success, link, its success, image, then the report. The comparisons are between
// pointers, so a case must name the constants above and not repeat their text.
TEST_P(PipelineFailure, ReportEndsTheRunWithStatusOne) {
    const failure &f = GetParam();
    statuses[f.command] = 9009;
    if (f.probe != nullptr) {
        // An empty file is enough, as only its presence chooses between the two reports of a step.
        writefile(f.probe, "");
    }
    EXPECT_EQ(run(), 1);
    calls expected = preparing + compilestep;
    if (f.command != compile) {
        expected = expected + compileok + linkstep;
    }
    if (f.command == image) {
        expected = expected + linkok + imagestep;
    }
    EXPECT_EQ(recorded, expected + report(f.line));
}

// Each command fails twice, without and with its input file, because the report depends on whether
// that file exists.
INSTANTIATE_TEST_SUITE_P(
    EachStep, PipelineFailure,
    ::testing::Values(
        failure{compile, nullptr, "The main.c file doesn't exist. Compilation failed."},
        failure{compile, "main.c", "Errors were found. The list is above."},
        failure{link, nullptr, "The main.o file doesn't exist. Failed to make the main.elf file."},
        failure{link, "main.o", "There are problems with main.o. Please fix your source code."},
        failure{image, nullptr,
                "The main.elf file doesn't exist. Failed to make the main.elf file."},
        failure{image, "main.elf",
                "There are problems with main.elf. Please fix your source code."}));

TEST_F(Pipeline, AnyNonZeroStatusIsAFailure) {
    // The -1 is there to catch a check for statuses above 0 only. All four runs share one folder
    // and one recorder, hence the clearing at the top of the loop.
    for (int status : {-1, 1, 255, 9009}) {
        recorded.clear();
        statuses[compile] = status;
        EXPECT_EQ(run(), 1) << status;
        EXPECT_EQ(recorded.back(), "run:pause") << status;
    }
}

}  // namespace
