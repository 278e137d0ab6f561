#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "probe.h"
#include "winnames.h"

namespace {

int openforprobe(const char *file) { return open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

}  // namespace

std::FILE *openprobe(const char *file) {
    int fd = openforprobe(file);
    if (fd < 0 && errno == ENOENT) {
        // Found as the compiler finds it: by the name a Windows build finds.
        char folder[WINNAME_MAX];
        char found[WINNAME_MAX];
        if (getcwd(folder, sizeof folder) != nullptr &&
            winname(folder, folder, file, found) == WINNAME_FOUND) {
            fd = openforprobe(found);
        }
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
