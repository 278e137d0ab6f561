/* A sprite moved by the program's own pace, as games of the GCC 3 days
   moved it: first one pixel after each pass of a delay loop, then one after
   each round of work (a checksum over a table in ROM), while the VBlank
   interrupt counts the frames. How far it got in 120 frames each way says
   how fast the code ran; with FAST defined the program asks for the fast
   wait states itself. Results at 0x02000000: the two distances, WAITCNT,
   then 0x600DF00D. */
#include <gba.h>

#define R ((volatile unsigned int *)0x02000000)

static const unsigned short table[64] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
volatile unsigned int frames;
unsigned int checksum;

void vblank(void) { frames++; }

/* clang-format off */
static void pause(void) {
    int i;
    for (i = 0; i < 2000; i++);
}
/* clang-format on */

static void work(void) {
    int i;
    for (i = 0; i < 64; i++) checksum = checksum * 31 + table[i];
}

int main(void) {
#ifdef FAST
    REG_WAITCNT = 0x4317;
#endif
    unsigned int x = 0;
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    VBlankIntrWait();
    frames = 0;
    while (frames < 120) {
        pause();
        OAM[1] = ++x & 511;
    }
    R[0] = x;
    x = 0;
    frames = 0;
    while (frames < 120) {
        work();
        OAM[1] = ++x & 511;
    }
    R[1] = x;
    R[2] = REG_WAITCNT;
    R[3] = checksum != 0;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
