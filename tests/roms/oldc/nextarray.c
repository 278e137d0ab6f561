/* Arrays read one past the other, as programs of the GCC 3 days did (a copy
   of more tiles than an array holds takes the rest from the array defined
   after it): in ROM, in initialised and in zeroed data, the array the
   source defines next follows; a tentative definition (`int t[2];`) is a
   common symbol, after the file's other zeroed data. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

const u16 tiles[6] = {1, 2, 3, 4, 5, 6};
static const u16 ship[4] = {7, 8, 9, 10};
u16 palette[4] = {11, 12, 13, 17};
static u16 aliens[3] = {14, 15, 16};
int laser[2];
static int score[2];
static int lives[2];

/* Old code's copy loop, counts as the program has them. */
static void copy(u16 *to, const u16 *from, int count) {
    int i;
    for (i = 0; i < count; i++) to[i] = from[i];
}

int main(void) {
    u16 out[8];
    volatile int three = 3, eight = 8;
    lives[0] = 21;
    copy(out, tiles, eight);
    R[0] = out[6] | (u32)out[7] << 16;
    R[1] = palette[three + 1] | (u32)aliens[three - 1] << 16;
    R[2] = score[2 * three - 4];
    R[3] = (u32)&laser[0] == (u32)&lives[2];
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
