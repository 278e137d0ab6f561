// Runs a cartridge image headless in mGBA and reads what it shows, holds and
// writes to the debug log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One message of the ROM's debug output (mGBA's log category "gba.debug").
struct debugmessage {
    int level;  // mGBA's level: 1 fatal, 2 error, 4 warning, 8 info, 16 debug
    std::string text;
};

struct romscreen {
    bool ran = false;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels;   // red in the lowest byte
    std::vector<std::uint32_t> words;    // the words read at the given addresses
    std::vector<debugmessage> debuglog;  // in the order the ROM sent them
    int frames = 0;                      // frames run

    // A pixel as 5-bit red, green, blue, as the GBA wrote it.
    unsigned red(unsigned x, unsigned y) const { return (pixels[y * width + x] & 0xFF) >> 3; }
    unsigned green(unsigned x, unsigned y) const {
        return ((pixels[y * width + x] >> 8) & 0xFF) >> 3;
    }
    unsigned blue(unsigned x, unsigned y) const {
        return ((pixels[y * width + x] >> 16) & 0xFF) >> 3;
    }
};

// Boots the image, runs the frames, then reads the 32-bit words at addresses.
// With a savefile, the cartridge's save memory is that file (made when it is
// missing, written back when the run ends), as mGBA keeps a game's .sav.
romscreen runrom(const std::string &path, int frames,
                 const std::vector<std::uint32_t> &addresses = {},
                 const std::string &savefile = std::string());

// Boots the image and runs frames until the 32-bit word at `address` reads
// `value`, at most maxframes of them, then reads the words at addresses.
romscreen runromuntil(const std::string &path, int maxframes, std::uint32_t address,
                      std::uint32_t value, const std::vector<std::uint32_t> &addresses);

// Writes the screen as a PNG file.
bool writepng(const romscreen &screen, const std::string &path);
