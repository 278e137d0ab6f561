/* A recursion that runs the system stack down through its 2 KiB reserve
   into .bss, then returns, and main returns: the startup code's check
   after main finds the guard overwritten. Results in VRAM words. */
#define RESULTS ((volatile unsigned int *)0x06000000)

/* .bss that reaches up to just below the stack's reserve. */
unsigned int big[0x1B00];

__attribute__((noinline)) int descend(int n) {
    volatile int frame[24]; /* every word written, as a local array in use is */
    for (int i = 0; i < 24; i++) frame[i] = n + 1;
    if (n == 0) return 0;
    int below = descend(n - 1);
    frame[1] = below;
    return frame[0] + frame[1] - 1;
}

int main(void) {
    RESULTS[0] = (unsigned int)&big[0x1AFF];
    RESULTS[1] = descend(DEPTH);
    unsigned int reached = 0;
    for (int i = 0x1A00; i < 0x1B00; i++) reached += big[i] != 0;
    RESULTS[2] = reached;
    RESULTS[3] = 0x454E4F44; /* "DONE" */
    return 0;
}
