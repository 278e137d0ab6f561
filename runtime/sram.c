/* Save memory helpers: cartridge SRAM (0x0E000000, 32 KiB) sits on an 8-bit
   bus, so every access here is one byte, through a volatile pointer that the
   compiler may neither widen nor turn into a call of memcpy or strlen.
   Offsets count from the start of SRAM. */
#include "runtime.h"

#define SRAMBYTES ((volatile unsigned char *)SRAM_START)

__attribute__((weak)) void sramsave(unsigned int offset, const void *data, unsigned int size) {
    const unsigned char *from = data;
    volatile unsigned char *to = SRAMBYTES + offset;
    for (unsigned int i = 0; i < size; i++) {
        to[i] = from[i];
    }
}

__attribute__((weak)) void sramload(unsigned int offset, void *data, unsigned int size) {
    const volatile unsigned char *from = SRAMBYTES + offset;
    unsigned char *to = data;
    for (unsigned int i = 0; i < size; i++) {
        to[i] = from[i];
    }
}

__attribute__((weak)) int sramcompare(unsigned int offset, const void *data, unsigned int size) {
    const volatile unsigned char *saved = SRAMBYTES + offset;
    const unsigned char *other = data;
    for (unsigned int i = 0; i < size; i++) {
        unsigned char byte = saved[i];
        if (byte != other[i]) {
            return byte < other[i] ? -1 : 1;
        }
    }
    return 0;
}

__attribute__((weak)) unsigned int sramlength(unsigned int offset) {
    const volatile unsigned char *text = SRAMBYTES;
    unsigned int end = offset;
    while (end < SRAM_SIZE && text[end] != 0) {
        end++;
    }
    return end - offset; /* no terminator: the bytes up to the end of SRAM */
}
