#include "gccargs.h"

#include "gccline.h"

bool gcclinks(const std::vector<std::string> &user) {
    return readgccline(user).mode == gccmode::link;
}

std::vector<std::string> gccargs(const std::string &devkit, char separator,
                                 const std::vector<std::string> &user) {
    const bool link = gcclinks(user);
    const std::string lib = devkit + separator + "lib" + separator;
    std::vector<std::string> args = {
        "-mcpu=arm7tdmi",
        // Diagnostics without colour of their own: they show in the colour
        // that the build tool set.
        "-fdiagnostics-color=never",
        // Programs written for the GCC 3 of their day store to hardware
        // registers through plain pointers, and the stores must happen as
        // written, in the order written: before an endless loop, twice to the
        // same register (a timer stopped, then started), once per pass of a
        // loop that waits for the next frame, a DMA's addresses before its
        // control word. These passes delete, merge or reorder such stores:
        // dead store elimination (both of it), store merging, the store
        // motion of loop invariant motion, and instruction scheduling.
        "-fno-tree-dse",
        "-fno-dse",
        "-fno-store-merging",
        "-fno-tree-loop-im",
        "-fno-schedule-insns",
        "-fno-schedule-insns2",
        // Signed arithmetic wraps around, as the random number generators of
        // tutorials expect.
        "-fwrapv",
        // Cartridge SRAM has an 8-bit bus: a word read gives one byte four
        // times, a word store keeps one byte. GCC writes memcpy of up to 64
        // bytes, memset of up to 16 and small memmoves as word loads and stores
        // of its own; without these builtins every such call reaches the
        // runtime's routines, which go byte by byte in SRAM.
        "-fno-builtin-memcpy",
        "-fno-builtin-memset",
        "-fno-builtin-memmove",
        // The C of their day, whatever the compiler's default (GCC 15's is
        // C23, where `typedef unsigned char bool;` and `void f(); f(1, 2);`
        // are errors); today's tutorial code (`for (int i = 0; ...)`, `//`)
        // compiles in it as well.
        "-std=gnu17",
        // `inline` as GCC 3 had it: an inline function also gets an external
        // definition, so taking its address or a call not inlined links.
        "-fgnu89-inline",
        // No type-based alias analysis: pixels copied two at a time through
        // a cast to another type are read back as written.
        "-fno-strict-aliasing",
        // Address 0 is the BIOS, not a fault: a read through a null pointer
        // reads it and the program goes on, where GCC would put an
        // undefined instruction (and delete null checks after a read).
        "-fno-delete-null-pointer-checks",
        // A loop that runs past the end of an array into the data after it,
        // as old code does on purpose, runs all the passes it was written
        // with; GCC would stop it at the array's end.
        "-fno-aggressive-loop-optimizations",
        // Globals laid out as the GCC 3 of their day laid them out: a file's
        // variables in the order it defines them (GCC 12 reorders them at
        // -O2 and above), and a tentative definition (`int t[100];`) a
        // common symbol, placed after the file's other zeroed data. Programs
        // that read from one array on into the next rely on both.
        "-fno-toplevel-reorder",
        "-fcommon",
        // Old C stays compilable on GCC 14, which made these errors: a call
        // of an undeclared function, an implicit int, int and pointer mixed up.
        // Each stays a warning. Two more that GCC 12 does not know by name
        // are turned back in permissive.h.
        "-Wno-error=implicit-function-declaration",
        "-Wno-error=implicit-int",
        "-Wno-error=int-conversion",
        "-Wno-error=incompatible-pointer-types",
        "-include",
        lib + "permissive.h",
        // #include <gba.h>; a "gba.h" of the program's own folder comes first.
        "-isystem",
        devkit + separator + "include",
    };
    if (link) {
        args.insert(args.end(),
                    {"-nostartfiles", "-T", lib + "gba.ld", lib + "crt0.o", lib + "memory.o"});
        // A section that gba.ld does not place stops the link with its name.
        args.push_back("-Wl,--orphan-handling=error");
        // Zeroed data that does not fit in IWRAM goes on in EWRAM: gba.ld
        // gives it a second place there, which ld takes only with this.
        args.push_back("-Wl,--enable-non-contiguous-regions");
    }
    args.insert(args.end(), user.begin(), user.end());
    if (link) {
        // The runtime's archive in a group with the C library, whose stdio
        // calls back into it (_write), and the maths library (sin, sqrt, ...):
        // a program gets only what it uses.
        args.insert(args.end(),
                    {"-Wl,--start-group", lib + "libquillfen.a", "-lc", "-lm", "-Wl,--end-group"});
    }
    return args;
}
