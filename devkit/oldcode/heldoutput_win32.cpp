#include <fstream>
#include <sstream>

#include "heldoutput.h"

// The console cannot be stood in for: the tool writes to the file.
heldoutput holdoutput(const std::string &file) {
    heldoutput held;
    held.output = file;
    return held;
}

int waitheld(crossjob &job, heldoutput &held) {
    const int status = waitcross(job);
    std::ifstream in(held.output, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    held.said = contents.str();
    return status;
}

void releaseheld(heldoutput &) {}
