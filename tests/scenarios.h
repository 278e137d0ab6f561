// The failure scenarios that every platform's end-to-end tests run: what
// each fake tool is told to do, and which failure report must follow.
#pragma once

#include <ostream>

struct failurecase {
    const char *name;
    bool withsource;      // main.c present
    const char *cfg;      // fake.cfg
    int step;             // the step that fails: 0 compile, 1 link, 2 image
    const char *toolout;  // the failing tool's one line of output, or ""
    const char *line;     // the failure report's line
};

inline void PrintTo(const failurecase &c, std::ostream *os) { *os << c.name; }

inline const failurecase failurecases[] = {
    {"CompileWithoutSource", false, "", 0, "fake compile: main.c: No such file or directory",
     "The main.c file doesn't exist. Compilation failed."},
    {"CompileWithSource", true, "compile status=1 say=main.c:1: error: expected ';'\n", 0,
     "main.c:1: error: expected ';'", "Errors were found. The list is above."},
    {"LinkWithoutObject", true, "compile\n", 1, "fake link: main.o: No such file or directory",
     "The main.o file doesn't exist. Failed to make the main.elf file."},
    {"LinkWithObject", true, "link status=1 say=undefined reference to `f'\n", 1,
     "undefined reference to `f'", "There are problems with main.o. Please fix your source code."},
    {"ImageWithoutElf", true, "link\n", 2, "fake image: main.elf: No such file or directory",
     "The main.elf file doesn't exist. Failed to make the main.elf file."},
    {"ImageWithElf", true, "image status=2\n", 2, "",
     "There are problems with main.elf. Please fix your source code."},
    {"ToolKilledBySignal", true, "compile status=-9\n", 0, "",
     "Errors were found. The list is above."},
};
