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
    const char *said;
    bool plainobject = false;  // nothing to rewrite: the object of a plain compile
    // Where plain GCC builds the source as written, what the compile says
    // is GCC's own output (warnings whose text differs from one GCC to the
    // next); `said` is for a GCC that refuses it.
    bool saysgccs = false;
    const char *header = nullptr;  // tests/roms/oldc/HEADER beside main.c, which includes it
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
        {"irqlatecall",
         {10, 1, 1},
         "main.c:19: warning: 'checkbutton' is called before it is declared; the call is built "
         "with the types of its definition on line 43\n",
         false,
         true},
        {"irqpointer", {3, 4, 6, 1}, ""},
        {"fallback",
         {3},
         "main.c:20: warning: this SRAM access ('((struct flags *)0x0E000000)->played = 1') is "
         "built as today's GCC builds it: it may read or write more than one byte at a time\n"},
        {"sramchain",
         {3},
         "main.c:24: warning: this SRAM access ('((struct save *)0x0E000000)->a = ((struct "
         "sav...') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:24: warning: this hardware access ('((struct save *)0x0E000000)->a') is built as "
         "today's GCC builds it: it may be moved, merged with another or left out\n"
         "main.c:24: warning: this SRAM access ('((struct save *)0x0E000000)->b = ((struct "
         "sav...') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:24: warning: this hardware access ('((struct save *)0x0E000000)->b') is built as "
         "today's GCC builds it: it may be moved, merged with another or left out\n"
         "main.c:24: warning: this SRAM access ('((struct save *)0x0E000000)->c = ((struct "
         "sav...') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:24: warning: this hardware access ('((struct save *)0x0E000000)->c') is built as "
         "today's GCC builds it: it may be moved, merged with another or left out\n"
         "main.c:24: warning: this SRAM access ('((struct save *)0x0E000000)->d = ((struct "
         "sav...') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:24: warning: this hardware access ('((struct save *)0x0E000000)->d') is built as "
         "today's GCC builds it: it may be moved, merged with another or left out\n"
         "main.c:24: warning: this SRAM access ('((struct save *)0x0E000000)->e = __qf_sramstore') "
         "is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:24: warning: this hardware access ('((struct save *)0x0E000000)->e') is built as "
         "today's GCC builds it: it may be moved, merged with another or left out\n"
         "main.c:25: warning: this SRAM access ('((struct save *)0x0E000000)->a = 1') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"
         "main.c:25: warning: this SRAM access ('*(u16 *)0x0E000010 = 0x1234') is built as "
         "today's GCC builds it: it may read or write more than one byte at a time\n"},
        {"latecallbom",
         {44},
         "main.c:9: warning: 'rotate' is called before it is declared; the call is built with "
         "the types of its definition on line 16\n"},
        {"latecallheader",
         {3, 0xC3},
         "battle.h:4: warning: 'isKeyPressed' is called before it is declared; the call is built "
         "with the types of its definition at main.c:13\n",
         false,
         false,
         "battle.h"},
        {"kandr", {1, 'b', 1}, ""},
        {"inlineafterprototype", {42, 8}, ""},
        {"worktoo", {6, 12}, "", true},
        // Globals where GCC 3 put them: one array runs on into the next.
        {"nextarray", {0x00080007, 0x0010000E, 21, 1}, ""},
        // A handler's flag cleared by a function defined later with types of
        // its own, through the late call.
        {"keyhandler",
         {3, 1},
         "main.c:16: warning: 'checkbutton' is called before it is declared; the call is built "
         "with the types of its definition on line 32\n"},
        // A handler's flag cleared by a function defined later without any
        // declaration, whose types GCC assumed: GCC's own warnings.
        {"latehandler",
         {3, 1},
         "main.c:16: warning: 'checkbutton' is called before it is declared; the call is built "
         "with the types of its definition on line 32\n",
         false,
         true},
        // A timer reset, started and polled through pointers set once.
        {"timerpoll", {1, 1, 1}, ""},
        // Save data through a struct pointer variable, byte by byte.
        {"sramstruct", {500, 0x0302, 7, 500, 0x0302, 253}, ""},
    };
}

// A source whose compile GCC has something to say about on a long line,
// where a terminal's width trims it: a warning (and an access to rewrite),
// or an error.
inline std::string longlinesource(bool error) {
    const std::string longline = "int table[] = {" + std::string(150, ' ') + "1, 2, 3};\n";
    if (error) {
        return longline + "int main(void) { return table[0] +" + std::string(150, ' ') + "; }\n";
    }
    return longline + "int main(void) {\n    int unused" + std::string(140, ' ') +
           ";\n    while (*(unsigned short *)0x4000006 < 160);\n    return table[0];\n}\n";
}

// Test names, not bytes, in gtest's output.
inline void PrintTo(const oldcase &c, std::ostream *out) { *out << c.name; }
