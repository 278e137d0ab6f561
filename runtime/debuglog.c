/* Standard output and standard error in mGBA's debug log: every line becomes
   one log message, standard output at level info, standard error at level
   error; a line longer than a message can hold goes out in pieces that fill
   one each. mGBA answers when its enable register is switched on (runtime.h
   has the registers); where nothing answers (the console itself, other
   emulators) the output is dropped at once. newlib's stdio writes through
   _write, and so do the standard streams that stdstreams.c gives
   picolibc's, so printf and puts arrive here; this file is linked only into
   programs that use them.

   The text of a message is written straight into mGBA's buffer; writing its
   level to the flags register sends it. The buffer holds one line in
   progress, of one stream at a time: when the other stream writes
   meanwhile, the part written so far is sent first. */
#include <errno.h>

#include "runtime.h"

static signed char present;     /* 0 not asked yet, 1 mGBA answered, -1 none */
static unsigned short used;     /* bytes in mGBA's buffer */
static unsigned char owner;     /* the stream they belong to: 0 out, 1 error */
static unsigned char continued; /* bit per stream: part of its line was sent */

static int debugpresent(void) {
    if (present == 0) {
        DEBUG_ENABLE = MGBA_DEBUG_ON;
        present = DEBUG_ENABLE == MGBA_DEBUG_PRESENT ? 1 : -1;
    }
    return present > 0;
}

static void send(void) {
    if (used < MGBA_DEBUG_TEXT_SIZE) {
        DEBUG_TEXT[used] = 0;
    }
    DEBUG_FLAGS = (owner ? MGBA_LEVEL_ERROR : MGBA_LEVEL_INFO) | MGBA_DEBUG_SEND;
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
            if (used == MGBA_DEBUG_TEXT_SIZE) {
                send();
                continued |= bit;
            }
            DEBUG_TEXT[used++] = data[i];
        }
    }
    return length;
}

/* picolibc, and a program that writes to a descriptor itself, call it by its
   POSIX name. */
int write(int file, const char *data, int length) __attribute__((weak, alias("_write")));
