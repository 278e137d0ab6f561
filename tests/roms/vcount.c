/* Frames counted by polling VCOUNT through plain pointers, as tutorials of
   the GCC 3 days did: through a macro's cast, then through a pointer
   variable defined at file scope. At -O3 GCC reads the register once and
   the wait spins for ever, unless the accesses are made volatile. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_VCOUNT *(u16 *)0x4000006
#define REG_DISPCNT *(u32 *)0x4000000

#define RESULTS ((volatile u32 *)0x2000000)

unsigned short *vcount = (unsigned short *)0x4000006;

/* clang-format off */
void WaitVBlank(void) {
    while (REG_VCOUNT >= 160);
    while (REG_VCOUNT < 160);
}
/* clang-format on */

int main(void) {
    int frames;
    REG_DISPCNT = 0x403;
    /* 20 frames through the macro, then through the pointer variable. */
    for (frames = 1; frames <= 20; frames++) {
        WaitVBlank();
        RESULTS[0] = frames;
    }
    for (frames = 1;; frames++) {
        /* clang-format off */
        while (*vcount >= 160);
        while (*vcount < 160);
        /* clang-format on */
        RESULTS[1] = frames;
    }
}
