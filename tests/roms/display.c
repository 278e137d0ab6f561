/* The first program of an old tutorial: the display register and video
   memory through plain pointers, a red screen, then an endless loop. GCC 12
   and 14 at -O3 delete the store to the display register as dead. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_DISPCNT *(u32 *)0x4000000
#define MODE_3 0x3
#define BG2_ENABLE 0x400

u16 *videoBuffer = (u16 *)0x6000000;

int main(void) {
    int x, y;
    REG_DISPCNT = MODE_3 | BG2_ENABLE;
    for (y = 0; y < 160; y++) {
        for (x = 0; x < 240; x++) {
            videoBuffer[y * 240 + x] = 0x001F;
        }
    }
    while (1) {
    }
}
