// peerrun FRAMES ROM...: runs each cartridge image in mGBA until its program
// ends, at most FRAMES frames, and writes how it ended and what it wrote to
// mGBA's debug log into the file of the image's name with .run in place of
// .gba (main.gba: main.run; another name gets .run added):
//   end 0x00000000        the status the program ended with: exit's, main's
//                         return value; abort gives 0x00000086 (134, as a
//                         shell reports SIGABRT)
//   end none              no end within FRAMES frames (a hang, a crash)
//   frames 12
//   log checksum = 1A2B   one line per message
// The end is the word pair that bench/peers/end.c writes into the top of video
// memory, which no program of bench/peers.sh uses: "DONE" at 0x06017FF8 after
// the status at 0x06017FFC. One process runs many images: loading mGBA's
// libraries costs more than most of the runs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "mgbarun.h"

int main(int argc, char **argv) {
    if (argc < 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "Usage: peerrun FRAMES ROM...\n");
        return 2;
    }
    const std::uint32_t mark = 0x06017FF8;
    const std::uint32_t done = 0x454E4F44;
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string rom = argv[i];
        std::string report = rom;
        if (report.size() > 4 && report.compare(report.size() - 4, 4, ".gba") == 0) {
            report.resize(report.size() - 4);
        }
        report += ".run";
        romscreen run = runromuntil(rom, std::atoi(argv[1]), mark, done, {mark, mark + 4});
        if (!run.ran) {
            std::fprintf(stderr, "peerrun: %s does not run in mGBA\n", rom.c_str());
            status = 1;
            continue;
        }
        std::ofstream out(report, std::ios::trunc);
        char end[32];
        std::snprintf(end, sizeof end, "0x%08x", static_cast<unsigned>(run.words[1]));
        out << "end " << (run.words[0] == done ? end : "none") << "\nframes " << run.frames << "\n";
        for (const debugmessage &message : run.debuglog) {
            out << "log " << message.text << "\n";
        }
        out.close();
        if (!out) {
            std::fprintf(stderr, "peerrun: %s cannot be written\n", report.c_str());
            status = 1;
        }
    }
    return status;
}
