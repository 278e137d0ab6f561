/* Delay loops of the GCC 3 days: an empty counting loop, a loop whose value
   is never read (the Sleep() of intro screens), a function that calls
   Sleep() three times, and two short pauses of the kind written between
   register stores (ten passes of a for, wait(8) over while (n--)). GCC at
   -O3 deletes the loops and then the calls, and unrolls a short loop that
   it must keep into next to nothing. Each is timed in CPU cycles with two
   cascaded timers. */
typedef unsigned short u16;
typedef unsigned long u32;

#define RESULTS ((volatile u32 *)0x2000000)
#define TM0D (*(volatile u16 *)0x4000100)
#define TM0CNT (*(volatile u16 *)0x4000102)
#define TM1D (*(volatile u16 *)0x4000104)
#define TM1CNT (*(volatile u16 *)0x4000106)

/* clang-format off */
void delay(int n) {
    int i;
    for (i = 0; i < n; i++);
}
/* clang-format on */

void Sleep(void) {
    int x, c = 0;
    for (x = 0; x < 30000; x++) c = c + 2;
}

/* clang-format off */
void pause(void) {
    int i;
    for (i = 0; i < 10; i++);
}

static void wait(int n) {
    while (n--);
}
/* clang-format on */

void settle(void) { wait(8); }

void intro(void) {
    Sleep();
    Sleep();
    Sleep();
}

void start(void) {
    TM1CNT = 0;
    TM0CNT = 0;
    TM0D = 0;
    TM1D = 0;
    TM1CNT = 0x84; /* counts the overflows of timer 0 */
    TM0CNT = 0x80; /* one count per cycle */
}

u32 stop(void) {
    TM0CNT = 0;
    return ((u32)TM1D << 16) | TM0D;
}

int main(void) {
    start();
    delay(1000);
    RESULTS[0] = stop();
    start();
    Sleep();
    RESULTS[1] = stop();
    start();
    intro();
    RESULTS[2] = stop();
    start();
    pause();
    RESULTS[4] = stop();
    start();
    settle();
    RESULTS[5] = stop();
    RESULTS[3] = 0x600DF00D;
    while (1) {
    }
}
