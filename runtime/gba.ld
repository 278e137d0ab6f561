/* Memory layout of a cartridge program. The cartridge's ROM (32 MiB at
   0x08000000) holds code, constants and the initial values of everything in
   RAM; IWRAM (32 KiB at 0x03000000, fast) holds .iwram code, data, zeroed
   data and, at its top, the stacks; EWRAM (256 KiB at 0x02000000, slow)
   holds the EWRAM sections, the data and zeroed data that IWRAM cannot
   hold, and the heap. The startup code copies and clears what the two tables
   __qf_copy_table and __qf_clear_table at the end of .rodata list.

   Every section a program may bring has its place here, under its own name
   or under the names that programs written for the other GBA toolchains use;
   the link is made with --orphan-handling=error, so a section of any other
   name stops it with the linker's message instead of landing somewhere. */
OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY {
    rom   (rx)  : ORIGIN = 0x08000000, LENGTH = 32M
    /* IWRAM up to the stack guard (__stack_guard below): ld knows only a
       region's end when it tells what does not fit. */
    iwram (rwx) : ORIGIN = 0x03000000, LENGTH = 32K - 0x100 - 0x800 - 4
    ewram (rwx) : ORIGIN = 0x02000000, LENGTH = 256K
}

/* The stack tops, below the BIOS's own words at 0x03007FE0-0x03007FFF:
   supervisor mode (BIOS calls), IRQ mode (the BIOS's interrupt entry), and
   system mode, in which main and the interrupt handlers run. The system
   stack keeps at least 2 KiB; the word below that reserve is the stack
   guard, which the startup code sets to STACK_GUARD_VALUE (runtime.h) and
   which is checked at each interrupt and after main: data must end at or
   below it. */
__sp_svc = 0x03007FE0;
__sp_irq = 0x03007FA0;
__sp_usr = 0x03007F00;
__stack_guard = __sp_usr - 0x800 - 4;

/* One load segment per kind of contents, with its rights: nothing is both
   written and run, so no linker warns of a writable, executable segment
   (code in IWRAM is run, and written only by the startup code's copy). The
   overlays share their addresses, so each has a segment of its own: the
   segment is what tells objcopy where in the ROM a section's bytes go (an
   unused overlay's is empty). IWRAM overlays are marked as code, EWRAM ones
   as data, since a segment that is both draws the linker's warning. */
PHDRS {
    rom       PT_LOAD FLAGS(5);  /* read, execute */
    iwramcode PT_LOAD FLAGS(5);
    iwramdata PT_LOAD FLAGS(6);  /* read, write */
    iwramzero PT_LOAD FLAGS(6);  /* zeroed: nothing in the ROM */
    tls       PT_TLS  FLAGS(4);
    ewram     PT_LOAD FLAGS(6);
    ewramzero PT_LOAD FLAGS(6);
    iwram0 PT_LOAD FLAGS(5); iwram1 PT_LOAD FLAGS(5); iwram2 PT_LOAD FLAGS(5);
    iwram3 PT_LOAD FLAGS(5); iwram4 PT_LOAD FLAGS(5); iwram5 PT_LOAD FLAGS(5);
    iwram6 PT_LOAD FLAGS(5); iwram7 PT_LOAD FLAGS(5); iwram8 PT_LOAD FLAGS(5);
    iwram9 PT_LOAD FLAGS(5);
    ewram0 PT_LOAD FLAGS(6); ewram1 PT_LOAD FLAGS(6); ewram2 PT_LOAD FLAGS(6);
    ewram3 PT_LOAD FLAGS(6); ewram4 PT_LOAD FLAGS(6); ewram5 PT_LOAD FLAGS(6);
    ewram6 PT_LOAD FLAGS(6); ewram7 PT_LOAD FLAGS(6); ewram8 PT_LOAD FLAGS(6);
    ewram9 PT_LOAD FLAGS(6);
}

SECTIONS {
    /* ---- ROM */
    .text : {
        KEEP(*(.text.crt0))
        *(.text .text.* .gnu.linkonce.t.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        *(.plt .iplt)
        . = ALIGN(4);
    } > rom :rom

    .rodata : {
        *(.rodata .rodata.* .rodata1 .gnu.linkonce.r.*)
        . = ALIGN(4);
        /* What the startup code copies from ROM to RAM: load address,
           start, end. Every section is word-aligned with a size in words. */
        __qf_copy_table = .;
        LONG(LOADADDR(.iwram)) LONG(ADDR(.iwram)) LONG(ADDR(.iwram) + SIZEOF(.iwram))
        LONG(LOADADDR(.data)) LONG(ADDR(.data)) LONG(ADDR(.data) + SIZEOF(.data))
        LONG(LOADADDR(.tdata)) LONG(ADDR(.tdata)) LONG(ADDR(.tdata) + SIZEOF(.tdata))
        LONG(LOADADDR(.ewram)) LONG(ADDR(.ewram)) LONG(__data_ewram_end)
        __qf_copy_table_end = .;
        /* What it clears, right after: start, end (.tbss and .bss lie end
           to end). */
        __qf_clear_table = .;
        LONG(ADDR(.tbss)) LONG(__bss_end)
        LONG(ADDR(.sbss)) LONG(__qf_ewramzero_end)
        __qf_clear_table_end = .;
    } > rom

    .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > rom
    .ARM.exidx : {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > rom
    .eh_frame : { KEEP(*(.eh_frame)) } > rom
    .gcc_except_table : { *(.gcc_except_table .gcc_except_table.*) } > rom
    .rel.dyn : { *(.rel.*) } > rom

    /* The constructor tables lie end to end: the startup code walks them
       from __preinit_array_start to __init_array_end. The destructors are
       walked backwards by exit; the atexit handlers come as one entry in
       .fini_array_onexit, last, so that they run first. */
    .preinit_array : ALIGN(4) {
        __preinit_array_start = .;
        KEEP(*(.preinit_array))
        __preinit_array_end = .;
    } > rom
    .init_array : ALIGN(4) {
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*) SORT(.ctors.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    } > rom
    .fini_array : ALIGN(4) {
        __fini_array_start = .;
        KEEP(*(SORT(.fini_array.*) SORT(.dtors.*)))
        KEEP(*(.fini_array .dtors))
        KEEP(*(.fini_array_onexit))
        __fini_array_end = .;
    } > rom

    /* ---- IWRAM: code, data and thread-local data copied from ROM */
    .iwram : ALIGN(4) {
        __iwram_start = .;
        *(.iwram .iwram.* .iwram_code .iwram_code.*)
        . = ALIGN(4);
        __iwram_end = .;
    } > iwram AT > rom :iwramcode
    __iwram_lma = LOADADDR(.iwram);

    /* The libraries' data first (the runtime's, the C library's, GCC's):
       RegisterRamReset sets it up again after clearing IWRAM, so that they
       keep working, while the program's own stays cleared. What does not
       fit goes on in EWRAM (.data_ewram below), as zeroed data does. */
    .data : ALIGN(4) {
        __data_start = .;
        *.a:*(.data .data.* .gnu.linkonce.d.*)
        . = ALIGN(4);
        __qf_libdata_end = .;
        *(.data .data.* .gnu.linkonce.d.* .iwram_data .iwram_data.*)
        *(.got.plt .igot.plt .got)
        . = ALIGN(4);
        __data_end = .;
    } > iwram AT > rom :iwramdata
    __data_lma = LOADADDR(.data);

    /* Thread-local storage (picolibc keeps errno and the state of strtok and
       rand there): one block, its initial values copied from ROM, the rest
       cleared. ALIGN_WITH_INPUT keeps its load address as far from .data's
       as its address is, as one segment needs, also when it is aligned to 8
       (picolibc's is). __qf_tls_start is what
       _set_tls is given; the thread pointer lies __arm32_tls_tcb_offset
       below it, as the ARM EABI lays it out. */
    .tdata : ALIGN_WITH_INPUT {
        __tdata_start = .;
        *(.tdata .tdata.* .gnu.linkonce.td.*)
        . = ALIGN(4);
        __tdata_end = .;
    } > iwram AT > rom :iwramdata :tls
    __tdata_lma = LOADADDR(.tdata);
    .tbss : AT(LOADADDR(.tdata) + (ADDR(.tbss) - ADDR(.tdata))) ALIGN(4) {
        *(.tbss .tbss.* .gnu.linkonce.tb.* .tcommon)
        . = ALIGN(4);
    } > iwram :tls
    __qf_tls_start = SIZEOF(.tdata) ? ADDR(.tdata) : ADDR(.tbss);
    __arm32_tls_tcb_offset = MAX(8, MAX(ALIGNOF(.tdata), ALIGNOF(.tbss)));
    /* The thread-local segment holds both in the order of their load
       addresses, so .tbss gets one beyond .tdata's (it has no bytes there).
       The linker gives .tbss no room of its own: .tbss_space takes it. */
    .tbss_space (NOLOAD) : {
        . = ADDR(.tbss) + SIZEOF(.tbss);
    } > iwram AT > iwram :iwramzero

    /* ---- IWRAM: zeroed data, cleared by the startup code together with
       .tbss in front of it. What does not fit goes on in EWRAM (.bss_ewram
       below, which takes the same input sections: the link is made with
       --enable-non-contiguous-regions, with which ld puts an input section
       that does not fit, and every one after it, in the next output section
       that takes it). */
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* .gnu.linkonce.b.* COMMON .iwram_bss .iwram_bss.*)
        . = ALIGN(4);
        __bss_end = .;
    } > iwram AT > iwram :iwramzero

    /* .noinit: nothing clears it, so it keeps its value over a soft reset. */
    .noinit (NOLOAD) : ALIGN(4) {
        __noinit_start = .;
        *(.noinit .noinit.*)
        . = ALIGN(4);
        __noinit_end = .;
    } > iwram AT > iwram :iwramzero

    /* Overlays: code and data that share one place, each copied there by
       the program when it needs it, from __load_start_iwramN to
       __load_stop_iwramN (to __iwram_overlay_start), likewise for EWRAM.
       Their bytes lie one after the other in ROM.

       Written out by hand, not with ld's OVERLAY: OVERLAY defines these
       symbols from each section's LOADADDR, and an overlay that a program
       leaves empty gets its RAM address as its load address (ld of
       binutils 2.40, 2.44 and 2.47 alike). Its __load_start_ and
       __load_stop_ then point into IWRAM or EWRAM instead of the ROM, and
       .ewram, whose load address follows __load_stop_iwram9, lands in
       IWRAM: objcopy makes an image of 83 MB. Here every load address is
       the one before it plus a size. */
    __iwram_overlay_start = ALIGN(__noinit_end, 8);
    __iwram_overlay_lma = LOADADDR(.tdata) + SIZEOF(.tdata);
    .iwram0 __iwram_overlay_start : AT(__iwram_overlay_lma) { *(.iwram0 .iwram0.*) . = ALIGN(4); } :iwram0
    __load_start_iwram0 = __iwram_overlay_lma;
    __load_stop_iwram0 = __iwram_overlay_lma + SIZEOF(.iwram0);
    .iwram1 __iwram_overlay_start : AT(__load_stop_iwram0) { *(.iwram1 .iwram1.*) . = ALIGN(4); } :iwram1
    __load_start_iwram1 = __load_stop_iwram0;
    __load_stop_iwram1 = __load_stop_iwram0 + SIZEOF(.iwram1);
    .iwram2 __iwram_overlay_start : AT(__load_stop_iwram1) { *(.iwram2 .iwram2.*) . = ALIGN(4); } :iwram2
    __load_start_iwram2 = __load_stop_iwram1;
    __load_stop_iwram2 = __load_stop_iwram1 + SIZEOF(.iwram2);
    .iwram3 __iwram_overlay_start : AT(__load_stop_iwram2) { *(.iwram3 .iwram3.*) . = ALIGN(4); } :iwram3
    __load_start_iwram3 = __load_stop_iwram2;
    __load_stop_iwram3 = __load_stop_iwram2 + SIZEOF(.iwram3);
    .iwram4 __iwram_overlay_start : AT(__load_stop_iwram3) { *(.iwram4 .iwram4.*) . = ALIGN(4); } :iwram4
    __load_start_iwram4 = __load_stop_iwram3;
    __load_stop_iwram4 = __load_stop_iwram3 + SIZEOF(.iwram4);
    .iwram5 __iwram_overlay_start : AT(__load_stop_iwram4) { *(.iwram5 .iwram5.*) . = ALIGN(4); } :iwram5
    __load_start_iwram5 = __load_stop_iwram4;
    __load_stop_iwram5 = __load_stop_iwram4 + SIZEOF(.iwram5);
    .iwram6 __iwram_overlay_start : AT(__load_stop_iwram5) { *(.iwram6 .iwram6.*) . = ALIGN(4); } :iwram6
    __load_start_iwram6 = __load_stop_iwram5;
    __load_stop_iwram6 = __load_stop_iwram5 + SIZEOF(.iwram6);
    .iwram7 __iwram_overlay_start : AT(__load_stop_iwram6) { *(.iwram7 .iwram7.*) . = ALIGN(4); } :iwram7
    __load_start_iwram7 = __load_stop_iwram6;
    __load_stop_iwram7 = __load_stop_iwram6 + SIZEOF(.iwram7);
    .iwram8 __iwram_overlay_start : AT(__load_stop_iwram7) { *(.iwram8 .iwram8.*) . = ALIGN(4); } :iwram8
    __load_start_iwram8 = __load_stop_iwram7;
    __load_stop_iwram8 = __load_stop_iwram7 + SIZEOF(.iwram8);
    .iwram9 __iwram_overlay_start : AT(__load_stop_iwram8) { *(.iwram9 .iwram9.*) . = ALIGN(4); } :iwram9
    __load_start_iwram9 = __load_stop_iwram8;
    __load_stop_iwram9 = __load_stop_iwram8 + SIZEOF(.iwram9);
    __iwram_overlay_end = __iwram_overlay_start +
        MAX(MAX(MAX(SIZEOF(.iwram0), SIZEOF(.iwram1)), MAX(SIZEOF(.iwram2), SIZEOF(.iwram3))),
            MAX(MAX(MAX(SIZEOF(.iwram4), SIZEOF(.iwram5)), MAX(SIZEOF(.iwram6), SIZEOF(.iwram7))),
                MAX(SIZEOF(.iwram8), SIZEOF(.iwram9))));

    __iwram_data_end = __iwram_overlay_end;

    /* ---- EWRAM: data copied from ROM, overlays, zeroed data, the heap */
    .ewram : AT(__load_stop_iwram9) ALIGN(4) {
        __ewram_start = .;
        *(.ewram .ewram.* .ewram_data .ewram_data.*)
        . = ALIGN(4);
        __ewram_end = .;
    } > ewram :ewram
    __ewram_lma = LOADADDR(.ewram);

    /* The initialised data that IWRAM cannot hold, right after the EWRAM's
       own, in EWRAM and in ROM alike, so that one entry of the copy table
       covers both; empty for a program whose data fits. .iwram_data asks
       for IWRAM by name and stays there. */
    .data_ewram __ewram_end : AT(__load_stop_iwram9 + SIZEOF(.ewram)) {
        *(.data .data.* .gnu.linkonce.d.*)
        . = ALIGN(4);
        __data_ewram_end = .;
    } > ewram :ewram

    __ewram_overlay_start = ALIGN(__data_ewram_end, 8);
    __ewram_overlay_lma = __load_stop_iwram9 + SIZEOF(.ewram) + SIZEOF(.data_ewram);
    .ewram0 __ewram_overlay_start : AT(__ewram_overlay_lma) { *(.ewram0 .ewram0.*) . = ALIGN(4); } :ewram0
    __load_start_ewram0 = __ewram_overlay_lma;
    __load_stop_ewram0 = __ewram_overlay_lma + SIZEOF(.ewram0);
    .ewram1 __ewram_overlay_start : AT(__load_stop_ewram0) { *(.ewram1 .ewram1.*) . = ALIGN(4); } :ewram1
    __load_start_ewram1 = __load_stop_ewram0;
    __load_stop_ewram1 = __load_stop_ewram0 + SIZEOF(.ewram1);
    .ewram2 __ewram_overlay_start : AT(__load_stop_ewram1) { *(.ewram2 .ewram2.*) . = ALIGN(4); } :ewram2
    __load_start_ewram2 = __load_stop_ewram1;
    __load_stop_ewram2 = __load_stop_ewram1 + SIZEOF(.ewram2);
    .ewram3 __ewram_overlay_start : AT(__load_stop_ewram2) { *(.ewram3 .ewram3.*) . = ALIGN(4); } :ewram3
    __load_start_ewram3 = __load_stop_ewram2;
    __load_stop_ewram3 = __load_stop_ewram2 + SIZEOF(.ewram3);
    .ewram4 __ewram_overlay_start : AT(__load_stop_ewram3) { *(.ewram4 .ewram4.*) . = ALIGN(4); } :ewram4
    __load_start_ewram4 = __load_stop_ewram3;
    __load_stop_ewram4 = __load_stop_ewram3 + SIZEOF(.ewram4);
    .ewram5 __ewram_overlay_start : AT(__load_stop_ewram4) { *(.ewram5 .ewram5.*) . = ALIGN(4); } :ewram5
    __load_start_ewram5 = __load_stop_ewram4;
    __load_stop_ewram5 = __load_stop_ewram4 + SIZEOF(.ewram5);
    .ewram6 __ewram_overlay_start : AT(__load_stop_ewram5) { *(.ewram6 .ewram6.*) . = ALIGN(4); } :ewram6
    __load_start_ewram6 = __load_stop_ewram5;
    __load_stop_ewram6 = __load_stop_ewram5 + SIZEOF(.ewram6);
    .ewram7 __ewram_overlay_start : AT(__load_stop_ewram6) { *(.ewram7 .ewram7.*) . = ALIGN(4); } :ewram7
    __load_start_ewram7 = __load_stop_ewram6;
    __load_stop_ewram7 = __load_stop_ewram6 + SIZEOF(.ewram7);
    .ewram8 __ewram_overlay_start : AT(__load_stop_ewram7) { *(.ewram8 .ewram8.*) . = ALIGN(4); } :ewram8
    __load_start_ewram8 = __load_stop_ewram7;
    __load_stop_ewram8 = __load_stop_ewram7 + SIZEOF(.ewram8);
    .ewram9 __ewram_overlay_start : AT(__load_stop_ewram8) { *(.ewram9 .ewram9.*) . = ALIGN(4); } :ewram9
    __load_start_ewram9 = __load_stop_ewram8;
    __load_stop_ewram9 = __load_stop_ewram8 + SIZEOF(.ewram9);
    __ewram_overlay_end = __ewram_overlay_start +
        MAX(MAX(MAX(SIZEOF(.ewram0), SIZEOF(.ewram1)), MAX(SIZEOF(.ewram2), SIZEOF(.ewram3))),
            MAX(MAX(MAX(SIZEOF(.ewram4), SIZEOF(.ewram5)), MAX(SIZEOF(.ewram6), SIZEOF(.ewram7))),
                MAX(SIZEOF(.ewram8), SIZEOF(.ewram9))));

    /* Zeroed EWRAM data: cleared by the startup code, no room in the ROM. */
    .sbss __ewram_overlay_end (NOLOAD) : AT(__ewram_overlay_end) {
        __sbss_start = .;
        *(.sbss .sbss.* .ewram_bss .ewram_bss.*)
        . = ALIGN(4);
        __sbss_end = .;
    } :ewramzero

    /* The zeroed data that IWRAM cannot hold, right after the EWRAM's own,
       so that one entry of the clear table covers both; empty for a program
       whose data fits, whose layout it leaves as it is. .iwram_bss asks for
       IWRAM by name and stays there. */
    .bss_ewram __sbss_end (NOLOAD) : AT(__sbss_end) {
        __bss_ewram_start = .;
        *(.bss .bss.* .gnu.linkonce.b.* COMMON)
        . = ALIGN(4);
        __bss_ewram_end = .;
    } :ewramzero
    __qf_ewramzero_end = __bss_ewram_end;

    /* The C library's malloc takes the rest of EWRAM. */
    __heap_start = __bss_ewram_end;
    __heap_end = ORIGIN(ewram) + LENGTH(ewram);
    __rom_end = __load_stop_ewram9;

    /* What fits nowhere. With --enable-non-contiguous-regions, ld drops an
       input section that does not fit in any of the output sections that
       take it, without a word: these last places, outside the cartridge's
       memory and in no segment, take whatever overflows its region instead,
       so that the checks below stop the link with their message. Each is
       empty in a program that links. */
    .qf_rom_full 0x10000000 (NOLOAD) : {
        *(.text .text.* .gnu.linkonce.t.* .glue_7 .glue_7t .vfp11_veneer .v4_bx .plt .iplt)
        *(.rodata .rodata.* .rodata1 .gnu.linkonce.r.*)
        *(.ARM.extab* .gnu.linkonce.armextab.* .ARM.exidx* .gnu.linkonce.armexidx.*)
        *(.eh_frame .gcc_except_table .gcc_except_table.* .rel.*)
        *(.preinit_array .init_array .init_array.* .ctors .ctors.*)
        *(.fini_array .fini_array.* .dtors .dtors.* .fini_array_onexit)
    } :NONE
    .qf_data_full 0x18000000 (NOLOAD) : { *(.data .data.* .gnu.linkonce.d.*) } :NONE
    .qf_iwram_full 0x20000000 (NOLOAD) : {
        *(.iwram .iwram.* .iwram_code .iwram_code.*)
        *(.iwram_data .iwram_data.* .got.plt .igot.plt .got)
        *(.tdata .tdata.* .gnu.linkonce.td.* .tbss .tbss.* .gnu.linkonce.tb.* .tcommon)
        *(.iwram_bss .iwram_bss.* .noinit .noinit.*)
    } :NONE
    .qf_ewram_full 0x30000000 (NOLOAD) : { *(.ewram .ewram.* .ewram_data .ewram_data.*) } :NONE

    ASSERT(__iwram_data_end <= __stack_guard && SIZEOF(.qf_iwram_full) == 0,
           "IWRAM is full: code and data leave the system stack less than 2 KiB")
    ASSERT((__heap_start <= __heap_end || SIZEOF(.bss_ewram) == 0) && SIZEOF(.qf_data_full) == 0,
           "IWRAM and EWRAM are full: the data that IWRAM cannot hold does not fit in EWRAM either")
    ASSERT(__heap_start <= __heap_end && SIZEOF(.qf_ewram_full) == 0,
           "EWRAM is full: its data and overlays take more than 256 KiB")
    ASSERT(__rom_end <= ORIGIN(rom) + LENGTH(rom) && SIZEOF(.qf_rom_full) == 0,
           "The program does not fit in 32 MiB of ROM")

    /* ---- Not loaded: what the linker and the debugger keep in the ELF file */
    .stab          0 : { *(.stab) }
    .stabstr       0 : { *(.stabstr) }
    .stab.excl     0 : { *(.stab.excl) }
    .stab.exclstr  0 : { *(.stab.exclstr) }
    .stab.index    0 : { *(.stab.index) }
    .stab.indexstr 0 : { *(.stab.indexstr) }
    .comment       0 : { *(.comment) }
    .gnu.build.attributes : { *(.gnu.build.attributes .gnu.build.attributes.*) }
    .debug          0 : { *(.debug) }
    .line           0 : { *(.line) }
    .debug_srcinfo  0 : { *(.debug_srcinfo) }
    .debug_sfnames  0 : { *(.debug_sfnames) }
    .debug_aranges  0 : { *(.debug_aranges) }
    .debug_pubnames 0 : { *(.debug_pubnames) }
    .debug_info     0 : { *(.debug_info .gnu.linkonce.wi.*) }
    .debug_abbrev   0 : { *(.debug_abbrev) }
    .debug_line     0 : { *(.debug_line .debug_line.* .debug_line_end) }
    .debug_frame    0 : { *(.debug_frame) }
    .debug_str      0 : { *(.debug_str) }
    .debug_loc      0 : { *(.debug_loc) }
    .debug_macinfo  0 : { *(.debug_macinfo) }
    .debug_weaknames 0 : { *(.debug_weaknames) }
    .debug_funcnames 0 : { *(.debug_funcnames) }
    .debug_typenames 0 : { *(.debug_typenames) }
    .debug_varnames  0 : { *(.debug_varnames) }
    .debug_pubtypes 0 : { *(.debug_pubtypes) }
    .debug_ranges   0 : { *(.debug_ranges) }
    .debug_types    0 : { *(.debug_types) }
    .debug_addr     0 : { *(.debug_addr) }
    .debug_line_str 0 : { *(.debug_line_str) }
    .debug_loclists 0 : { *(.debug_loclists) }
    .debug_macro    0 : { *(.debug_macro) }
    .debug_names    0 : { *(.debug_names) }
    .debug_rnglists 0 : { *(.debug_rnglists) }
    .debug_str_offsets 0 : { *(.debug_str_offsets) }
    .debug_sup      0 : { *(.debug_sup) }
    .ARM.attributes 0 : { KEEP(*(.ARM.attributes)) KEEP(*(.gnu.attributes)) }
    .note.gnu.arm.ident 0 : { KEEP(*(.note.gnu.arm.ident)) }
    /DISCARD/ : { *(.note.GNU-stack) *(.note.gnu.build-id) *(.gnu_debuglink) *(.gnu.lto_*) }
}
