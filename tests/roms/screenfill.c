/* Video memory, palette and OAM written through constant addresses, as old
   programs did, each timed in CPU cycles by two cascaded timers: a black
   screen (a fill that GCC may make a memset call), a green screen (a store
   loop), the 128 sprites' attributes from an array, and the palette. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_DISPCNT *(u32 *)0x4000000
#define VRAM ((u16 *)0x6000000)
#define PALETTE ((u16 *)0x5000000)
#define OAM ((u16 *)0x7000000)

#define RESULTS ((volatile u32 *)0x2000000)
#define TM0D (*(volatile u16 *)0x4000100)
#define TM0CNT (*(volatile u16 *)0x4000102)
#define TM1D (*(volatile u16 *)0x4000104)
#define TM1CNT (*(volatile u16 *)0x4000106)

struct sprite {
    int x, y, tile;
};
struct sprite sprites[128];

void start(void) {
    TM1CNT = 0;
    TM0CNT = 0;
    TM0D = 0;
    TM1D = 0;
    TM1CNT = 0x84;
    TM0CNT = 0x80;
}

u32 stop(void) {
    TM0CNT = 0;
    return ((u32)TM1D << 16) | TM0D;
}

int main(void) {
    int i;
    REG_DISPCNT = 0x403;
    for (i = 0; i < 128; i++) {
        sprites[i].x = 2 * i;
        sprites[i].y = i;
        sprites[i].tile = 3 * i;
    }
    start();
    for (i = 0; i < 240 * 160; i++) {
        VRAM[i] = 0;
    }
    RESULTS[0] = stop();
    start();
    for (i = 0; i < 240 * 160; i++) {
        VRAM[i] = 0x03E0;
    }
    RESULTS[1] = stop();
    start();
    for (i = 0; i < 128; i++) {
        OAM[i * 4] = sprites[i].y & 0xFF;
        OAM[i * 4 + 1] = sprites[i].x & 0x1FF;
        OAM[i * 4 + 2] = sprites[i].tile;
    }
    RESULTS[2] = stop();
    start();
    for (i = 0; i < 256; i++) {
        PALETTE[i] = i;
    }
    RESULTS[3] = stop();
    RESULTS[4] = 0x600DF00D;
    while (1) {
    }
}
