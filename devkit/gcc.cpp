// C:\devkitadv\bin\gcc: arm-none-eabi-gcc, set up for the GBA. A compile
// gets the CPU and plain diagnostics; a link also gets the startup code, the
// memory layout and the system call stubs.
#include <string>
#include <vector>

#include "crossexec.h"
#include "gccargs.h"

int main(int argc, char **argv) {
    return execcross("arm-none-eabi-gcc", QF_CROSS_GCC,
                     gccargs(devkitfolder(), '/', std::vector<std::string>(argv + 1, argv + argc)));
}
