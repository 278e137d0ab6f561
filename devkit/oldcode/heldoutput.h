// What a cross tool says, held until the compile step knows which of its
// compiles speaks to the user, then passed on byte for byte. GCC writes it
// as it would write to this program's standard error: to a terminal as to
// a terminal (its width, colours and links), elsewhere as to a file. One
// interface, one file per host behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crossexec.h"

struct heldoutput {
    std::string output;               // what to give startcross as the tool's output
    std::intptr_t terminal = -1;      // the held side of a terminal made for it, or -1
    std::intptr_t toolterminal = -1;  // the tool's side, kept open while it runs
    bool straight = false;            // it writes to this program's own output: start it
                                      // with startowncross, nothing is held
    std::string said;
};

// Whether a tool's messages show as its own only when it writes them
// itself, straight to this program's standard error: on Windows when that
// is a console, where GCC colours its messages through the console's own
// calls and no file or pipe stands in for it. A compile whose messages may
// be replaced is then held in a file, and one whose messages stand starts
// once that is known.
bool showsstraight();

// Where a tool's output is held: a pseudo-terminal as wide as this
// program's standard error when that is a terminal, the file `file`
// otherwise. With `standing` (its messages will be shown, whatever comes
// after) and showsstraight(), nothing is held: it writes straight there.
heldoutput holdoutput(const std::string &file, bool standing = false);

// Waits for the tool started with `held.output`, with what it said in
// `held.said`; its status, as waitcross gives it.
int waitheld(crossjob &job, heldoutput &held);

// Shows what the tool said, as passon does. Where showsstraight() and it
// said something, the tool runs again with these arguments, writing
// straight to this program's output: the words are the same, and they
// show as its own.
void showheld(const char *tool, const std::vector<std::string> &args, const heldoutput &held);

// Releases what holdoutput made.
void releaseheld(heldoutput &held);
