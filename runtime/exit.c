/* The end of a program, as C has it: returning from main is exit(main's
   value), and exit runs the atexit handlers (the last registered first),
   then the destructors (.fini_array, backwards), then writes what stdio
   still holds, then ends in _exit (crt0.s: the pending debug line sent, the
   CPU halted with interrupts off). Nothing here brings stdio into a program
   that does not use it: its functions are referred to weakly.

   picolibc's exit does all of that by itself through .fini_array, where its
   atexit handlers come last (run first) and the stdio flush below first (run
   last). newlib's exit would bring its reentrancy structure and, in newlib
   4, stdio into every program; the runtime's own exit takes its place. */
#pragma GCC optimize("Os")
#include <stdio.h>
#include <stdlib.h>

#pragma weak fflush

#if __has_include(<picotls.h>)

#pragma weak stdout
#pragma weak stderr

/* picolibc's fflush(NULL) does not flush every stream: each is named. */
static void flushstdio(void) {
    if (fflush && &stdout && &stderr) {
        fflush(stdout);
        fflush(stderr);
    }
}
__attribute__((used,
               section(".fini_array.00000"))) static void (*const flushentry)(void) = flushstdio;

void __qf_exit(int code) { exit(code); }

#else

void __qf_atexit_run(void) __attribute__((weak));
void _exit(int) __attribute__((noreturn));
extern void (*const __fini_array_start[])(void);
extern void (*const __fini_array_end[])(void);

void exit(int code) {
    if (__qf_atexit_run) {
        __qf_atexit_run();
    }
    for (void (*const *entry)(void) = __fini_array_end; entry > __fini_array_start;) {
        (*--entry)();
    }
    if (fflush) {
        fflush(NULL);
    }
    _exit(code);
}

void __qf_exit(int code) __attribute__((alias("exit"), noreturn, nothrow));

#endif
