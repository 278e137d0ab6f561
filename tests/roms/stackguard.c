/* The dispatcher checks the stack guard word at each interrupt. This
   program's own __qf_stack_overflow counts the reports. The guard word
   holds its value for ten frames of VBlank interrupts, is then overwritten
   as a stack that ran into it would, and holds its value again after ten
   more. The results go to the words at 0x0203FF00: "DONE", the reports and
   the handler's calls at each of the three points. */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)
#define DONE 0x454E4F44u
#define GUARD 0x5AFE57AC

extern unsigned int __stack_guard;
static volatile unsigned int reports, frames;

void __qf_stack_overflow(void) { reports++; }
void vblank(void) { frames++; }

static void tenframes(volatile unsigned int *out) {
    for (int i = 0; i < 10; i++) VBlankIntrWait();
    out[0] = reports;
    out[1] = frames;
}

int main(void) {
    *(volatile unsigned int *)&__stack_guard = GUARD; /* as the startup code leaves it */
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    tenframes(RESULTS + 1);
    *(volatile unsigned int *)&__stack_guard = 0x00000000;
    tenframes(RESULTS + 3);
    *(volatile unsigned int *)&__stack_guard = GUARD;
    tenframes(RESULTS + 5);
    RESULTS[0] = DONE;
    for (;;) {
    }
}
