// The compile step of drive C's gcc: GCC on the source as written, then,
// for a plain compile of one C file, once more on the source rewritten for
// old programs (oldsource.h), whose object replaces the first when it
// compiles. What the user sees and the status are those of the first. A
// source that calls functions before declaring them and fails for it is
// compiled with their prototypes added, with a warning for each.
#pragma once

#include <string>
#include <vector>

// Runs arm-none-eabi-gcc for the user's arguments as gccargs() makes them
// and gives the status to exit with.
int compileasold(const std::string &devkit, char separator, const std::vector<std::string> &user);

// For a compile that the rewrite can follow (-c, one .c file, nothing
// written beside the object but what the first compile wrote): the source
// and the object's name. False for any other command line.
bool rewritablecompile(const std::vector<std::string> &user, std::string &source,
                       std::string &object);

// The user's arguments for another GCC run on `input` in place of the
// source, writing `output` (none when empty) in place of the object, with
// `stage` ("-E", "-fsyntax-only", or "-c" of preprocessed text), no
// warnings and no dependency output.
std::vector<std::string> passarguments(const std::vector<std::string> &user,
                                       const std::string &stage, const std::string &input,
                                       const std::string &output);
