/* The report of a stack that has grown into the program's data. The system
   stack grows down towards IWRAM's data and .bss; the word at __stack_guard,
   just below its 2 KiB reserve, holds 0x5AFE57AC from the start on. The
   interrupt dispatcher compares it at each interrupt and the startup code
   once after main; when it differs, this sends one line to mGBA's log at
   error level, once per run. The flag lies in EWRAM, out of the stack's
   reach; the message goes straight to mGBA's debug registers, after the
   part of a line that debuglog.c may hold. */
#pragma GCC optimize("Os")
#define DEBUG_ENABLE (*(volatile unsigned short *)0x04FFF780)
#define DEBUG_FLAGS (*(volatile unsigned short *)0x04FFF700)
#define DEBUG_STRING ((volatile char *)0x04FFF600)
#define DEBUG_SEND 0x100
#define LEVEL_ERROR 1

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
    DEBUG_ENABLE = 0xC0DE;
    if (DEBUG_ENABLE != 0x1DEA) {
        return;
    }
    for (unsigned int i = 0; i < sizeof message; i++) {
        DEBUG_STRING[i] = message[i];
    }
    DEBUG_FLAGS = LEVEL_ERROR | DEBUG_SEND;
}
