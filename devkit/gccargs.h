// The command line that makes a cartridge program of a gcc command line: the
// same on every host, so that one main.c gives one ROM everywhere.
#pragma once

#include <string>
#include <vector>

// The arguments for arm-none-eabi-gcc in place of the user's own: the
// options and runtime files of drive C's devkitadv folder around them.
// `separator` joins the folder names of the host ('/' or '\\').
std::vector<std::string> gccargs(const std::string &devkit, char separator,
                                 const std::vector<std::string> &user);

// Whether GCC links with these user arguments (no -c, -S, -E, -fsyntax-only,
// -M or -MM): only then does it get the runtime's link inputs.
bool gcclinks(const std::vector<std::string> &user);
