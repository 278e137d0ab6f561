/* An interrupt handler of the program's own, written to the BIOS's vector at
   0x03007FFC through a plain pointer, then a frame loop that waits with the
   BIOS's VBlankIntrWait (an ARM swi) and draws the frame count. GCC 12 and
   14 at -O3 delete the handler's installation and the display register:
   the first interrupt jumps through a null vector. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_INTERUPT *(u32 *)0x3007FFC
#define REG_IFBIOS *(u16 *)0x3007FF8
#define REG_DISPCNT *(u32 *)0x4000000
#define REG_DISPSTAT *(u16 *)0x4000004
#define REG_IE *(u16 *)0x4000200
#define REG_IF *(u16 *)0x4000202
#define REG_IME *(u16 *)0x4000208
#define VRAM ((u16 *)0x6000000)

u16 frames;

void InterruptProcess(void) {
    REG_IF |= 1;
    REG_IFBIOS |= 1;
    frames++;
}

void VBlankIntrWait(void) { __asm__ volatile("swi 0x050000" ::: "r0", "r1", "r2", "r3"); }

int main(void) {
    REG_INTERUPT = (u32)InterruptProcess;
    REG_DISPSTAT |= 8;
    REG_IE |= 1;
    REG_IME = 1;
    REG_DISPCNT = 0x403;
    while (1) {
        VBlankIntrWait();
        VRAM[frames % 240] = 0x03E0;
    }
}
