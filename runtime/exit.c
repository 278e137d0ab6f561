/* The end of a program, as C has it: returning from main is exit(main's
   value), and exit runs the atexit handlers (the last registered first),
   then the destructors, then writes what stdio still holds, then ends in
   _exit (crt0.S: the pending debug line sent, the CPU halted with interrupts
   off). Nothing here brings stdio into a program that does not use it: its
   functions are referred to weakly.

   Both libraries' exit walk .fini_array backwards. The atexit handlers come
   as one entry in .fini_array_onexit, which gba.ld puts last, so they run
   first (picolibc's atexit does that itself, the runtime's atexit.c for
   newlib); the stdio flush below is the first entry, so it runs last.
   picolibc's exit is used as it is. newlib's would bring its reentrancy
   structure and, in newlib 4, stdio into every program: the runtime's own
   exit takes its place. */
#pragma GCC optimize("Os")
#include <stdio.h>
#include <stdlib.h>

#pragma weak fflush

#if __has_include(<picotls.h>)

#pragma weak stdout
#pragma weak stderr

/* picolibc's fflush(NULL) dereferences NULL: each stream is named. */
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

void _exit(int) __attribute__((noreturn));
extern void (*const __fini_array_start[])(void);
extern void (*const __fini_array_end[])(void);

void exit(int code) {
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
