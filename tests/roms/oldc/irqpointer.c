/* A handler installed through a function-pointer variable, as engines that
   change their VBlank work with the game's state do, and that handler
   calling the steps of a table of its own by index: what the steps write
   is read afresh by the main loop, and each wait ends. */
typedef unsigned short u16;
typedef unsigned int u32;
typedef void (*irqfn)(void);

#define R ((volatile u32 *)0x02000000)
#define REG_DISPSTAT (*(u16 *)0x4000004)
#define REG_IE (*(u16 *)0x4000200)
#define REG_IF (*(u16 *)0x4000202)
#define REG_IME (*(u16 *)0x4000208)
#define REG_INTMAIN (*(irqfn *)0x3007FFC)

int ticks;
int finished;
int phase;

static void tick(void) { ticks++; }
static void finish(void) { finished = 1; }

static const irqfn steps[4] = {tick, tick, tick, finish};

static void dispatch(void) {
    steps[phase & 3]();
    phase++;
    REG_IF = 1;
}

irqfn onvblank = dispatch;

int main(void) {
    int spins = 0;
    REG_INTMAIN = onvblank;
    REG_DISPSTAT = 8;
    REG_IE = 1;
    REG_IME = 1;
    while (!finished) {
        spins++;
    }
    R[0] = ticks;
    R[1] = phase;
    while (ticks < 6) {
        spins++;
    }
    R[2] = ticks;
    R[3] = spins > 0;
    R[15] = 0x600DF00D;
    for (;;) {
    }
}
