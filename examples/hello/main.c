/* Hello, GBA!
 *
 * This program draws a picture straight into video memory: a blue sky, green
 * grass, a yellow sun, and the words HELLO GBA written with a tiny font of its
 * own. Build it with Quillfen in this folder; it makes main.gba.
 */

/* The screen is 240 pixels wide and 160 pixels high. */
#define SCREEN_WIDTH 240
#define SCREEN_HEIGHT 160

/* The display control register: which mode, which layers are on. */
#define REG_DISPCNT (*(volatile unsigned short *)0x04000000)
#define MODE_3 0x0003 /* one big picture of 15-bit colours */
#define BG2_ON 0x0400 /* mode 3 draws on background layer 2 */

/* In mode 3 video memory is the picture: one 16-bit colour per pixel. */
#define VIDEO ((volatile unsigned short *)0x06000000)

/* A colour has 5 bits each of red, green and blue (0 to 31). */
#define RGB(r, g, b) ((unsigned short)((r) | ((g) << 5) | ((b) << 10)))

#define SKY RGB(6, 12, 28)
#define GRASS RGB(4, 22, 6)
#define SUN RGB(31, 28, 4)
#define WHITE RGB(31, 31, 31)

void plot(int x, int y, unsigned short colour) {
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
        VIDEO[y * SCREEN_WIDTH + x] = colour;
    }
}

void fill_rect(int left, int top, int width, int height, unsigned short colour) {
    for (int y = top; y < top + height; y++) {
        for (int x = left; x < left + width; x++) {
            plot(x, y, colour);
        }
    }
}

void fill_circle(int cx, int cy, int radius, unsigned short colour) {
    for (int y = -radius; y <= radius; y++) {
        for (int x = -radius; x <= radius; x++) {
            if (x * x + y * y <= radius * radius) {
                plot(cx + x, cy + y, colour);
            }
        }
    }
}

/* Each letter is 5 pixels wide and 7 high. Each number is one row, and the
 * five lowest bits are the pixels of that row, from left to right. */
const unsigned char letter_h[7] = {17, 17, 17, 31, 17, 17, 17};
const unsigned char letter_e[7] = {31, 16, 16, 30, 16, 16, 31};
const unsigned char letter_l[7] = {16, 16, 16, 16, 16, 16, 31};
const unsigned char letter_o[7] = {14, 17, 17, 17, 17, 17, 14};
const unsigned char letter_g[7] = {14, 17, 16, 23, 17, 17, 15};
const unsigned char letter_b[7] = {30, 17, 17, 30, 17, 17, 30};
const unsigned char letter_a[7] = {14, 17, 17, 31, 17, 17, 17};

/* Draws one letter, every font pixel as a square of scale x scale pixels. */
void draw_letter(const unsigned char *letter, int left, int top, int scale, unsigned short colour) {
    for (int row = 0; row < 7; row++) {
        for (int column = 0; column < 5; column++) {
            if (letter[row] & (16 >> column)) {
                fill_rect(left + column * scale, top + row * scale, scale, scale, colour);
            }
        }
    }
}

int main(void) {
    /* Picture mode: background layer 2 on. */
    REG_DISPCNT = MODE_3 | BG2_ON;

    fill_rect(0, 0, SCREEN_WIDTH, 120, SKY);
    fill_rect(0, 120, SCREEN_WIDTH, 40, GRASS);
    fill_circle(200, 30, 18, SUN);

    /* HELLO GBA, each letter 4 times its font size, 24 pixels apart. */
    const unsigned char *text[9] = {letter_h, letter_e, letter_l, letter_l, letter_o,
                                    0,        letter_g, letter_b, letter_a};
    for (int i = 0; i < 9; i++) {
        if (text[i]) {
            draw_letter(text[i], 12 + i * 24, 60, 4, WHITE);
        }
    }

    /* A game would go on forever; so does this one. */
    while (1) {
    }
    return 0;
}
