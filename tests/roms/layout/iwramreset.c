/* RegisterRamReset(FLAGS) at the top of main, as programs of the time did;
   then the runtime's memset, the program's IWRAM code, VBlank interrupts and
   malloc must work, and the program's IWRAM data must read as cleared. Results in
   VRAM words (0xFF clears VRAM first), the last one "DONE". */
#include <gba.h>
#include <stdlib.h>
#include <string.h>

#define RESULTS ((volatile unsigned int *)0x06000000)

IWRAM_DATA int iwramvalue = 5;
EWRAM_DATA int ewramvalue = 6;
EWRAM_BSS unsigned char buffer[300];
volatile unsigned int frames;

IWRAM_CODE int twice(int x) { return 2 * x; }
void vblank(void) { frames++; }

int main(void) {
    RegisterRamReset(FLAGS);
    RESULTS[0] = iwramvalue;
    RESULTS[1] = ewramvalue;
    memset(buffer, 0xA5, sizeof buffer);
    RESULTS[2] = buffer[0] == 0xA5 && buffer[299] == 0xA5;
    RESULTS[3] = twice(21);
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    for (int i = 0; i < 10; i++) VBlankIntrWait();
    RESULTS[4] = frames;
    RESULTS[5] = REG_WAITCNT;
    RESULTS[6] = (unsigned int)malloc(100);
    RESULTS[7] = 0x454E4F44; /* "DONE" */
    return 0;
}
