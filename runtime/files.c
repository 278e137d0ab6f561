/* The system calls that newlib's stdio makes on its standard streams, for a
   machine without files: the streams are character devices (so that standard
   output is line buffered), reading gives end of file, seeking and closing
   do nothing. Writing is in debuglog.c. Linked only into programs that use
   stdio. */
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
