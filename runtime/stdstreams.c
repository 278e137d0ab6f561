/* Standard input, output and error for picolibc, whose stdio leaves them to
   the program: each is a FILE made by FDEV_SETUP_STREAM. Output is not
   buffered here: every character goes on to _write at once (debuglog.c),
   which makes one mGBA log message of each line, just as newlib's buffered
   streams do, so fflush has nothing to do and the partial line of the end
   of the program is sent by _exit. Reading gives end of file.

   newlib has streams of its own and never asks for these names, so with
   newlib this member is never linked; built against newlib's headers the
   file is empty. */
#if __has_include(<picolibc.h>)
#include <stdio.h>

int _write(int file, const char *data, int length);

static int putout(char c, FILE *stream) {
    (void)stream;
    _write(1, &c, 1);
    return (unsigned char)c;
}

static int puterror(char c, FILE *stream) {
    (void)stream;
    _write(2, &c, 1);
    return (unsigned char)c;
}

static int getnothing(FILE *stream) {
    (void)stream;
    return _FDEV_EOF;
}

static int flushnothing(FILE *stream) {
    (void)stream;
    return 0;
}

static FILE in = FDEV_SETUP_STREAM(NULL, getnothing, flushnothing, _FDEV_SETUP_READ);
static FILE out = FDEV_SETUP_STREAM(putout, NULL, flushnothing, _FDEV_SETUP_WRITE);
static FILE error = FDEV_SETUP_STREAM(puterror, NULL, flushnothing, _FDEV_SETUP_WRITE);

FILE *const stdin = &in;
FILE *const stdout = &out;
FILE *const stderr = &error;
#endif
