// C:\devkitadv\tools\gbafix: fixes up the header of a cartridge image so that
// the boot ROM accepts it: the boot logo, the fixed value 0x96, zeroed
// reserved bytes and the complement check. Title, game code, maker code and
// version stay as they are unless an option sets them.
//
//   gbafix [-p] [-tTITLE] [-cCODE] [-mMAKER] [-rVERSION] FILE
//
// The file is changed in place, never replaced, and left as it was when the
// fix-up cannot be done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bootlogo.h"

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

bool writeall(int fd, const unsigned char *data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Pads the file with 0xFF bytes to the next power of two.
bool padfile(int fd, off_t size) {
    off_t target = 1;
    while (target < size) {
        target *= 2;
    }
    unsigned char fill[4096];
    std::memset(fill, 0xFF, sizeof fill);
    for (off_t at = size; at < target;) {
        std::size_t chunk = static_cast<std::size_t>(
            target - at < static_cast<off_t>(sizeof fill) ? target - at : sizeof fill);
        if (!writeall(fd, fill, chunk, at)) {
            return false;
        }
        at += static_cast<off_t>(chunk);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    fixoptions options;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0') {
            if (options.file != nullptr) {
                return usage("only one file can be fixed at a time");
            }
            options.file = arg;
            continue;
        }
        char flag = arg[1];
        if (flag == 'p' && arg[2] == '\0') {
            options.pad = true;
            continue;
        }
        const char *value = arg + 2;
        if (*value == '\0') {
            if (i + 1 >= argc) {
                return usage("an option lacks its value");
            }
            value = argv[++i];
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
    int fd = open(file, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(
            file, (std::string("cannot be opened for reading and writing: ") + std::strerror(errno))
                      .c_str());
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(file, "is not a regular file");
    }
    if (st.st_size < headersize) {
        close(fd);
        return fail(file, (std::to_string(st.st_size) +
                           " bytes is too short for a cartridge header of 192 bytes")
                              .c_str());
    }
    unsigned char original[headersize];
    if (pread(fd, original, headersize, 0) != headersize) {
        close(fd);
        return fail(file, "cannot be read");
    }
    unsigned char header[headersize];
    std::memcpy(header, original, headersize);
    fixheader(header, options);

    if (options.pad && !padfile(fd, st.st_size)) {
        int err = errno;
        if (ftruncate(fd, st.st_size) != 0) {
            err = errno;
        }
        close(fd);
        return fail(file, (std::string("cannot be padded: ") + std::strerror(err)).c_str());
    }
    if (!writeall(fd, header, headersize, 0)) {
        int err = errno;
        // Put back what a partial write may have changed, and the old size.
        bool restored = writeall(fd, original, headersize, 0) && ftruncate(fd, st.st_size) == 0;
        close(fd);
        return fail(file, (std::string("cannot be written: ") + std::strerror(err) +
                           (restored ? "" : "; the file may be damaged"))
                              .c_str());
    }
    if (close(fd) != 0) {
        return fail(file, (std::string("cannot be written: ") + std::strerror(errno)).c_str());
    }
    return 0;
}
