/* The report of a stack that has grown into the program's data. The system
   stack grows down towards IWRAM's data and .bss; the word at __stack_guard,
   just below its 2 KiB reserve, holds STACK_GUARD_VALUE from the start on.
   The interrupt dispatcher compares it at each interrupt and the startup
   code once after main; when it differs, this sends one line to mGBA's log at
   error level, once per run. The flag lies in EWRAM, out of the stack's
   reach; the message goes straight to mGBA's debug registers, after the
   part of a line that debuglog.c may hold. */
#pragma GCC optimize("Os")
#include "runtime.h"

void __qf_debug_flush(void) __attribute__((weak));

static unsigned char reported __attribute__((section(".sbss")));

void __qf_stack_overflow(void) {
    static const char message[] =
        "The stack ran into the program's data: a function nests "
        "too deep or a local array is too big.";
    if (reported) {
        return;
    }
    reported = 1;
    if (__qf_debug_flush) {
        __qf_debug_flush();
    }
    DEBUG_ENABLE = MGBA_DEBUG_ON;
    if (DEBUG_ENABLE != MGBA_DEBUG_PRESENT) {
        return;
    }
    for (unsigned int i = 0; i < sizeof message; i++) {
        DEBUG_TEXT[i] = message[i];
    }
    DEBUG_FLAGS = MGBA_LEVEL_ERROR | MGBA_DEBUG_SEND;
}
