/* What the C library keeps per thread (picolibc: in thread-local storage):
   errno after a failed malloc, strtok's place in a loop, rand's state from
   its initial seed of 1. Results in VRAM words, the last one "DONE". */
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#define RESULTS ((volatile unsigned int *)0x06000000)

int main(void) {
    int first = rand(), second = rand();
    srand(1);
    RESULTS[0] = rand() == first && rand() == second;
    RESULTS[1] = first != second && first >= 0 && first <= RAND_MAX;

    errno = 0;
    void *block = malloc(1024 * 1024);
    RESULTS[2] = block == NULL;
    RESULTS[3] = errno;

    char text[] = "one,two,,three";
    unsigned int tokens = 0, length = 0;
    for (char *token = strtok(text, ","); token != NULL && tokens < 100;
         token = strtok(NULL, ",")) {
        tokens++;
        length += strlen(token);
    }
    RESULTS[4] = tokens;
    RESULTS[5] = length;
    RESULTS[6] = 0x454E4F44; /* "DONE" */
    for (;;) {
    }
}
