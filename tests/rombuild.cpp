/*
 * Builds a cartridge image from a source text and runs it in the emulator. A build goes through
 * three tool calls that share one output text; the fixture fails the test if a tool fails or
 * prints anything, then hands the image's path to the emulator. The run helpers return as many
 * words as addresses were asked for, so tests can index them freely.
 */
#include "rombuild.h"

#include "harness.h"

bool devkittool(const std::string &devkit, const std::string &folder, const std::string &name,
                std::vector<std::string> args, std::string &output) {
    runoptions options;
    options.terminal = false;
    options.args = std::move(args);
    runresult run = runin(devkit + "/" + name, folder, options);
    // Appends, so the messages of several tools in a row stay together.
    output += run.output;
    // A tool stopped by the time limit counts as failed, whatever its status.
    return !run.timedout && run.status == 0;
}

builtrom buildrom(const std::string &devkit, const std::string &folder, const std::string &source,
                  const std::vector<std::string> &compile) {
    builtrom result;
    writefile(folder + "/main.c", source);
    std::vector<std::string> compileargs = {"-c", "-O3", "-mthumb-interwork", "main.c"};
    // The extra options come last because GCC lets the last of several -O options win: "-O0" here
    // overrides the -O3.
    compileargs.insert(compileargs.end(), compile.begin(), compile.end());
    // The chain stops at the first tool that fails, so output ends with that tool's messages.
    result.ok =
        devkittool(devkit, folder, "bin/gcc", compileargs, result.output) &&
        devkittool(devkit, folder, "bin/gcc",
                   {"-marm", "-mthumb-interwork", "-o", "main.elf", "main.o"}, result.output) &&
        devkittool(devkit, folder, "bin/objcopy", {"-O", "binary", "main.elf", "main.gba"},
                   result.output);
    // Set after a failed build too, so ok has to be checked before the path is relied on.
    result.rom = folder + "/main.gba";
    return result;
}

std::vector<std::uint32_t> wordsfrom(std::uint32_t start, int count) {
    std::vector<std::uint32_t> addresses;
    for (int i = 0; i < count; ++i) {
        // Words are four bytes apart: three from 0x0203FF00 end at 0x0203FF08.
        addresses.push_back(start + 4u * static_cast<std::uint32_t>(i));
    }
    return addresses;
}

std::string builtdevkit() { return QF_DEVKIT; }

void RomTest::SetUp() { folder = makefolder(); }

void RomTest::TearDown() { removefolder(folder); }

builtrom RomTest::build(const std::string &source, const std::vector<std::string> &compile) {
    builtrom rom = buildrom(devkit, folder, source, compile);
    // EXPECT rather than ASSERT, which can't be used in a function that returns a value; the
    // caller carries on with the path even after a failure.
    EXPECT_TRUE(rom.ok) << rom.output;
    EXPECT_EQ(rom.output, "") << "the toolchain said something";
    return rom;
}

romscreen RomTest::run(const std::string &source, int frames,
                       const std::vector<std::uint32_t> &addresses) {
    romscreen screen = runrom(build(source).rom, frames, addresses);
    EXPECT_TRUE(screen.ran);
    // Fills up with zeros, so indexing stays in range when the image did not run.
    screen.words.resize(addresses.size(), 0);
    return screen;
}

romscreen RomTest::rununtil(const std::string &source, std::uint32_t doneat,
                            const std::vector<std::uint32_t> &addresses,
                            const std::vector<std::string> &compile) {
    romscreen screen = runromuntil(build(source, compile).rom, 120, doneat, done, addresses);
    EXPECT_TRUE(screen.ran);
    screen.words.resize(addresses.size(), 0);
    return screen;
}

// The first result word is also the end mark, so a program must write its other results before it,
// and count must be at least 1. The findings themselves start at index 1.
std::vector<std::uint32_t> RomTest::resultwords(const std::string &source, int count) {
    romscreen screen = rununtil(source, results, wordsfrom(results, count));
    EXPECT_EQ(screen.words[0], done) << "the program did not get to its end";
    return screen.words;
}
