// The cartridge image on POSIX: positioned reads and writes on one
// descriptor, opened without waiting so that a FIFO cannot hold the tool.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imagefile.h"

namespace {

// Between calls this is -1, or the one descriptor that openimage left open for the other functions
// to share.
int fd = -1;
// The errno of the failure is kept here because later library calls may change errno before
// imageerror reads it.
int lasterror = 0;

// The constant false lets a caller save the error and return in one expression, as in
// `ftruncate(...) == 0 || failed()`.
bool failed() {
    lasterror = errno;
    return false;
}

}  // namespace

bool openimage(const std::string &file, long long &size, std::string &why) {
    fd = open(file.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot be opened for reading and writing: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        why = "is not a regular file";
        return false;
    }
    size = st.st_size;
    return true;
}

bool readimage(unsigned char *data, std::size_t size, long long offset) {
    while (size > 0) {
        // A read may deliver less than was asked: if 60 of 100 bytes arrive, the next turn asks
        // for 40 at offset + 60.
        ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failed();
        }
        // End of file sets no errno, so one is supplied; otherwise imageerror would describe some
        // older error.
        if (n == 0) {
            errno = EIO;
            return failed();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool writeimage(const unsigned char *data, std::size_t size, long long offset) {
    while (size > 0) {
        ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return failed();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

bool resizeimage(long long size) {
    return ftruncate(fd, static_cast<off_t>(size)) == 0 || failed();
}

bool closeimage() {
    int result = close(fd);
    // The descriptor is forgotten even when close reports an error, so it is not used again.
    fd = -1;
    return result == 0 || failed();
}

std::string imageerror() { return std::strerror(lasterror); }
