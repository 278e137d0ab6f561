/* atexit for newlib programs, whose exit is the runtime's (exit.c): the 32
   handlers C asks for at least, run the last registered first. Linked only
   into programs that call atexit. exit walks .fini_array backwards, and
   gba.ld puts .fini_array_onexit at its end, so the handlers run before the
   destructors, as picolibc's own atexit does it for picolibc's exit. */
#if !__has_include(<picotls.h>)
#include <stdlib.h>

#define HANDLERS 32

static void (*handlers[HANDLERS])(void);
static unsigned char count;

int atexit(void (*function)(void)) {
    if (count == HANDLERS) {
        return -1;
    }
    handlers[count++] = function;
    return 0;
}

/* A handler may register another: it runs next. */
static void runhandlers(void) {
    while (count > 0) {
        handlers[--count]();
    }
}
__attribute__((used, section(".fini_array_onexit"))) static void (*const entry)(void) = runhandlers;
#endif
