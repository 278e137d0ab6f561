// Run command on Windows: the C runtime's system, that is cmd.exe.
#include <cstdio>
#include <cstdlib>

#include "shell.h"

int runcommand(const char *text) {
    // system does not flush for us; without this an unflushed blank line
    // could show after the output of the command that follows it.
    std::fflush(stdout);
    return std::system(text);
}
