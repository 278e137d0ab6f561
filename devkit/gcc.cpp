// C:\devkitadv\bin\gcc: arm-none-eabi-gcc, set up for the GBA. A compile
// gets the CPU and plain diagnostics; a link also gets the startup code, the
// memory layout and the system call stubs. A compile is made as old programs
// expect (oldcompile.h).
#include "crossexec.h"
#include "names.h"
#include "oldcompile.h"

int main(int argc, char **argv) {
    preparenames();
    return compileasold(devkitfolder(), folderseparator(), programarguments(argc, argv));
}
