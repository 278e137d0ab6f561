/* The system calls that newlib's stdio makes on its standard streams, for a
   machine without files: the streams are character devices (so that standard
   output is line buffered), reading gives end of file, seeking and closing
   do nothing. Writing is in debuglog.c. Linked only into programs that use
   stdio. newlib calls the names with an underscore; picolibc, and programs
   themselves, the POSIX names, which are weak aliases of the same
   functions. */
#include <errno.h>
#include <sys/stat.h>

__attribute__((weak)) int _read(int file, char *data, int length) {
    (void)file;
    (void)data;
    (void)length;
    return 0;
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

int read(int file, char *data, int length) __attribute__((weak, alias("_read")));
int close(int file) __attribute__((weak, alias("_close")));
int fstat(int file, struct stat *st) __attribute__((weak, alias("_fstat")));
int isatty(int file) __attribute__((weak, alias("_isatty")));
int lseek(int file, int offset, int whence) __attribute__((weak, alias("_lseek")));
