/* Bounce: a ball that bounces around the screen, moved once per frame.
 *
 * It shows the three things gba.h gives a program:
 *   - the registers and colours by name (REG_DISPCNT, MODE_3, RGB15, ...);
 *   - interrupts: a VBlank handler counts the frames, and VBlankIntrWait
 *     sleeps until the next one, so the ball moves 60 times a second;
 *   - debug output: printf writes to mGBA's log (Tools > View Logs...).
 */
#include <gba.h>
#include <stdio.h>

#define SIZE 8 /* the ball is SIZE x SIZE pixels */
#define BACKGROUND RGB15(2, 4, 10)
#define BALL RGB15(31, 24, 0)

/* Changed by the interrupt handler, read by main: volatile, so that main
   reads it afresh each time. */
volatile unsigned int frames;

/* Called by the runtime's dispatcher at the start of every VBlank. */
void vblank(void) { frames++; }

void square(int left, int top, unsigned short colour) {
    for (int y = top; y < top + SIZE; y++) {
        for (int x = left; x < left + SIZE; x++) {
            VRAM[y * SCREEN_WIDTH + x] = colour;
        }
    }
}

int main(void) {
    REG_DISPCNT = MODE_3 | BG2_ON;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; i++) {
        VRAM[i] = BACKGROUND;
    }

    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    printf("Bounce started\n");

    int x = 20, y = 30, dx = 2, dy = 1, bounces = 0;
    while (1) {
        VBlankIntrWait();
        square(x, y, BACKGROUND);
        x += dx;
        y += dy;
        if (x <= 0 || x >= SCREEN_WIDTH - SIZE) {
            dx = -dx;
            bounces++;
        }
        if (y <= 0 || y >= SCREEN_HEIGHT - SIZE) {
            dy = -dy;
            bounces++;
        }
        square(x, y, BALL);
        if (frames % 60 == 0) {
            printf("second %u: ball at %d,%d, %d bounces\n", frames / 60, x, y, bounces);
        }
    }
}
