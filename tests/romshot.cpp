// romshot ROM PNG: runs a cartridge image in mGBA for two seconds and saves
// what its screen shows.
#include <cstdio>

#include "mgbarun.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: romshot ROM PNG\n");
        return 2;
    }
    romscreen screen = runrom(argv[1], 120);
    if (!screen.ran) {
        std::fprintf(stderr, "romshot: %s does not run in mGBA\n", argv[1]);
        return 1;
    }
    if (!writepng(screen, argv[2])) {
        std::fprintf(stderr, "romshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
