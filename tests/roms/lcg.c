/* Random positions from the usual tutorial generator on an int, which
   overflows by design, each picked again until it suits. GCC 12 and 14 at
   -O3 take the overflow as impossible and make a retry loop spin forever.
   The positions go to EWRAM at 0x02000000 for the test to read. */
#define RESULTS ((int *)0x2000000)

int main(void) {
    int seed = 1, x, n;
    for (n = 0; n < 4; n++) {
        do {
            seed = 1664525 * seed + 1013904223;
            x = seed >> 16;
        } while (x < 0 || x >= 240);
        RESULTS[n] = x;
    }
    seed = 3;
    do {
        seed = seed * 1103515245 + 12345;
    } while (seed < 0);
    RESULTS[4] = seed;
    RESULTS[5] = 0x600DF00D;
    while (1) {
    }
}
