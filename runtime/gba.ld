/* Memory layout of a cartridge program: code and constants in ROM; data,
   zeroed data and .iwram code in IWRAM; .ewram data, .sbss zeroed data and
   the heap in EWRAM. The startup code copies what lies in RAM but is loaded
   from ROM (the __*_lma symbols) and clears the zeroed parts. */
OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY {
    rom   (rx)  : ORIGIN = 0x08000000, LENGTH = 32M
    iwram (rwx) : ORIGIN = 0x03000000, LENGTH = 32K
    ewram (rwx) : ORIGIN = 0x02000000, LENGTH = 256K
}

/* One load segment per kind of contents, with its rights: nothing is both
   written and run, so no linker warns of a writable, executable segment
   (code in IWRAM is run, and written only by the startup code's copy). */
PHDRS {
    rom       PT_LOAD FLAGS(5);  /* read, execute */
    iwramcode PT_LOAD FLAGS(5);
    iwramdata PT_LOAD FLAGS(6);  /* read, write */
    ewram     PT_LOAD FLAGS(6);
}

SECTIONS {
    .text : {
        KEEP(*(.text.crt0))
        *(.text .text.* .gnu.linkonce.t.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        . = ALIGN(4);
    } > rom :rom

    .rodata : {
        *(.rodata .rodata.* .gnu.linkonce.r.*)
        . = ALIGN(4);
    } > rom

    .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > rom
    .ARM.exidx : {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > rom

    /* The constructor tables lie end to end: the startup code walks them
       from __preinit_array_start to __init_array_end. */
    .preinit_array : ALIGN(4) {
        __preinit_array_start = .;
        KEEP(*(.preinit_array))
        __preinit_array_end = .;
    } > rom
    .init_array : ALIGN(4) {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    } > rom
    .fini_array : ALIGN(4) {
        __fini_array_start = .;
        KEEP(*(SORT(.fini_array.*)))
        KEEP(*(.fini_array))
        __fini_array_end = .;
    } > rom

    .iwram : ALIGN(4) {
        __iwram_start = .;
        *(.iwram .iwram.* .iwram_code)
        . = ALIGN(4);
        __iwram_end = .;
    } > iwram AT > rom :iwramcode
    __iwram_lma = LOADADDR(.iwram);

    .data : ALIGN(4) {
        __data_start = .;
        *(.data .data.* .gnu.linkonce.d.* .iwram_data .iwram_data.*)
        . = ALIGN(4);
        __data_end = .;
    } > iwram AT > rom :iwramdata
    __data_lma = LOADADDR(.data);

    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* .gnu.linkonce.b.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > iwram

    .ewram : ALIGN(4) {
        __ewram_start = .;
        *(.ewram .ewram.*)
        . = ALIGN(4);
        __ewram_end = .;
    } > ewram AT > rom :ewram
    __ewram_lma = LOADADDR(.ewram);

    /* Zeroed EWRAM data: cleared by the startup code, no room in the ROM. */
    .sbss (NOLOAD) : ALIGN(4) {
        __sbss_start = .;
        *(.sbss .sbss.*)
        . = ALIGN(4);
        __sbss_end = .;
    } > ewram

    /* newlib's malloc takes the rest of EWRAM through _sbrk. */
    __heap_start = __sbss_end;
    __heap_end = ORIGIN(ewram) + LENGTH(ewram);

    /* The stacks grow down from the top of IWRAM. The system stack, on which
       main and the interrupt handlers run, gets at least 2 KiB below
       0x03007F00; zeroed data must stay below that. */
    ASSERT(__bss_end <= 0x03007700, "IWRAM is full: data and .iwram code leave no room for the stacks")
}
