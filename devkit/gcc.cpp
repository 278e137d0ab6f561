// C:\devkitadv\bin\gcc: arm-none-eabi-gcc, set up for the GBA. A compile
// gets the CPU and plain diagnostics; a link also gets the startup code, the
// memory layout and the system call stubs.
#include "crossexec.h"
#include "gccargs.h"
#include "names.h"

int main(int argc, char **argv) {
    preparenames();
    return runcross("arm-none-eabi-gcc",
                    gccargs(devkitfolder(), folderseparator(), programarguments(argc, argv)));
}
