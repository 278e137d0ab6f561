// The character set of the terminal that this program writes to (POSIX).
#pragma once

#include <string>

// Its name as the C library gives it ("UTF-8", "ANSI_X3.4-1968"), or "".
std::string terminalcodeset();
