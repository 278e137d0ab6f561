/* Frames counted by polling VCOUNT through pointers that get the
   register's address in every way old programs give it: a definition after
   an extern declaration (a globals header), an assignment in an init
   function and in main, a table of register pointers, a struct member set
   by a designated initialiser, compound literals. A poll that GCC reads
   once spins for ever. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

extern unsigned short *vcount;
unsigned short *vcount = (unsigned short *)0x4000006;

u16 *later;
static u16 *const registers[] = {(u16 *)0x4000000, (u16 *)0x4000006};
struct display {
    u16 *control;
    u16 *vcount;
} display = {.control = (u16 *)0x4000000, .vcount = (u16 *)0x4000006};

static void init(void) { later = (u16 *)0x4000006; }

/* clang-format off */
#define FRAME(p) do { while (*(p) >= 160); while (*(p) < 160); } while (0)
/* clang-format on */

int main(void) {
    u16 *local;
    u16 *const *literal = (u16 *const[]){(u16 *)0x4000000, (u16 *)0x4000006};
    struct display *pointed = &(struct display){.vcount = (u16 *)0x4000006};
    int i;

    init();
    local = (u16 *)0x4000006;
    for (i = 0; i < 3; i++) {
        FRAME(vcount);
        R[0]++;
        FRAME(later);
        R[1]++;
        FRAME(local);
        R[2]++;
        FRAME(registers[1]);
        R[3]++;
        FRAME(display.vcount);
        R[4]++;
        FRAME(literal[1]);
        R[5]++;
        FRAME(pointed->vcount);
        R[6]++;
    }
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
