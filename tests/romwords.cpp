// romwords ROM ADDRESS COUNT [FRAMES]: runs a cartridge image in mGBA until
// the word at ADDRESS reads "DONE" (0x454E4F44), at most FRAMES frames (600),
// then prints the COUNT words from ADDRESS on, one a line in hex, and the
// frames it ran on standard error.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mgbarun.h"

int main(int argc, char **argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "Usage: romwords ROM ADDRESS COUNT [FRAMES]\n");
        return 2;
    }
    const std::uint32_t address = std::strtoul(argv[2], nullptr, 0);
    const unsigned long count = std::strtoul(argv[3], nullptr, 0);
    const int frames = argc == 5 ? std::atoi(argv[4]) : 600;
    std::vector<std::uint32_t> addresses;
    for (unsigned long i = 0; i < count; ++i) {
        addresses.push_back(address + 4 * static_cast<std::uint32_t>(i));
    }
    romscreen run = runromuntil(argv[1], frames, address, 0x454E4F44u, addresses);
    if (!run.ran) {
        std::fprintf(stderr, "romwords: %s does not run in mGBA\n", argv[1]);
        return 1;
    }
    for (std::uint32_t word : run.words) {
        std::printf("0x%08x\n", static_cast<unsigned>(word));
    }
    std::fprintf(stderr, "romwords: %d frames\n", run.frames);
    return 0;
}
