/* The end of a test program, where bench/peers.sh's runner (tests/peerrun)
   sees it: linked into every ROM of the benchmark, built the same way for
   both builds. _exit, which the runtime's exit ends in (main's return value
   too), writes the status and then "DONE" to the top of video memory, which
   the programs leave alone, and halts the CPU; abort ends as a shell reports
   SIGABRT, with 134. abort is weak, so that a test's own abort is the one
   that runs; _exit is strong, to take the place of the runtime's weak one. */
#define END ((volatile unsigned int *)0x06017FF8)
#define IME (*(volatile unsigned short *)0x04000208)

void _exit(int status) __attribute__((noreturn));
void abort(void) __attribute__((weak, noreturn));

void _exit(int status) {
    END[1] = (unsigned int)status;
    END[0] = 0x454E4F44; /* "DONE" */
    IME = 0;
    for (;;) {
        __asm__ volatile("swi 0x02" ::: "memory"); /* Halt */
    }
}

void abort(void) { _exit(134); }
