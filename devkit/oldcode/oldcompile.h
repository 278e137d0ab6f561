// The compile step of drive C's gcc: for a plain compile of one C file,
// three flows. The compile as written: what it says is what the user sees,
// its status the status. The rewritten flow beside it: the source rewritten
// for old programs (oldsource.h), compiled quietly, whose object replaces
// the first when it is whole; constructs whose rewrite does not compile are
// built as written, each with a warning. The late-call copy: a source that
// fails for calls before their definitions (latecalls.h) is compiled with
// the definitions' prototypes added, with a warning for each.
#pragma once

#include <string>
#include <vector>

// Runs arm-none-eabi-gcc for the user's arguments as gccargs() makes them
// and gives the status to exit with.
int compileasold(const std::string &devkit, char separator, const std::vector<std::string> &user);
