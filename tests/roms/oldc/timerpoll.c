/* A timer reset, started and then polled through plain pointers set once
   in main, as old programs time a wait: the store of 0 is taken for the
   count and the poll never ends. The same again through an index of a
   pointer, and through a struct of the timer's two registers. */
typedef unsigned short u16;
typedef unsigned int u32;

#define R ((volatile u32 *)0x02000000)

struct timer {
    u16 count;
    u16 control;
};

int main(void) {
    u16 *count = (u16 *)0x4000100;
    u16 *control = (u16 *)0x4000102;
    u16 *timer1 = (u16 *)0x4000104;
    struct timer *timer2 = (struct timer *)0x4000108;

    /* Timer 0 at the CPU's clock: stopped, reload 0, started. */
    *control = 0;
    *count = 0;
    *control = 0x80;
    while (*count < 1000) {
    }
    R[0] = *count >= 1000;

    /* Timer 1, each register an index of one pointer. */
    timer1[1] = 0;
    timer1[0] = 0;
    timer1[1] = 0x80;
    while (timer1[0] < 1000) {
    }
    R[1] = timer1[0] >= 1000;

    /* Timer 2 through its struct. */
    timer2->control = 0;
    timer2->count = 0;
    timer2->control = 0x80;
    while (timer2->count < 1000) {
    }
    R[2] = timer2->count >= 1000;

    R[15] = 0x600DF00D;
    for (;;) {
    }
}
