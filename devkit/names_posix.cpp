// Loading winnames.so into the cross compiler: LD_PRELOAD, which every
// process the compiler starts inherits.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "crossexec.h"
#include "names.h"

namespace {

// Puts `entry` in front of the list held by the variable, whose entries are
// joined by ':'.
void prepend(const char *variable, const std::string &entry) {
    const char *old = std::getenv(variable);
    std::string value = entry;
    if (old != nullptr && *old != '\0') {
        value += std::string(":") + old;
    }
    setenv(variable, value.c_str(), 1);
}

}  // namespace

void preparenames() {
    const std::string folder = devkitfolder() + "/bin";
    const std::string library = folder + "/winnames.so";
    if (access(library.c_str(), R_OK) != 0) {
        return;
    }
    // The loader splits LD_PRELOAD at blanks and colons, and library folders
    // only at colons and semicolons: a path with a blank goes by its folder.
    if (library.find_first_of(" \t\n:") == std::string::npos) {
        prepend("LD_PRELOAD", library);
    } else if (folder.find_first_of(":;") == std::string::npos) {
        prepend("LD_LIBRARY_PATH", folder);
        prepend("LD_PRELOAD", "winnames.so");
    }
}
