// peerrun ROM FRAMES: runs a cartridge image in mGBA until the program ends,
// at most FRAMES frames, and prints how it ended and what it wrote to mGBA's
// debug log:
//   end 0x00000000        the status the program ended with: exit's, main's
//                         return value; abort gives 0x00000086 (134, as a
//                         shell reports SIGABRT)
//   end none              no end within FRAMES frames (a hang, a crash)
//   frames 12
//   log checksum = 1A2B   one line per message
// The end is the word pair that bench/peers/end.c writes into the top of video
// memory, which no program of bench/peers.sh uses: "DONE" at 0x06017FF8 after
// the status at 0x06017FFC.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mgbarun.h"

int main(int argc, char **argv) {
    if (argc != 3 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "Usage: peerrun ROM FRAMES\n");
        return 2;
    }
    const std::uint32_t mark = 0x06017FF8;
    const std::uint32_t done = 0x454E4F44;
    romscreen run = runromuntil(argv[1], std::atoi(argv[2]), mark, done, {mark, mark + 4});
    if (!run.ran) {
        std::fprintf(stderr, "peerrun: %s does not run in mGBA\n", argv[1]);
        return 1;
    }
    if (run.words[0] == done) {
        std::printf("end 0x%08x\n", static_cast<unsigned>(run.words[1]));
    } else {
        std::printf("end none\n");
    }
    std::printf("frames %d\n", run.frames);
    for (const debugmessage &message : run.debuglog) {
        std::printf("log %s\n", message.text.c_str());
    }
    return 0;
}
