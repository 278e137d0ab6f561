/* The dispatcher checks the stack guard word at each interrupt. This
   program's own __qf_stack_overflow counts the reports. The guard word
   holds its value for ten frames of VBlank interrupts, is then overwritten
   as a stack that ran into it would, and holds its value again after ten
   more. Main waits in a loop that keeps a marker in lr and its stack 4 bytes
   past an 8-byte boundary. The results go to the words at 0x0203FF00:
   "DONE", then at each of the three points the reports, the handler's
   calls and whether the wait got its lr and sp back (0: it did). */
#include <gba.h>

#define RESULTS ((volatile unsigned int *)0x0203FF00)
#define DONE 0x454E4F44u
#define GUARD 0x5AFE57AC

extern unsigned int __stack_guard;
static volatile unsigned int reports, frames;

void __qf_stack_overflow(void) { reports++; }
void vblank(void) { frames++; }

/* Waits until *counter reaches until. */
unsigned int spin(volatile unsigned int *counter, unsigned int until);
__asm__(
    ".text\n"
    ".arm\n"
    ".align 2\n"
    "spin:\n"
    "    push {r4, r5, lr}\n"
    "    mov r4, sp\n"
    "    bic sp, sp, #7\n"
    "    sub sp, sp, #4\n"
    "    mov r5, sp\n"
    "    ldr lr, =0x1EAF1EAF\n"
    "1:  ldr r2, [r0]\n"
    "    cmp r2, r1\n"
    "    blo 1b\n"
    "    ldr r2, =0x1EAF1EAF\n"
    "    eor r0, lr, r2\n"
    "    sub r2, sp, r5\n"
    "    orr r0, r0, r2\n"
    "    mov sp, r4\n"
    "    pop {r4, r5, lr}\n"
    "    bx lr\n"
    ".pool\n");

static void tenframes(volatile unsigned int *out) {
    out[2] = spin(&frames, frames + 10);
    out[0] = reports;
    out[1] = frames;
}

int main(void) {
    *(volatile unsigned int *)&__stack_guard = GUARD; /* as the startup code leaves it */
    irqset(IRQ_VBLANK, vblank);
    irqenable(IRQ_VBLANK);
    tenframes(RESULTS + 1);
    *(volatile unsigned int *)&__stack_guard = 0x00000000;
    tenframes(RESULTS + 4);
    *(volatile unsigned int *)&__stack_guard = GUARD;
    tenframes(RESULTS + 7);
    RESULTS[0] = DONE;
    for (;;) {
    }
}
