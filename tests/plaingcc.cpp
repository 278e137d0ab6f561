// plaingcc ARG...: arm-none-eabi-gcc with exactly the options and runtime
// files that drive C's gcc gives it (gccargs.h), but none of its compile
// step: the source is compiled as written. bench/peers.sh builds each program
// with it and with the kit's gcc, and compares what the two ROMs do.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gccargs.h"

int main(int argc, char **argv) {
    const std::vector<std::string> user(argv + 1, argv + argc);
    std::vector<std::string> args = gccargs(QF_DEVKIT, '/', user);
    args.insert(args.begin(), QF_ARM_GCC);
    std::vector<char *> pointers;
    for (std::string &arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    execv(QF_ARM_GCC, pointers.data());
    std::fprintf(stderr, "plaingcc: %s cannot be started: %s\n", QF_ARM_GCC, std::strerror(errno));
    return 126;
}
