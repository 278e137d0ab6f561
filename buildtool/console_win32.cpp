// Console presentation on Windows: the console API.
#include <windows.h>

#include <cstdio>

#include "console.h"

void setcolor(unsigned short color) {
    HANDLE hcon = GetStdHandle(STD_OUTPUT_HANDLE);
    // The attribute applies to whatever is written to the console from now on.
    SetConsoleTextAttribute(hcon, color);
}

void settitle(const char *title) { SetConsoleTitleA(title); }

void messageline(const char *text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    // Flushed so that a later colour change cannot overtake the text.
    std::fflush(stdout);
}

void blankline() { std::fputc('\n', stdout); }
