/* A program that reaches every register through plain pointers, as many did
   in the days of GCC 3, and relies on each write happening:
   - a timer stopped and started again at once, so that it starts over from
     its reload value: dead store elimination and store merging delete the
     stop as overwritten, and instruction scheduling moves the new reload
     value after the start;
   - a DMA per frame that draws one line of a growing bar: loop invariant
     motion moves the DMA registers' stores out of the loop, so only the
     last line is drawn, and instruction scheduling puts the control word
     (which starts the copy) before the destination address;
   - two DMA copies after each other, whose addresses come from a struct:
     instruction scheduling after register allocation starts the first copy
     before its destination is written.
   Its own interrupt handler counts the frames. What the registers hold
   goes to EWRAM at 0x02000000 for the test to read, read back through
   volatile pointers, which the compiler must leave alone. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_INTERUPT *(u32 *)0x3007FFC
#define REG_IFBIOS *(u16 *)0x3007FF8
#define REG_DISPCNT *(u32 *)0x4000000
#define REG_DISPSTAT *(u16 *)0x4000004
#define REG_DMA3SAD *(u32 *)0x40000D4
#define REG_DMA3DAD *(u32 *)0x40000D8
#define REG_DMA3CNT *(u32 *)0x40000DC
#define REG_TM2CNT_L *(u16 *)0x4000108
#define REG_TM2CNT_H *(u16 *)0x400010A
#define REG_BG0HOFS *(u16 *)0x4000010
#define REG_BG0VOFS *(u16 *)0x4000012
#define REG_IE *(u16 *)0x4000200
#define REG_IF *(u16 *)0x4000202
#define REG_IME *(u16 *)0x4000208
#define VRAM ((u16 *)0x6000000)

#define RESULTS ((volatile u32 *)0x2000000)
#define READ16(address) (*(volatile u16 *)(address))

u32 frames;
u16 green = 0x03E0;

struct sprite {
    int x, y;
    u16 attr[4];
};
struct sprite player = {1, 4, {0x1111, 0x2222, 0x3333, 0x4444}};
u16 map[8] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
int camx = 0x1234, camy = 0x5678;

/* The player's attributes to 0x02000100 + 8 x, the map to 0x02000200, the
   camera to the scroll registers. */
void update(struct sprite *sp, const u16 *tiles, int n) {
    REG_DMA3SAD = (u32)&sp->attr[0];
    REG_DMA3DAD = 0x2000100 + sp->x * 8;
    REG_DMA3CNT = sp->y | 0x80000000;
    REG_BG0HOFS = camx >> 8;
    REG_BG0VOFS = camy >> 8;
    REG_DMA3SAD = (u32)tiles;
    REG_DMA3DAD = 0x2000200;
    REG_DMA3CNT = n | 0x80000000;
}

void handler(void) {
    REG_IF |= 1;
    REG_IFBIOS |= 1;
    frames++;
}

void VBlankIntrWait(void) { __asm__ volatile("swi 0x050000" ::: "r0", "r1", "r2", "r3"); }

int main(void) {
    int y;
    REG_INTERUPT = (u32)handler;
    REG_DISPSTAT |= 8;
    REG_IE |= 1;
    REG_IME = 1;
    REG_DISPCNT = 0x403;

    /* A timer counting CPU cycles / 1024, running for two frames. */
    REG_TM2CNT_L = 0;
    REG_TM2CNT_H = 0x83;
    VBlankIntrWait();
    VBlankIntrWait();
    RESULTS[0] = READ16(0x400010A);
    /* Started over from 0x8000: the reload value set, the timer stopped and
       started; a frame on, it has counted 274 from there. */
    REG_TM2CNT_L = 0x8000;
    REG_TM2CNT_H = 0;
    REG_TM2CNT_H = 0x83;
    VBlankIntrWait();
    RESULTS[1] = READ16(0x4000108);

    /* One green line per frame by DMA, each 8 pixels longer. */
    for (y = 0; y < 16; y++) {
        VBlankIntrWait();
        REG_DMA3SAD = (u32)&green;
        REG_DMA3DAD = (u32)(VRAM + y * 240);
        REG_DMA3CNT = (y + 1) * 8 | 0x81000000;
    }
    update(&player, map, 8);
    RESULTS[2] = frames;
    RESULTS[3] = 0x600DF00D;
    while (1) {
    }
}
