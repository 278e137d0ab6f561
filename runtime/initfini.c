/* Hooks that newlib's __libc_init_array and __libc_fini_array call. The
   startup code runs the constructor tables itself and exit (exit.c) the
   destructors; these are here for a program or library that calls newlib's
   walkers. */
__attribute__((weak)) void _init(void) {}
__attribute__((weak)) void _fini(void) {}
