// Console presentation on POSIX: terminal escape sequences, written only
// when standard output is a terminal, through the one stdout stream.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console.h"
#include "standin.h"

namespace {

bool onterminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace

void setcolor(unsigned short color) {
    if (onterminal()) {
        std::fputs(sgrsequence(color).c_str(), stdout);
    }
}

void settitle(const char *title) {
    if (onterminal()) {
        std::fprintf(stdout, "\x1b]0;%s\a", title);
    }
}

void messageline(const char *text) {
    if (onterminal()) {
        std::fputs(terminaltext(text).c_str(), stdout);
    } else {
        std::fputs(text, stdout);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void blankline() { std::fputc('\n', stdout); }
