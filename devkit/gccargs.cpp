#include "gccargs.h"

std::vector<std::string> gccargs(const std::string &devkit, char separator,
                                 const std::vector<std::string> &user) {
    bool link = true;
    for (const std::string &arg : user) {
        if (arg == "-c" || arg == "-S" || arg == "-E") {
            link = false;
        }
    }
    const std::string lib = devkit + separator + "lib" + separator;
    // Diagnostics without colour of their own: they show in the colour that
    // the build tool set.
    std::vector<std::string> args = {"-mcpu=arm7tdmi", "-fdiagnostics-color=never"};
    if (link) {
        args.insert(args.end(),
                    {"-nostartfiles", "-T", lib + "gba.ld", lib + "crt0.o", lib + "memory.o"});
    }
    args.insert(args.end(), user.begin(), user.end());
    if (link) {
        args.insert(args.end(), {lib + "syscalls.o", "-Wl,--no-warn-rwx-segments"});
    }
    return args;
}
