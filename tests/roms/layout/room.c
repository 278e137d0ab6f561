/* More data than IWRAM holds beside the stack (WORDS words, zeroed as a
   tentative definition or, with VALUES, with values at both ends, and 4 KiB
   more of zeroed data), as a program of 2004 had: what does not fit goes on
   in EWRAM, and both arrays are used at both ends. Results in VRAM words,
   the last one "DONE". */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x06000000)

static unsigned char small[4096];
#ifdef VALUES
int big[WORDS] = {[0] = 5, [WORDS - 1] = 6};
#else
int big[WORDS]; /* only commented-out code used all of it */
#endif

int main(void) {
    RESULTS[5] = big[0] + big[WORDS - 1] * 10 + big[1] + big[WORDS - 2];
    big[0] = 1;
    big[WORDS - 1] = 2;
    small[0] = 3;
    small[4095] = 4;
    RESULTS[0] = (unsigned int)&big[0];
    RESULTS[1] = (unsigned int)&big[WORDS - 1];
    RESULTS[2] = (unsigned int)&small[0];
    RESULTS[3] = big[0] + big[WORDS - 1] * 10 + small[0] * 100 + small[4095] * 1000;
    RESULTS[4] = big[1] | big[WORDS - 2] | small[1] | small[4094];
    RESULTS[6] = 0x454E4F44; /* "DONE" */
    return 0;
}
