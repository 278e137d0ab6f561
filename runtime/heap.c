/* The heap for newlib's malloc: the rest of EWRAM after the program's own
   EWRAM data, up to its end. Linked only into programs that use malloc.
   picolibc's malloc has an sbrk of its own over the same two symbols. */
#include <errno.h>
#include <stddef.h>

extern char __heap_start[];
extern char __heap_end[];

static char *heaptop = __heap_start;

__attribute__((weak)) void *_sbrk(ptrdiff_t increment) {
    char *previous = heaptop;
    if (increment > __heap_end - heaptop || increment < __heap_start - heaptop) {
        errno = ENOMEM;
        return (void *)-1;
    }
    heaptop += increment;
    return previous;
}
