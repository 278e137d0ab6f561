#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "probe.h"
#include "winnames.h"

namespace {

int openforprobe(const char *file) { return open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

}  // namespace

std::FILE *openprobe(const char *file) {
    int fd = openforprobe(file);
    if (fd < 0 && errno == ENOENT) {
        // Found as the compiler finds it: by the name a Windows build finds,
        // letter case ignored in the project folder.
        char *folder = getcwd(nullptr, 0);
        const char *nocase[] = {folder, nullptr};
        char *found = nullptr;
        if (folder != nullptr && winname(folder, nocase, file, &found) == WINNAME_FOUND) {
            fd = openforprobe(found);
        }
        std::free(found);
        std::free(folder);
    }
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE *fin = fdopen(fd, "r");
    if (fin == nullptr) {
        close(fd);
    }
    return fin;
}
