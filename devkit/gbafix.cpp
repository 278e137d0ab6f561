// C:\devkitadv\tools\gbafix: fixes up the header of a cartridge image so that
// the boot ROM accepts it: the boot logo, the fixed value 0x96, zeroed
// reserved bytes and the complement check. Title, game code, maker code and
// version stay as they are unless an option sets them.
//
//   gbafix [-p] [-tTITLE] [-cCODE] [-mMAKER] [-rVERSION] FILE
//
// The file is changed in place, never replaced, and left as it was when the
// fix-up cannot be done.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bootlogo.h"
#include "crossexec.h"
#include "imagefile.h"

namespace {

const int headersize = 0xC0;

struct fixoptions {
    const char *file = nullptr;
    const char *title = nullptr;
    const char *code = nullptr;
    const char *maker = nullptr;
    int version = -1;
    bool pad = false;
};

int usage(const char *why) {
    std::fprintf(stderr,
                 "gbafix: %s\nUsage: gbafix [-p] [-tTITLE] [-cCODE] [-mMAKER] [-rVERSION] FILE\n",
                 why);
    return 2;
}

// Copies text into a field of the given size, padded with zero bytes.
void setfield(unsigned char *field, std::size_t size, const char *text) {
    std::memset(field, 0, size);
    std::size_t length = std::strlen(text);
    std::memcpy(field, text, length < size ? length : size);
}

void fixheader(unsigned char *header, const fixoptions &options) {
    std::memcpy(header + 0x04, bootlogo, sizeof bootlogo);
    if (options.title != nullptr) {
        setfield(header + 0xA0, 12, options.title);
    }
    if (options.code != nullptr) {
        setfield(header + 0xAC, 4, options.code);
    }
    if (options.maker != nullptr) {
        setfield(header + 0xB0, 2, options.maker);
    }
    header[0xB2] = 0x96;
    std::memset(header + 0xB5, 0, 7);
    if (options.version >= 0) {
        header[0xBC] = static_cast<unsigned char>(options.version);
    }
    unsigned int check = 0;
    for (int i = 0xA0; i <= 0xBC; ++i) {
        check -= header[i];
    }
    header[0xBD] = static_cast<unsigned char>((check - 0x19) & 0xFF);
    header[0xBE] = 0;
    header[0xBF] = 0;
}

int fail(const char *file, const char *what) {
    std::fprintf(stderr, "gbafix: %s: %s\n", file, what);
    return 1;
}

// Pads the file with 0xFF bytes to the next power of two.
bool padimage(long long size) {
    long long target = 1;
    while (target < size) {
        target *= 2;
    }
    unsigned char fill[4096];
    std::memset(fill, 0xFF, sizeof fill);
    for (long long at = size; at < target;) {
        std::size_t chunk = static_cast<std::size_t>(
            target - at < static_cast<long long>(sizeof fill) ? target - at : sizeof fill);
        if (!writeimage(fill, chunk, at)) {
            return false;
        }
        at += static_cast<long long>(chunk);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args = programarguments(argc, argv);
    fixoptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            if (options.file != nullptr) {
                return usage("only one file can be fixed at a time");
            }
            options.file = arg.c_str();
            continue;
        }
        char flag = arg[1];
        if (flag == 'p' && arg.size() == 2) {
            options.pad = true;
            continue;
        }
        const char *value = arg.c_str() + 2;
        if (*value == '\0') {
            if (i + 1 >= args.size()) {
                return usage("an option lacks its value");
            }
            value = args[++i].c_str();
        }
        if (flag == 't') {
            options.title = value;
        } else if (flag == 'c') {
            options.code = value;
        } else if (flag == 'm') {
            options.maker = value;
        } else if (flag == 'r') {
            char *end = nullptr;
            long version = std::strtol(value, &end, 0);
            if (*end != '\0' || version < 0 || version > 255) {
                return usage("the version must be a number from 0 to 255");
            }
            options.version = static_cast<int>(version);
        } else {
            return usage("unknown option");
        }
    }
    if (options.file == nullptr) {
        return usage("no file given");
    }

    const char *file = options.file;
    long long size = 0;
    std::string why;
    if (!openimage(file, size, why)) {
        return fail(file, why.c_str());
    }
    if (size < headersize) {
        closeimage();
        return fail(
            file, (std::to_string(size) + " bytes is too short for a cartridge header of 192 bytes")
                      .c_str());
    }
    unsigned char original[headersize];
    if (!readimage(original, headersize, 0)) {
        closeimage();
        return fail(file, "cannot be read");
    }
    unsigned char header[headersize];
    std::memcpy(header, original, headersize);
    fixheader(header, options);

    if (options.pad && !padimage(size)) {
        std::string err = imageerror();
        if (!resizeimage(size)) {
            err = imageerror();
        }
        closeimage();
        return fail(file, ("cannot be padded: " + err).c_str());
    }
    if (!writeimage(header, headersize, 0)) {
        std::string err = imageerror();
        // Put back what a partial write may have changed, and the old size.
        bool restored = writeimage(original, headersize, 0) && resizeimage(size);
        closeimage();
        return fail(
            file,
            ("cannot be written: " + err + (restored ? "" : "; the file may be damaged")).c_str());
    }
    if (!closeimage()) {
        return fail(file, ("cannot be written: " + imageerror()).c_str());
    }
    return 0;
}
