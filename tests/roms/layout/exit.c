/* The end of a program: two atexit handlers and a destructor, each noting
   when it ran. main returns, or (with VIA_EXIT) a function it calls calls
   exit. Results in EWRAM words: the order of the calls, then "DONE" from the
   last one. */
#include <stdlib.h>

#define RESULTS ((volatile unsigned int *)0x02030000)

static unsigned int calls;
static void note(unsigned int who) { RESULTS[calls++] = who; }

static void first(void) { note(1); }
static void second(void) { note(2); }
__attribute__((destructor)) static void destructor(void) {
    note(3);
    RESULTS[3] = 0x454E4F44; /* "DONE" */
}

static void finish(void) { exit(5); }

int main(void) {
    RESULTS[0] = RESULTS[1] = RESULTS[2] = RESULTS[3] = 0;
    if (atexit(first) != 0 || atexit(second) != 0) return 1;
#ifdef VIA_EXIT
    finish();
#endif
    (void)finish;
    return 0;
}
