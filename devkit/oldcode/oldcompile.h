// The compile step of drive C's gcc: for a plain compile of one C file, GCC
// on the source as written (what it says is what the user sees, its status
// the status), and side by side GCC on the source rewritten for old
// programs (oldsource.h), whose object replaces the first when it compiles.
// Constructs whose rewrite does not compile are built as written, each with
// a warning. A source that calls functions before declaring them and fails
// for it is compiled with their prototypes added, with a warning for each.
#pragma once

#include <string>
#include <vector>

// Runs arm-none-eabi-gcc for the user's arguments as gccargs() makes them
// and gives the status to exit with.
int compileasold(const std::string &devkit, char separator, const std::vector<std::string> &user);
