/* A key handler in the style of 2003, on the BIOS's vector: it calls
   checkbutton(), defined further down without a prototype, which clears
   the flag that the main loop waits on (VBlank stands in for the keys).
   Each wait ends. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)
#define REG_DISPSTAT (*(u16 *)0x4000004)
#define REG_IE (*(u16 *)0x4000200)
#define REG_IF (*(u16 *)0x4000202)
#define REG_IME (*(u16 *)0x4000208)
#define REG_INTERRUPT (*(u32 *)0x3007FFC)

int waiting;
int presses;

void keyhandler(void) {
    checkbutton();
    REG_IF = 1;
}

int main(void) {
    int frames, spins = 0;
    REG_INTERRUPT = (u32)keyhandler;
    REG_DISPSTAT = 8;
    REG_IE = 1;
    REG_IME = 1;
    for (frames = 1; frames <= 10; frames++) {
        waiting = 1;
        while (waiting) {
            spins++;
        }
        R[0] = frames;
    }
    R[1] = presses >= 10;
    R[2] = spins > 0;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}

void checkbutton() {
    presses++;
    waiting = 0;
}
