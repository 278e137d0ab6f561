/* Thread-local storage: picolibc keeps errno and the state of strtok and
   rand in it, and finds it through the thread pointer that _set_tls sets.
   gba.ld lays out the one block (its initial values copied, the rest cleared
   by the startup code); the startup code calls this, and so does
   RegisterRamReset after clearing IWRAM. newlib needs none of it. */
#if __has_include(<picotls.h>)
#include <picotls.h>

extern char __qf_tls_start[];

void __qf_tls_init(void) { _set_tls(__qf_tls_start); }
#else
void __qf_tls_init(void) {}
#endif
