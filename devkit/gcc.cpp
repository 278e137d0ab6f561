// C:\devkitadv\bin\gcc: Debian's arm-none-eabi-gcc, set up for the GBA. A
// compile gets the CPU and plain diagnostics; a link also gets the startup
// code, the memory layout and the system call stubs.
#include <cstring>
#include <string>
#include <vector>

#include "crossexec.h"

int main(int argc, char **argv) {
    bool link = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-c") == 0 || std::strcmp(argv[i], "-S") == 0 ||
            std::strcmp(argv[i], "-E") == 0) {
            link = false;
        }
    }
    const std::string lib = devkitfolder() + "/lib/";
    // Diagnostics without colour of their own: they show in the colour that
    // the build tool set.
    std::vector<std::string> args = {"-mcpu=arm7tdmi", "-fdiagnostics-color=never"};
    if (link) {
        args.insert(args.end(), {"-nostartfiles", "-T", lib + "gba.ld", lib + "crt0.o"});
    }
    args.insert(args.end(), argv + 1, argv + argc);
    if (link) {
        args.insert(args.end(), {lib + "syscalls.o", "-Wl,--no-warn-rwx-segments"});
    }
    return execcross("arm-none-eabi-gcc", QF_CROSS_GCC, args);
}
