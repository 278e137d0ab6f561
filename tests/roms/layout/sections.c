/* Every kind of section that programs for the GBA toolchains name, each
   where it belongs with its initial value, and two IWRAM overlays and one
   EWRAM overlay copied in by the program and used. Results in VRAM words,
   the last one "DONE". */
#include <gba.h>
#include <string.h>

/* Reports where variables ended up and what they hold, then runs code and reads text that are
   stored at one address and used at another. The load start and stop symbols bound an overlay's
   stored bytes, which must be copied to the overlay start before use. Both IWRAM overlays go to
   the same start, so each call must follow its own copy. */
#define RESULTS ((volatile unsigned int *)0x06000000)

__attribute__((section(".ewram_data"))) int ewramdata[2] = {0x1234, 0x5678};
__attribute__((section(".ewram_bss"))) int ewrambss[64];
__attribute__((section(".iwram_bss"))) int iwrambss[4];
/* Only its address is reported, since nothing here gives it a value. */
__attribute__((section(".noinit"))) int noinit;
__attribute__((section(".iwram_data"))) int iwramdata = 77;

/* Stays out of line so that the copied body is what runs; long_call because a plain branch from
   ROM cannot reach IWRAM. */
__attribute__((section(".iwram0"), noinline, long_call, target("arm"))) int overlay0(int x) {
    return x * 3;
}
__attribute__((section(".iwram1"), noinline, long_call, target("arm"))) int overlay1(int x) {
    return x + 1000;
}
__attribute__((section(".ewram0"))) const char ewramtext[] = "in EWRAM overlay 0";

extern char __load_start_iwram0[], __load_stop_iwram0[];
extern char __load_start_iwram1[], __load_stop_iwram1[];
extern char __load_start_ewram0[], __load_stop_ewram0[];
extern char __iwram_overlay_start[], __iwram_overlay_end[];
extern char __ewram_overlay_start[], __ewram_overlay_end[];

int main(void) {
    RESULTS[0] = (unsigned int)ewramdata;
    RESULTS[1] = ewramdata[0] + ewramdata[1];
    RESULTS[2] = (unsigned int)ewrambss;
    /* First and last elements ORed: 0 only if both read as zero. */
    RESULTS[3] = ewrambss[0] | ewrambss[63];
    RESULTS[4] = (unsigned int)iwrambss;
    RESULTS[5] = iwrambss[3];
    RESULTS[6] = (unsigned int)&noinit;
    RESULTS[7] = (unsigned int)&iwramdata;
    RESULTS[8] = iwramdata;

    memcpy(__iwram_overlay_start, __load_start_iwram0, __load_stop_iwram0 - __load_start_iwram0);
    RESULTS[9] = overlay0(14);
    /* Replaces overlay0, which must not be called after this; overlay1(14) then gives 1014. */
    memcpy(__iwram_overlay_start, __load_start_iwram1, __load_stop_iwram1 - __load_start_iwram1);
    RESULTS[10] = overlay1(14);
    RESULTS[11] = (unsigned int)__load_start_iwram0;
    RESULTS[12] = (unsigned int)&overlay0;
    RESULTS[13] = (unsigned int)&overlay1;
    RESULTS[14] = __iwram_overlay_end - __iwram_overlay_start;

    memcpy(__ewram_overlay_start, __load_start_ewram0, __load_stop_ewram0 - __load_start_ewram0);
    RESULTS[15] = (unsigned int)ewramtext;
    /* Reads the text at its EWRAM address, so it depends on the copy above. */
    RESULTS[16] = strcmp(ewramtext, "in EWRAM overlay 0") == 0;
    RESULTS[17] = (unsigned int)__load_start_ewram0;
    RESULTS[18] = __ewram_overlay_end - __ewram_overlay_start;
    RESULTS[19] = 0x454E4F44; /* "DONE" */
    for (;;) {
    }
}
