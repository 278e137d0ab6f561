/* System calls for newlib on a machine without an operating system: the
   heap is the rest of EWRAM, files do not exist, output goes nowhere. Each is
   weak, so a program can bring its own. */
#include <errno.h>
#include <stddef.h>
#include <sys/stat.h>

extern char __heap_start[];
extern char __heap_end[];

static char *heaptop = __heap_start;

__attribute__((weak)) void *_sbrk(ptrdiff_t increment) {
    char *previous = heaptop;
    if (increment > __heap_end - heaptop || increment < __heap_start - heaptop) {
        errno = ENOMEM;
        return (void *)-1;
    }
    heaptop += increment;
    return previous;
}

__attribute__((weak)) int _write(int file, const char *data, int length) {
    (void)file;
    (void)data;
    return length;
}

__attribute__((weak)) int _read(int file, char *data, int length) {
    (void)file;
    (void)data;
    (void)length;
    return 0;
}

__attribute__((weak)) int _open(const char *name, int flags, int mode) {
    (void)name;
    (void)flags;
    (void)mode;
    errno = ENOENT;
    return -1;
}

__attribute__((weak)) int _close(int file) {
    (void)file;
    errno = EBADF;
    return -1;
}

__attribute__((weak)) int _fstat(int file, struct stat *st) {
    (void)file;
    st->st_mode = S_IFCHR;
    return 0;
}

__attribute__((weak)) int _isatty(int file) {
    (void)file;
    return 1;
}

__attribute__((weak)) int _lseek(int file, int offset, int whence) {
    (void)file;
    (void)offset;
    (void)whence;
    return 0;
}

__attribute__((weak)) int _getpid(void) { return 1; }

__attribute__((weak)) int _kill(int pid, int sig) {
    (void)pid;
    (void)sig;
    errno = EINVAL;
    return -1;
}

__attribute__((weak)) void _exit(int status) {
    (void)status;
    for (;;) {
    }
}

__attribute__((weak)) void _init(void) {}
__attribute__((weak)) void _fini(void) {}
