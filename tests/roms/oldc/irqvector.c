/* A VBlank flag in a plain global, set by the program's own handler on the
   BIOS's vector and waited for by the main loop: each wait ends. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)
#define REG_DISPSTAT (*(u16 *)0x4000004)
#define REG_IE (*(u16 *)0x4000200)
#define REG_IF (*(u16 *)0x4000202)
#define REG_IME (*(u16 *)0x4000208)
#define BIOS_FLAGS (*(u16 *)0x3007FF8)
#define INT_VECTOR (*(u32 *)0x3007FFC)

int vblanked;

void handler(void) {
    vblanked = 1;
    REG_IF = 1;
    BIOS_FLAGS |= 1;
}

int main(void) {
    int frames;
    INT_VECTOR = (u32)handler;
    REG_DISPSTAT = 8;
    REG_IE = 1;
    REG_IME = 1;
    for (frames = 1; frames <= 10; frames++) {
        vblanked = 0;
        /* clang-format off */
        while (!vblanked);
        /* clang-format on */
        R[0] = frames;
    }
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
