// C:\devkitadv\bin\objcopy: the cross toolchain's arm-none-eabi-objcopy.
#include "crossexec.h"

int main(int argc, char **argv) {
    return runcross("arm-none-eabi-objcopy", programarguments(argc, argv));
}
