// main.c to main.gba with drive C's wrappers and the commands of Quillfen's
// three steps, for tests that then run the ROM in mGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct builtrom {
    bool ok = false;
    std::string output;  // what the tools said
    std::string rom;     // path of main.gba
};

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
