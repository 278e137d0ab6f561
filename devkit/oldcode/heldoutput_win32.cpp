#include <windows.h>

#include <fstream>
#include <sstream>

#include "heldoutput.h"

// GCC colours its messages only for a console (its own test is
// GetConsoleMode on its standard error) and then sets the colours with the
// console's calls rather than escape sequences; a file or a pipe gets the
// same words without them. So a console cannot be stood in for.
bool showsstraight() {
    DWORD mode = 0;
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode) != 0;
}

heldoutput holdoutput(const std::string &file, bool standing) {
    heldoutput held;
    held.output = file;
    held.straight = standing && showsstraight();
    return held;
}

int waitheld(crossjob &job, heldoutput &held) {
    const int status = waitcross(job);
    if (held.straight) {
        return status;
    }
    std::ifstream in(held.output, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    held.said = contents.str();
    return status;
}

void showheld(const char *tool, const std::vector<std::string> &args, const heldoutput &held) {
    if (held.straight || held.said.empty() || !showsstraight()) {
        passon(held.said);
        return;
    }
    crossjob again = startowncross(tool, args);
    if (!again.started) {
        passon(held.said);
        return;
    }
    waitcross(again);
}

void releaseheld(heldoutput &) {}
