/* Standard output and standard error in mGBA's debug log: every line becomes
   one log message, standard output at level info, standard error at level
   error; a line longer than a message can hold goes out in pieces of 256
   bytes. mGBA answers 0x1DEA when 0xC0DE is written to its enable register;
   where nothing answers (the console itself, other emulators) the output is
   dropped at once. newlib's stdio writes through _write, and so do the
   standard streams that stdstreams.c gives picolibc's, so printf and puts
   arrive here; this file is linked only into programs that use them.

   The text of a message is written straight into mGBA's buffer at
   0x04FFF600; writing level | 0x100 to 0x04FFF700 sends it. The buffer
   holds one line in progress, of one stream at a time: when the other stream
   writes meanwhile, the part written so far is sent first. */
#include <errno.h>

#define DEBUG_ENABLE (*(volatile unsigned short *)0x04FFF780)
#define DEBUG_FLAGS (*(volatile unsigned short *)0x04FFF700)
#define DEBUG_STRING ((volatile char *)0x04FFF600)
#define DEBUG_SIZE 256
#define DEBUG_SEND 0x100
#define LEVEL_ERROR 1
#define LEVEL_INFO 3

static signed char present;     /* 0 not asked yet, 1 mGBA answered, -1 none */
static unsigned short used;     /* bytes in mGBA's buffer */
static unsigned char owner;     /* the stream they belong to: 0 out, 1 error */
static unsigned char continued; /* bit per stream: part of its line was sent */

static int debugpresent(void) {
    if (present == 0) {
        DEBUG_ENABLE = 0xC0DE;
        present = DEBUG_ENABLE == 0x1DEA ? 1 : -1;
    }
    return present > 0;
}

static void send(void) {
    if (used < DEBUG_SIZE) {
        DEBUG_STRING[used] = 0;
    }
    DEBUG_FLAGS = (owner ? LEVEL_ERROR : LEVEL_INFO) | DEBUG_SEND;
    used = 0;
}

/* Sends the part of a line written so far: the end of the program calls it. */
void __qf_debug_flush(void) {
    if (used > 0) {
        send();
        continued |= (unsigned char)(1u << owner);
    }
}

__attribute__((weak)) int _write(int file, const char *data, int length) {
    if (file != 1 && file != 2) {
        errno = EBADF;
        return -1;
    }
    if (!debugpresent()) {
        return length;
    }
    unsigned char stream = (unsigned char)(file - 1);
    unsigned char bit = (unsigned char)(1u << stream);
    if (used > 0 && owner != stream) {
        __qf_debug_flush();
    }
    owner = stream;
    for (int i = 0; i < length; i++) {
        if (data[i] == '\n') {
            /* An empty line is a message of its own; the end of a line whose
               last piece went out full is not. */
            if (used > 0 || !(continued & bit)) {
                send();
            }
            continued &= (unsigned char)~bit;
        } else {
            if (used == DEBUG_SIZE) {
                send();
                continued |= bit;
            }
            DEBUG_STRING[used++] = data[i];
        }
    }
    return length;
}

/* picolibc, and a program that writes to a descriptor itself, call it by its
   POSIX name. */
int write(int file, const char *data, int length) __attribute__((weak, alias("_write")));
