/*
 * Runs Quillfen on a project folder and returns the bytes of main.gba, or sets up the tools and
 * path names for the Windows side. linuxrom gives linuxromin a temporary folder.
 */
#include "crossrom.h"

#include <filesystem>

#include "harness.h"

namespace fs = std::filesystem;

void placedebiancross(const std::string &folder) {
    // The folder may exist already, but copy_file and create_symlink throw when their target does,
    // so it can be filled only once.
    fs::create_directories(folder);
    for (const char *name : {"arm-none-eabi-gcc.exe", "arm-none-eabi-objcopy.exe"}) {
        fs::copy_file(QF_DEBIANCROSS, folder + "/" + name);
    }
    fs::create_symlink("/bin/sh", folder + "/sh.exe");
}

std::string linuxexamplerom() { return linuxrom(QF_EXAMPLE); }

std::string linuxrom(const std::string &source) {
    std::string folder = makefolder();
    fs::copy_file(source, folder + "/main.c");
    std::string rom = linuxromin(folder);
    removefolder(folder);
    return rom;
}

std::string linuxromin(const std::string &folder) {
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    bool built = runin(QF_QUILLFEN, folder, options).status == 0;
    return built ? readfile(folder + "/main.gba") : std::string();
}

// `path` must begin with `drivec`, which is cut off by length alone: /w/c and /w/c/a/b give
// C:\a\b.
std::string windowspath(const std::string &drivec, const std::string &path) {
    std::string name = "C:" + path.substr(drivec.size());
    for (char &c : name) {
        if (c == '/') {
            c = '\\';
        }
    }
    return name;
}
