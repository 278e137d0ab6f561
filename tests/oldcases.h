// The programs of tests/roms/oldc, each a case of old code that the compile
// step must build as C says, with what it leaves in R[0..14] (R[15] is
// 0x600DF00D at its end) and what the compile says: nothing for a clean
// build, one warning for each construct built as written.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct oldcase {
    const char *name;  // tests/roms/oldc/NAME.c
    std::vector<std::uint32_t> words;
    const char *said;          // nullptr: what plain GCC says of the source
    bool plainobject = false;  // nothing to rewrite: the object of a plain compile
};

inline std::vector<oldcase> oldcases() {
    return {
        // Values through SRAM, converted as C says.
        {"sramvalues", {0x5A, 0xFFFFFFFF, 3, 7, 0xAA + 0xBB + 0xCC, 1}, ""},
        {"sramarithmetic", {1666, 0x00FF0200, 0x6FF, 1, 0x02000201, 18, 5, 100, 0xFFFE}, ""},
        {"sramspellings",
         {0x01020314, 0x007A7978, 0x708, 0x01020304, 0x708, 0xCAFEBABE, 0xA1B2C3D4, 42, 0x00090011},
         ""},
        // Three frames counted through each kind of pointer.
        {"pointers", {3, 3, 3, 3, 3, 3, 3}, ""},
        {"meanings", {7, 1, 3, 1, 4, 2, 45, 5}, ""},
        // Waits on flags that interrupt handlers change.
        {"irqvector", {10}, ""},
        {"irqset", {1, 1000}, ""},
        {"fallback",
         {3},
         "main.c:20: warning: this SRAM access is built as today's GCC builds it: it may read or "
         "write more than one byte at a time\n"},
        {"latecallbom",
         {44},
         "main.c:9: warning: 'rotate' is called before it is declared; the call is built with "
         "the types of its definition on line 16\n"},
        {"worktoo", {6, 12}, "", true},
        // A handler's flag cleared by a function defined later with types of
        // its own, through the late call.
        {"keyhandler",
         {3, 1},
         "main.c:16: warning: 'checkbutton' is called before it is declared; the call is built "
         "with the types of its definition on line 32\n"},
        // A timer reset, started and polled through pointers set once.
        {"timerpoll", {1, 1, 1}, ""},
        // Save data through a struct pointer variable, byte by byte.
        {"sramstruct", {500, 0x0302, 7, 500, 0x0302, 253}, ""},
    };
}

// Cases that the compile step does not reach yet, built and run as the
// others are; their tests are disabled (DISABLED_NotReached) until a row
// moves into oldcases() above.
inline std::vector<oldcase> oldcasesnotreached() {
    return {
        // A handler's flag cleared by a function defined later without any
        // declaration, whose types GCC assumed: GCC's own warnings.
        {"latehandler", {3, 1}, nullptr},
    };
}

// Test names, not bytes, in gtest's output.
inline void PrintTo(const oldcase &c, std::ostream *out) { *out << c.name; }
