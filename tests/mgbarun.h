// Runs a cartridge image headless in mGBA and reads what it shows and holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct romscreen {
    bool ran = false;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> pixels;  // red in the lowest byte
    std::vector<std::uint32_t> words;   // the words read at the given addresses
    int frames = 0;                     // frames run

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
romscreen runrom(const std::string &path, int frames,
                 const std::vector<std::uint32_t> &addresses = {});

// Boots the image and runs frames until the 32-bit word at `address` reads
// `value`, at most maxframes of them, then reads the words at addresses.
romscreen runromuntil(const std::string &path, int maxframes, std::uint32_t address,
                      std::uint32_t value, const std::vector<std::uint32_t> &addresses);

// Writes the screen as a PNG file.
bool writepng(const romscreen &screen, const std::string &path);
