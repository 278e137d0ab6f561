// C:\devkitadv\bin\objcopy: the cross toolchain's arm-none-eabi-objcopy. A
// binary image larger than the 32 MiB that a cartridge's ROM can hold is no
// ROM: objcopy writes one when a section lies at a RAM address without being
// loaded from ROM, filling the whole gap between. Such an image is removed
// and the run fails with a message that says why.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "crossexec.h"

namespace {

namespace fs = std::filesystem;

// This is 33554432 bytes. An image of just this size is accepted, since main compares with `<=`.
constexpr std::uintmax_t romlimit = 32u * 1024 * 1024;

// objcopy's options that take their value as the next argument.
bool takesvalue(const std::string &arg) {
    // Only whole arguments are compared. A joined form such as `--gap-fill=0xff` does not match
    // and so does not swallow the argument after it. For a separate form such as `-j .text`, a
    // missing entry would make binaryoutput count `.text` as a file.
    static const char *const options[] = {"-I",
                                          "-O",
                                          "-F",
                                          "-B",
                                          "-j",
                                          "-R",
                                          "-K",
                                          "-N",
                                          "-G",
                                          "-W",
                                          "-L",
                                          "-b",
                                          "--input-target",
                                          "--output-target",
                                          "--target",
                                          "--binary-architecture",
                                          "--only-section",
                                          "--remove-section",
                                          "--keep-symbol",
                                          "--strip-symbol",
                                          "--keep-global-symbol",
                                          "--localize-symbol",
                                          "--globalize-symbol",
                                          "--weaken-symbol",
                                          "--byte",
                                          "--interleave-width",
                                          "--gap-fill",
                                          "--pad-to",
                                          "--set-start",
                                          "--change-start",
                                          "--adjust-start",
                                          "--change-addresses",
                                          "--adjust-vma",
                                          "--change-section-address",
                                          "--adjust-section-vma",
                                          "--change-section-lma",
                                          "--change-section-vma",
                                          "--set-section-flags",
                                          "--set-section-alignment",
                                          "--add-section",
                                          "--dump-section",
                                          "--update-section",
                                          "--rename-section",
                                          "--redefine-sym",
                                          "--redefine-syms",
                                          "--add-symbol",
                                          "--add-gnu-debuglink",
                                          "--only-keep-debug",
                                          "--remove-relocations",
                                          "--heap",
                                          "--stack",
                                          "--subsystem",
                                          "--image-base",
                                          "--section-alignment",
                                          "--file-alignment",
                                          "--prefix-symbols",
                                          "--prefix-sections",
                                          "--prefix-alloc-sections",
                                          "--elf-stt-common"};
    for (const char *option : options) {
        if (arg == option) {
            return true;
        }
    }
    return false;
}

// The file objcopy writes when it writes a binary image, or "" when it
// writes another format (an ELF file may well be larger than a cartridge).
std::string binaryoutput(const std::vector<std::string> &args) {
    // Walks the arguments as objcopy would, collecting the file names and tracking the output
    // format. For `-O binary game.elf game.gba` the value `binary` is passed over with its option,
    // the two names are collected, and `game.gba` is returned.
    std::vector<std::string> files;
    bool binary = false;
    bool optionsdone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // An empty argument or a lone "-" counts as a file name too, as does everything after
        // "--".
        if (optionsdone || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
        } else if (arg == "--") {
            optionsdone = true;
        } else if (takesvalue(arg)) {
            if (i + 1 < args.size() &&
                (arg == "-O" || arg == "-F" || arg == "--output-target" || arg == "--target")) {
                // This assigns instead of only setting the flag, so a later format option
                // overrides an earlier one: `-O binary -O elf32-littlearm` ends with false.
                binary = args[i + 1] == "binary";
            }
            // The value is stepped over whatever the option was, so that it is not taken for a
            // file or for an option of its own.
            ++i;
        } else if (arg == "-Obinary" || arg == "-Fbinary" || arg == "--output-target=binary" ||
                   arg == "--target=binary") {
            binary = true;
        }
    }
    // With one name objcopy writes back over its input, with two the second is the output, and the
    // last name is right in both cases. More than two do not fit that pattern, so the run is left
    // unjudged.
    if (!binary || files.empty() || files.size() > 2) {
        return std::string();
    }
    return files.back();
}

// What is known of the output at one moment. main takes one before the run and one after it, and
// the difference tells whether the run wrote the file.
struct fileseen {
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type written;
};

fileseen look(const fs::path &path) {
    fileseen seen;
    std::error_code ec;
    // The overloads with an error code do not throw, so a path that cannot be examined counts as
    // absent. A device such as /dev/null is no regular file and counts as absent too, which keeps
    // main from ever removing it.
    seen.exists = fs::is_regular_file(path, ec);
    if (seen.exists) {
        seen.size = fs::file_size(path, ec);
        seen.written = fs::last_write_time(path, ec);
    }
    return seen;
}

}  // namespace

// When no binary image is expected, the tool is run without any check. Otherwise main has to wait
// for it, because the image can be measured only after objcopy has finished.
int main(int argc, char **argv) {
    std::vector<std::string> args = programarguments(argc, argv);
    std::string output = binaryoutput(args);
    if (output.empty()) {
        return runcross("arm-none-eabi-objcopy", args);
    }
    const fs::path path = fs::u8path(output);
    // This must be taken before the run: afterwards an old oversized file could not be told from a
    // new one.
    fileseen before = look(path);
    int status = runcrossandwait("arm-none-eabi-objcopy", args);
    fileseen after = look(path);
    // Only an image that this run wrote is judged, and removed.
    bool written = after.exists &&
                   (!before.exists || before.size != after.size || before.written != after.written);
    // A failed run keeps its own status and whatever it left behind. Size or time must differ for
    // a file that was there before, so an untouched one stays.
    if (status != 0 || !written || after.size <= romlimit) {
        return status;
    }
    std::error_code ec;
    // The error code is kept for the message below, whose ending depends on whether the file is
    // really gone.
    fs::remove(path, ec);
    std::fprintf(stderr,
                 "%s would be %ju bytes, more than the 32 MiB (%ju bytes) that a cartridge's ROM "
                 "can hold: it is no ROM, %s.\n"
                 "A section at a RAM address that is not loaded from ROM makes objcopy fill the "
                 "whole gap between the two.\n",
                 output.c_str(), after.size, romlimit,
                 ec ? ("and removing it failed: " + ec.message()).c_str() : "so it was removed");
    // objcopy itself succeeded here, so its status of 0 would let a build carry on with a missing
    // image.
    return 1;
}
