#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "probe.h"

std::FILE *openprobe(const char *file) {
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
