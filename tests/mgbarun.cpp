/*
 * Boots a cartridge image in mGBA's core, runs it frame by frame and returns the picture, chosen
 * memory words and debug messages in one romscreen. runrom and runromuntil both go through the
 * template run and hand it their stop condition. The log callback reaches the current run through
 * file-level variables, so only one run can go on at a time. writepng works afterwards on a
 * returned romscreen and needs no core.
 */
#include "mgbarun.h"

#include <fcntl.h>

#include <cstdarg>
#include <cstdio>

// png-io.h declares its functions only when this is defined, so it has to stand before the
// include.
#define USE_PNG 1
#include <mgba-util/png-io.h>
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>

namespace {

// Keeps mGBA's own messages off the console and collects the ROM's debug
// output in the run that is going on.
std::vector<debugmessage> *collected = nullptr;
int debugcategory = -1;

void collectlog(struct mLogger *, int category, enum mLogLevel level, const char *format,
                va_list args) {
    if (collected == nullptr || category != debugcategory) {
        return;
    }
    char text[1024];
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    collected->push_back({static_cast<int>(level), text});
}

struct mLogger collectlogger = {collectlog, nullptr};

// Runs frames until done(core) or maxframes have run.
template <typename Done>
romscreen run(const std::string &path, int maxframes, const std::vector<std::uint32_t> &addresses,
              Done done, const std::string &savefile = std::string()) {
    romscreen screen;
    mLogSetDefaultLogger(&collectlogger);
    struct mCore *core = mCoreFind(path.c_str());
    if (core == nullptr || !core->init(core)) {
        return screen;
    }
    debugcategory = mLogCategoryById("gba.debug");
    // From here collectlog appends to this run's screen. The pointer is cleared before the return,
    // since screen is a local.
    collected = &screen.debuglog;
    core->desiredVideoDimensions(core, &screen.width, &screen.height);
    screen.pixels.assign(static_cast<std::size_t>(screen.width) * screen.height, 0);
    core->setVideoBuffer(core, screen.pixels.data(), screen.width);
    mCoreInitConfig(core, nullptr);
    bool loaded = mCoreLoadFile(core, path.c_str());
    if (loaded && !savefile.empty()) {
        // When the file cannot be opened, loaded turns false: no frame runs and ran stays false.
        struct VFile *save = VFileOpen(savefile.c_str(), O_RDWR | O_CREAT);
        loaded = save != nullptr && core->loadSave(core, save);
    }
    if (loaded) {
        core->reset(core);
        // done is asked before each frame, the first included, but not after the last one allowed.
        // Running out of frames still gives ran = true, so callers must check the words
        // themselves.
        while (screen.frames < maxframes && !done(core)) {
            core->runFrame(core);
            ++screen.frames;
        }
        for (std::uint32_t address : addresses) {
            screen.words.push_back(core->busRead32(core, address));
        }
        screen.ran = true;
    }
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
    collected = nullptr;
    return screen;
}

}  // namespace

romscreen runrom(const std::string &path, int frames, const std::vector<std::uint32_t> &addresses,
                 const std::string &savefile) {
    auto never = [](struct mCore *) { return false; };
    return run(path, frames, addresses, never, savefile);
}

romscreen runromuntil(const std::string &path, int maxframes, std::uint32_t address,
                      std::uint32_t value, const std::vector<std::uint32_t> &addresses) {
    return run(path, maxframes, addresses,
               [&](struct mCore *core) { return core->busRead32(core, address) == value; });
}

bool writepng(const romscreen &screen, const std::string &path) {
    struct VFile *file = VFileOpen(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (file == nullptr) {
        return false;
    }
    png_structp png = PNGWriteOpen(file);
    png_infop info = png != nullptr ? PNGWriteHeader(png, screen.width, screen.height) : nullptr;
    bool written = info != nullptr && PNGWritePixels(png, screen.width, screen.height, screen.width,
                                                     screen.pixels.data());
    // The PNG is finished before the file beneath it is closed, also when a step above failed.
    if (png != nullptr) {
        PNGWriteClose(png, info);
    }
    file->close(file);
    return written;
}
