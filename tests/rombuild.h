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

builtrom buildrom(const std::string &devkit, const std::string &folder, const std::string &source);

// The addresses of count words from start on.
std::vector<std::uint32_t> wordsfrom(std::uint32_t start, int count);
