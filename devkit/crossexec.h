// Starting a tool of Debian's ARM cross toolchain in place of this program.
#pragma once

#include <string>
#include <vector>

// The folder of the devkitadv tree this program belongs to (<devkitadv>/bin/x
// gives <devkitadv>).
std::string devkitfolder();

// Replaces this process with the cross tool, looked for at the path found
// when the project was configured, then in the absolute folders of PATH.
// Returns only when it cannot be started, after a message: the status to exit with.
int execcross(const char *tool, const char *configured, const std::vector<std::string> &args);
