/* The remaining system calls newlib may make, for a machine without an
   operating system: no files to open or remove, one process that cannot be
   signalled, no clock. Each fails as POSIX says it may, so that fopen,
   remove, raise, abort, time and clock link and return their error. Linked
   only into programs that call one of those. newlib calls the names with an
   underscore, picolibc the POSIX names: weak aliases of the same
   functions. */
#include <errno.h>
#include <sys/time.h>
#include <sys/times.h>

__attribute__((weak)) int _open(const char *name, int flags, int mode) {
    (void)name;
    (void)flags;
    (void)mode;
    errno = ENOENT;
    return -1;
}

__attribute__((weak)) int _unlink(const char *name) {
    (void)name;
    errno = ENOENT;
    return -1;
}

__attribute__((weak)) int _getpid(void) { return 1; }

__attribute__((weak)) int _kill(int pid, int sig) {
    (void)pid;
    (void)sig;
    errno = EINVAL;
    return -1;
}

__attribute__((weak)) int _gettimeofday(struct timeval *tv, void *tz) {
    (void)tv;
    (void)tz;
    errno = ENOSYS;
    return -1;
}

__attribute__((weak)) clock_t _times(struct tms *buf) {
    (void)buf;
    errno = ENOSYS;
    return (clock_t)-1;
}

int open(const char *name, int flags, int mode) __attribute__((weak, alias("_open")));
int unlink(const char *name) __attribute__((weak, alias("_unlink")));
int getpid(void) __attribute__((weak, alias("_getpid")));
int kill(int pid, int sig) __attribute__((weak, alias("_kill")));
int gettimeofday(struct timeval *tv, void *tz) __attribute__((weak, alias("_gettimeofday")));
clock_t times(struct tms *buf) __attribute__((weak, alias("_times")));
