// romrun ROM FRAMES [ADDRESS...]: runs a cartridge image in mGBA for the
// given number of frames, prints what it wrote to mGBA's debug log (one
// message a line), then the 32-bit word at each address ("0x02000000:
// 0x0000002a"). The benchmark scripts read their figures this way.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mgbarun.h"

int main(int argc, char **argv) {
    if (argc < 3 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "Usage: romrun ROM FRAMES [ADDRESS...]\n");
        return 2;
    }
    std::vector<std::uint32_t> addresses;
    for (int i = 3; i < argc; ++i) {
        addresses.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 0)));
    }
    romscreen screen = runrom(argv[1], std::atoi(argv[2]), addresses);
    if (!screen.ran) {
        std::fprintf(stderr, "romrun: %s does not run in mGBA\n", argv[1]);
        return 1;
    }
    for (const debugmessage &message : screen.debuglog) {
        std::printf("%s\n", message.text.c_str());
    }
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        std::printf("0x%08" PRIx32 ": 0x%08" PRIx32 "\n", addresses[i], screen.words[i]);
    }
    return 0;
}
