// main.c to main.gba with drive C's wrappers and the commands of Quillfen's
// three steps, and the fixture of the tests that then run the ROM in mGBA.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mgbarun.h"

struct builtrom {
    bool ok = false;
    std::string output;  // what the tools said
    std::string rom;     // path of main.gba
};

// Where the fixtures write their results, and what the first result word
// reads once a fixture got to its end.
const std::uint32_t results = 0x0203FF00;
const std::uint32_t done = 0x454E4F44;  // "DONE"

// Runs one drive C tool (`bin/gcc`, ...) in the folder, as Quillfen's steps
// do, adding what it said to `output`; whether it ended with status 0.
bool devkittool(const std::string &devkit, const std::string &folder, const std::string &name,
                std::vector<std::string> args, std::string &output);

// main.c with these contents to main.gba; `compile` goes after the compile
// step's options.
builtrom buildrom(const std::string &devkit, const std::string &folder, const std::string &source,
                  const std::vector<std::string> &compile = {});

// The addresses of count words from start on.
std::vector<std::uint32_t> wordsfrom(std::uint32_t start, int count);

// Drive C's devkitadv folder of this build.
std::string builtdevkit();

// A folder of its own for each test, removed after it, and the build of a
// program there with drive C's tools, then its run in mGBA.
class RomTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the program; the test fails where the tools fail or say
    // anything.
    builtrom build(const std::string &source, const std::vector<std::string> &compile = {});

    // Builds the program and runs it for the frames; then the words at the
    // addresses, 0 where they could not be read.
    romscreen run(const std::string &source, int frames,
                  const std::vector<std::uint32_t> &addresses = {});

    // Builds the program and runs it until the word at `doneat` reads "DONE",
    // for two seconds at most; then the words at the addresses, 0 where they
    // could not be read.
    romscreen rununtil(const std::string &source, std::uint32_t doneat,
                       const std::vector<std::uint32_t> &addresses,
                       const std::vector<std::string> &compile = {});

    // Builds the program and runs it until it writes "DONE" to its first
    // result word; its count result words (the test fails where it did not
    // get there).
    std::vector<std::uint32_t> resultwords(const std::string &source, int count);

    const std::string devkit = builtdevkit();
    std::string folder;
};
