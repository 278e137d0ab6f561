/* atexit for newlib programs, whose exit is the runtime's (exit.c): the 32
   handlers C asks for at least, run the last registered first. Linked only
   into programs that call atexit. picolibc's own atexit serves its exit. */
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
void __qf_atexit_run(void) {
    while (count > 0) {
        handlers[--count]();
    }
}
#endif
