// C:\devkitadv\bin\objcopy: Debian's arm-none-eabi-objcopy.
#include <string>
#include <vector>

#include "crossexec.h"

int main(int argc, char **argv) {
    return execcross("arm-none-eabi-objcopy", QF_CROSS_OBJCOPY,
                     std::vector<std::string>(argv + 1, argv + argc));
}
