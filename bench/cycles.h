/* Counting cycles inside a benchmark ROM: timer 0 at every cycle (prescaler
 * 1) cascading into timer 1, read as one 32-bit count. The benchmark scripts
 * copy this file beside the ROM's main.c. */
#define REG_TM0CNT_L (*(volatile unsigned short *)0x04000100)
#define REG_TM0CNT_H (*(volatile unsigned short *)0x04000102)
#define REG_TM1CNT_L (*(volatile unsigned short *)0x04000104)
#define REG_TM1CNT_H (*(volatile unsigned short *)0x04000106)

static inline __attribute__((always_inline)) void start(void) {
    REG_TM0CNT_H = 0;
    REG_TM1CNT_H = 0;
    REG_TM0CNT_L = 0;
    REG_TM1CNT_L = 0;
    REG_TM1CNT_H = 0x84; /* count up when timer 0 overflows */
    REG_TM0CNT_H = 0x80; /* every cycle */
}

static inline __attribute__((always_inline)) unsigned int stop(void) {
    REG_TM0CNT_H = 0;
    return REG_TM0CNT_L | (unsigned int)REG_TM1CNT_L << 16;
}
