/* An interrupt handler of the program's own at the BIOS's vector, which
   acknowledges with REG_IF = REG_IF, the usual line of the time. GCC at -O3
   drops the store of the value just read, so the interrupt is never
   acknowledged: the CPU re-enters the handler for ever and main() stops. */
typedef unsigned short u16;
typedef unsigned long u32;

#define REG_INTERUPT *(u32 *)0x3007FFC
#define REG_DISPCNT *(u32 *)0x4000000
#define REG_DISPSTAT *(u16 *)0x4000004
#define REG_IE *(u16 *)0x4000200
#define REG_IF *(u16 *)0x4000202
#define REG_IME *(u16 *)0x4000208

#define RESULTS ((volatile u32 *)0x2000000)

void handler(void) {
    REG_IF = REG_IF;
    RESULTS[0]++;
}

int main(void) {
    RESULTS[0] = 0;
    RESULTS[1] = 0;
    REG_INTERUPT = (u32)handler;
    REG_DISPSTAT |= 8;
    REG_IE |= 1;
    REG_IME = 1;
    REG_DISPCNT = 0x403;
    while (1) {
        RESULTS[1]++;
    }
}
