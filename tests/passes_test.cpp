// The compile step's passes over preprocessed C, a table of cases each: what
// each pass changes in the text, what it leaves alone, and that every line
// keeps its number. The programs they make are run in mGBA in oldc_test.
#include "passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "latecalls.h"
#include "oldsource.h"

namespace {

// The preprocessed text with every construct.
std::string oldsource(const std::string &preprocessed) {
    oldprogram p;
    p.text = preprocessed;
    readold(p);
    if (p.r.constructs.empty()) {
        return preprocessed;
    }
    std::vector<bool> dropped;
    return rewritten(p, dropped);
}

// The line marker of a preprocessed main.c, and the types its headers
// would give it, on the same line.
const std::string marker =
    "# 1 \"main.c\"\ntypedef unsigned char u8; typedef unsigned short u16; typedef unsigned int "
    "u32; ";

// The source rewritten with every construct, without its line marker.
std::string rewrite(const std::string &source) {
    std::string out = oldsource(marker + source);
    return out.compare(0, marker.size(), marker) == 0 ? out.substr(marker.size()) : out;
}

// "kind:line" of each construct, in the order found.
std::vector<std::string> constructs(const std::string &source) {
    oldprogram p;
    p.text = marker + source;
    readold(p);
    static const char *const names[] = {"access", "sram", "delay", "irqflag", "inlined"};
    std::vector<std::string> found;
    for (const constructinfo &k : p.r.constructs) {
        found.push_back(std::string(names[static_cast<int>(k.what)]) + ":" +
                        std::to_string(p.c.tokens[k.first].line));
    }
    return found;
}

struct textcase {
    std::string before;
    std::string after;  // "" for unchanged
};

void expectrewrites(const std::vector<textcase> &cases) {
    for (const textcase &c : cases) {
        const std::string after = c.after.empty() ? c.before : c.after;
        EXPECT_EQ(rewrite(c.before), after) << c.before;
    }
}

TEST(Passes, HardwareAddressesAreTheRegistersTheBiosWordsAndSram) {
    for (unsigned address :
         {0x04000000u, 0x04000006u, 0x040003FEu, 0x04FFF600u, 0x04FFFFFFu, 0x03007FF8u, 0x03007FFCu,
          0x03FFFFF8u, 0x03FFFFFFu, 0x0E000000u, 0x0E00FFFFu, 0x0FFFFFFFu}) {
        EXPECT_NE(region(address), memory::plain) << std::hex << address;
    }
    for (unsigned address : {0x03FFFFFFu - 8, 0x03007FF7u, 0x03000000u, 0x02000000u, 0x05000000u,
                             0x06000000u, 0x07000000u, 0x08000000u, 0x0DFFFFFFu, 0x10000000u, 0u}) {
        EXPECT_EQ(region(address), memory::plain) << std::hex << address;
    }
}

// pass_accesses.cpp: the access through a constant address is volatile, not
// the type of anything around it.
TEST(Passes, AccessesThroughHardwareAddressesAreVolatile) {
    const std::string f = "void f(int i, int x, void *h, u16 *p) { ";
    expectrewrites({
        // Through a macro's expansion, with an index, an offset, a field.
        {f + "x = *(unsigned short *)0x4000006; }",
         f + "x = *(unsigned short volatile *)0x4000006; }"},
        {f + "x = ((u16 *)0x4000130)[i]; }", f + "x = ((u16 volatile *)0x4000130)[i]; }"},
        {f + "*(u32 *)(0x4000000 + 0x100) = 3; }",
         f + "*(u32 volatile *)(0x4000000 + 0x100) = 3; }"},
        {f + "*(u32*)((0x4000000)|(0xD4<<0)) = 1; }",
         f + "*(u32 volatile *)((0x4000000)|(0xD4<<0)) = 1; }"},
        {f + "*(unsigned long *)0x03007FFCul = (unsigned long)h; }",
         f + "*(unsigned long volatile *)0x03007FFCul = (unsigned long)h; }"},
        {f + "*(const u16 **)0x4000000 = p; }", f + "*(const u16 *volatile *)0x4000000 = p; }"},
        {f + "*(u16 *)(0x4000000 + i) = 1; }", f + "*(u16 volatile *)(0x4000000 + i) = 1; }"},
        {f + "*(u16 *)(i + 0x4000000) = 1; }", f + "*(u16 volatile *)(i + 0x4000000) = 1; }"},
        {f + "((struct r *)0x4000000)->mode = 3; }",
         f + "((struct r volatile *)0x4000000)->mode = 3; }"},
        // A cast to a typedef of a pointer: volatile what it points to.
        {"typedef u16 *reg; " + f + "*(reg)0x4000006 = 1; }",
         "typedef u16 *reg; " + f + "*(volatile __typeof__(*(reg)0) *)0x4000006 = 1; }"},
        // Left alone: already volatile, not hardware, not a constant, no
        // access (a call, an address, a type, a value).
        {f + "*(volatile u16 *)0x4000006 = 1; }", ""},
        {f + "((u16 *)0x6000000)[i] = 1; }", ""},
        {f + "((void (*)(void))0x4000000)(); }", ""},
        {f + "p = &*(u16 *)0x4000006; p = &((u16 *)0x4000000)[2]; }", ""},
        {f + "x = sizeof(*(u16 *)0x4000006) + _Generic((u16 *)0x4000000, u16 *: 1); }", ""},
        {f + "x = (u32)0x4000000; p = (u16 *)0x4000006; }", ""},
    });
}

// pass_accesses.cpp: pointers given a constant hardware address, wherever
// the file gives it and nothing else.
TEST(Passes, PointersGivenAHardwareAddressAreReachedWhereverTheyAreUsed) {
    const std::string volatiled = "((volatile __typeof__(*(v)) *)(v))";
    expectrewrites({
        {"u16 *v = (u16 *)0x4000006; int f(void) { return *v; }",
         "u16 *v = (u16 *)0x4000006; int f(void) { return *" + volatiled + "; }"},
        {"extern u16 *v; u16 *v = (u16 *)0x4000006; int f(void) { return v[0]; }",
         "extern u16 *v; u16 *v = (u16 *)0x4000006; int f(void) { return " + volatiled + "[0]; }"},
        {"u16 *v; void init(void) { v = (u16 *)0x4000006; } int f(void) { return *v; }",
         "u16 *v; void init(void) { v = (u16 *)0x4000006; } int f(void) { return *" + volatiled +
             "; }"},
        {"int f(void) { u16 *a = (u16 *)0x4000004, *v = (u16 *)0x4000006; return *v; }",
         "int f(void) { u16 *a = (u16 *)0x4000004, *v = (u16 *)0x4000006; return *" + volatiled +
             "; }"},
        {"static u16 *const r[] = {(u16 *)0x4000000, (u16 *)0x4000006}; int f(int i) { return "
         "*r[i]; }",
         "static u16 *const r[] = {(u16 *)0x4000000, (u16 *)0x4000006}; int f(int i) { return "
         "*((volatile __typeof__(*(r[i])) *)(r[i])); }"},
        {"struct hw { u16 *vc; } hw = {.vc = (u16 *)0x4000006}; int f(void) { return *hw.vc; }",
         "struct hw { u16 *vc; } hw = {.vc = (u16 *)0x4000006}; int f(void) { return "
         "*((volatile __typeof__(*(hw.vc)) *)(hw.vc)); }"},
        // Given something else too, or taken by address: still the
        // register's wherever -O3 folds it.
        {"u16 *v = (u16 *)0x4000006; void g(u16 *w) { v = w; } int f(void) { return *v; }",
         "u16 *v = (u16 *)0x4000006; void g(u16 *w) { v = w; } int f(void) { return *" + volatiled +
             "; }"},
        {"u16 *v = (u16 *)0x4000006; void g(u16 **w); int f(void) { g(&v); return *v; }",
         "u16 *v = (u16 *)0x4000006; void g(u16 **w); int f(void) { g(&v); return *" + volatiled +
             "; }"},
        // Never given a register: a parameter; one of another scope of the
        // same name.
        {"int f(u16 *v) { return *v; }", ""},
        {"u16 *v = (u16 *)0x4000006; int f(u16 *v) { return *v; }", ""},
    });
}

// pass_accesses.cpp and pass_sram.cpp on the model: every spelling of an
// address that GCC folds to I/O or SRAM, or that a pointer, table, member or
// parameter holds and nothing else; ordinary memory keeps all of -O3.
TEST(Passes, AccessesAreFoundHoweverTheAddressIsSpelt) {
    const std::string f = "void f(int i, u16 v, int x) { ";
    const std::string save = "struct save { u32 score; u16 level; }; ";
    const struct {
        std::string source;
        std::vector<std::string> found;
    } cases[] = {
        // Offsets, constants of every kind, integers and void pointers cast.
        {f + "x = *((u16 *)0x4000000 + 3); }", {"access:1"}},
        {"enum { BASE = 0x4000000, VCOUNT = BASE + 6 }; " + f + "x = *(u16 *)VCOUNT; }",
         {"access:1"}},
        {"static const u32 io = 0x4000000; " + f + "x = *(u16 *)(io + 6); }", {"access:1"}},
        {f + "u32 a = 0x4000006; void *p = (void *)0x4000006; x = *(u16 *)a + *(u16 *)p; }",
         {"access:1", "access:1"}},
        // Copies, stores through, tables written element by element, a
        // helper's parameter.
        {"u16 *a = (u16 *)0x4000006; " + f + "u16 *b = a; x = *b; }", {"access:1"}},
        {f + "u16 *tm = (u16 *)0x4000100; *tm = 0; while (*tm < 1000); tm[0] = v; }",
         {"access:1", "access:1", "access:1"}},
        {"u16 *r[2]; " + f + "r[0] = (u16 *)0x4000000; r[1] = (u16 *)0x4000004; x = *r[i]; }",
         {"access:1"}},
        {"static u16 rd(u16 *p) { return *p; } " + f + "while (rd((u16 *)0x4000006) < 160); }",
         {"access:1"}},
        {"static u16 *reg(int n) { return (u16 *)(0x4000000 + n); } " + f +
             "while (*reg(6) < 160); }",
         {"access:1"}},
        // A call before any declaration calls the definition further down,
        // as GCC 3 took it; K&R parameters too.
        {"int main() { return twice(3); } twice(x) { return *(u16 *)(0x4000000 + x * 2); }",
         {"access:1"}},
        // SRAM through a struct pointer, byte by byte.
        {save + f + "struct save *s = (struct save *)0x0E000000; s->score = 500; x = s->level; }",
         {"access:1", "access:1", "sram:1", "sram:1"}},
        // A member array is its address; an element of it is an access.
        {"struct regs { u16 arr[4]; }; " + f +
             "u16 *q = ((struct regs *)0x4000000)->arr; ((struct regs *)0x4000000)->arr[1] = 3; }",
         {"access:1"}},
        // Members by their struct, not their name; ordinary memory, VRAM and
        // pointers given anything else stay as they are.
        {"struct A { u16 *reg; } a = {(u16 *)0x4000000}; struct B { u16 reg[2]; } b; " + f +
             "b.reg[1] = 2; x = b.reg[0] + *a.reg; }",
         {"access:1"}},
        {f + "int y; int *p = &y; *p = 1; x = *p; u16 *vram = (u16 *)0x6000000; vram[i] = v; }",
         {}},
        // A variable or a parameter given a register somewhere keeps it:
        // -O3 folds the address where it reaches.
        {"u16 *g = (u16 *)0x4000006; " + f + "g = (u16 *)&x; x = *g; }", {"access:1"}},
        {f + "u16 *p = (u16 *)0x4000006; x = *p; p = (u16 *)&x; x = *p; }",
         {"access:1", "access:1"}},
        {"static u16 rd(u16 *p) { return *p; } " + f + "x = rd((u16 *)0x4000006) + rd(&v); }",
         {"access:1"}},
        // Not so SRAM's: a copy that also writes VRAM must not go byte by byte.
        {"static void put(u16 *d, u16 x) { *d = x; } " + f +
             "put((u16 *)0x0E000000, 1); put((u16 *)0x6000000, 2); }",
         {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(constructs(c.source), c.found) << c.source;
    }
    // A store through a pointer and a read of it, both volatile.
    EXPECT_EQ(rewrite(f + "u16 *tm = (u16 *)0x4000100; *tm = 0; }"),
              f + "u16 *tm = (u16 *)0x4000100; *((volatile __typeof__(*(tm)) *)(tm)) = 0; }");
    EXPECT_EQ(rewrite(f + "x = *((u16 *)0x4000000 + 3); }"),
              f + "x = *((u16 volatile *)0x4000000 + 3); }");
}

// pass_sram.cpp: every access through a constant SRAM address, byte by
// byte through a temporary of its type; the address is not an access.
TEST(Passes, SramAccessesOfEveryKindGoByteByByte) {
    const std::string f = "void f(int x, struct s g, u8 *p) { ";
    struct {
        std::string source;
        std::vector<std::string> found;
        const char *shows;  // in the text, or nullptr
    } cases[] = {
        {f + "*(u32 *)0x0E000004 = x; }", {"access:1", "sram:1"}, "__qf_sramstore("},
        {f + "x = *(u16 *)(((u8 *)0x0E000000) + 4); }", {"access:1", "sram:1"}, "__qf_sramload("},
        {f + "*(u32 *)0x0E000024 /= 6; }", {"access:1", "sram:1"}, " /= (6); __qf_sramstore("},
        {f + "x = (*(u16 *)0x0E000008)++; }", {"access:1", "sram:1"}, "__qf_o"},
        {f + "++*(u8 *)0x0E00000A; }", {"access:1", "sram:1"}, "++__qf_v"},
        {f + "((struct s *)0x0E000000)[1] = g; }", {"access:1", "sram:1"}, "= (g);"},
        {f + "*(float *)0x0E000040 = *(u8 *)0x0E000044; }",
         {"access:1", "access:1", "sram:1", "sram:1"},
         nullptr},
        {f + "x = ((struct s *)0x0E000000)->name[2]; }", {"access:1", "sram:1"}, nullptr},
        // A bit-field: the struct it lies in, loaded, changed and stored back.
        {"struct b { unsigned f : 3, g : 5; }; " + f + "((struct b *)0x0E000000)->g = x; }",
         {"access:1", "sram:1"},
         ".g = (x); __qf_sramstore("},
        {"struct b { unsigned f : 3, g : 5; }; " + f +
             "struct b *q = (struct b *)0x0E000000; x = q->f++; }",
         {"access:1", "sram:1"},
         ".f++; __qf_sramstore("},
        // The address only, and SRAM's neighbours.
        {f + "p = &((u8 *)0x0E000000)[4]; x = sizeof(*(u32 *)0x0E000000); }", {}, nullptr},
        {f + "p = (u8 *)0x0E000000 + 4; }", {}, nullptr},
        {f + "*(u32 *)0x0DFFFFF0 = x; }", {}, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(constructs(c.source), c.found) << c.source;
        if (c.shows != nullptr) {
            EXPECT_NE(rewrite(c.source).find(c.shows), std::string::npos) << rewrite(c.source);
        }
    }
}

// pass_delays.cpp: a loop that does nothing seen and leaves values nobody
// reads runs every pass, its count hidden from GCC; any other loop is work.
TEST(Passes, DelayLoopsAreKeptAsLoopsAndWorkIsLeftToO3) {
    std::string pace = "__asm__ __volatile__(\"";
    for (int line = 0; line < 200; ++line) {
        pace += "\\n";
    }
    pace += "\")";
    const std::string f = "void f(int n) { int i, x, c, k, a, b; ";
    expectrewrites({
        {f + "for (i = 0; i < n; i++); }", f + "for (i = 0; i < n; i++)" + pace + "; }"},
        {f + "for (i = 0; i < 10; i++) {} }", f + "for (i = 0; i < 10; i++) {" + pace + ";} }"},
        {f + "for (x = 0; x < 30000; x++) c = c + 2; }",
         f + "for (x = 0; x < 30000; x++) {" + pace + ";c = c + 2;} }"},
        {f + "while (n--) { a += b * 2; c = (a & 3) ^ ~b; } }",
         f + "while (n--) {" + pace + "; a += b * 2; c = (a & 3) ^ ~b; } }"},
        {f + "do ; while (--n); }", f + "do " + pace + "; while (--n); }"},
        {f + "do { k++; } while (k < 9); }", f + "do {" + pace + "; k++; } while (k < 9); }"},
        // A global counter that other loops set before they read it.
        {"int i, a[4]; void f(void) { for (i = 0; i < 999; i++); } void g(void) { for (i = 0; i "
         "< 4; i++) a[i] = 0; }",
         "int i, a[4]; void f(void) { for (i = 0; i < 999; i++)" + pace +
             "; } void g(void) { for (i = 0; i < 4; i++) a[i] = 0; }"},
        // For ever, or never again: nothing to pace.
        {f + "for (;;) {} while (1); do {} while (0); }", ""},
        // Bodies or conditions that do something seen.
        {f + "for (i = 0; i < n; i++) a = f(i); }", ""},
        {f + "while (n--) { if (x) break; } }", ""},
        {f + "do if (a) x++; else x--; while (--n); }", ""},
        {"void f(u16 *p) { while (*p < 160); }", ""},
        {"void f(volatile int *q) { int v = 0; volatile int w; for (w = 0; w < 9; w++); }", ""},
        // A variable of a type the reader does not know may be volatile.
        {"int f(void) { volatile _Float32x a = 1.0f32x; for (int i = 0; i < 52; i++) a *= "
         "0.5f32x; return a != 0; }",
         ""},
        // A nested function's parameter, read by its return.
        {"int main(void) { int i = 0; int g(int x) { while (x) i++, x--; return x; } return g(2); "
         "}",
         ""},
        // Values computed for later: work.
        {"int f(unsigned x) { int i; for (i = 0; i < 8 && (x & 1) == 0; x >>= 1, i++); return "
         "i; }",
         ""},
        {"int f(int n) { int s = 0; while (n--) s++; return s; }", ""},
        {"int counted; void f(int n) { for (counted = 0; counted < n; counted++); } int g(void) { "
         "return counted; }",
         ""},
        {"void f(int n) { int i, x; while (1) { x = i; for (i = 0; i < n; i++); } }", ""},
        // A for inside a for of the same counter: the outer one reads what
        // the inner one leaves.
        {"int B[4]; void f(int k) { int i, j; for (i = 3 - k; i >= 0; i--) for (j = 0; j <= k; "
         "j++) { B[i + j] = 0; for (j = 0; j <= k; j++); } }",
         ""},
    });
}

// pass_irqflags.cpp: what interrupt handlers write is read afresh by the
// rest of the program.
TEST(Passes, WhatInterruptHandlersWriteIsReadAfresh) {
    const auto fresh = [](const std::string &name) {
        return "(*(volatile __typeof__(" + name + ") *)&" + name + ")";
    };
    expectrewrites({
        // A handler on the BIOS's vector; its own reads stay.
        {"int f; void h(void) { if (!f) f = 1; } int main(void) { *(volatile unsigned *)0x3007FFC "
         "= (unsigned)h; while (!f); return f; }",
         "int f; void h(void) { if (!f) f = 1; } int main(void) { *(volatile unsigned *)0x3007FFC "
         "= (unsigned)h; while (!" +
             fresh("f") + "); return " + fresh("f") + "; }"},
        // One in IntrTable, and what it calls; an element of an array.
        {"int keys[2]; static void note(void) { keys[1]++; } void h(void) { note(); } void "
         "(*IntrTable[14])(void) = {h}; int main(void) { return keys[1] + keys[0]; }",
         "int keys[2]; static void note(void) { keys[1]++; } void h(void) { note(); } void "
         "(*IntrTable[14])(void) = {h}; int main(void) { return " +
             fresh("keys") + "[1] + " + fresh("keys") + "[0]; }"},
        // One given to irqset; a local of the same name is the local.
        {"static int t; static void h(void) { t = 2; } int main(void) { irqset(1, h); while (t < "
         "3); { int t = 0; return t; } }",
         "static int t; static void h(void) { t = 2; } int main(void) { irqset(1, h); while (" +
             fresh("t") + " < 3); { int t = 0; return t; } }"},
        // No handler writes it, or it is volatile already.
        {"int f; void g(void) { f = 1; } int main(void) { g(); return f; }", ""},
        {"volatile int f; void h(void) { f = 1; } int main(void) { irqset(1, h); return f; }", ""},
    });
}

// pass_inline.cpp: C99's extern inline gets its external definition unless
// the file defines the function again.
TEST(Passes, ExternInlineOfC99IsAnExternalDefinition) {
    expectrewrites({
        {"extern inline int twice(int x) { return 2 * x; }",
         " inline int twice(int x) { return 2 * x; }"},
        {"extern inline int f(int x) { return x; } int f(int x) { return x + 0; }", ""},
        {"extern inline int f(void) { return 2; } int g(void) { return 2; } extern int f(void) "
         "__attribute__((weak, alias(\"g\")));",
         ""},
        {"inline int f(int x) { return x; }", ""},
        {"extern inline __attribute__((gnu_inline)) int f(int x) { return x; }", ""},
        // A prototype before it: the definition's own specifiers count.
        {"int twice(int x); extern inline int twice(int x) { return 2 * x; } int (*f)(int) = "
         "twice;",
         "int twice(int x);  inline int twice(int x) { return 2 * x; } int (*f)(int) = twice;"},
        {"extern int twice(int x); inline int twice(int x) { return 2 * x; }", ""},
    });
}

// Old-style definitions of every form are read as definitions: what stands
// below them is rewritten as anywhere else.
TEST(Passes, OldStyleDefinitionsLeaveTheRestOfTheFileRead) {
    for (const std::string &definition :
         {std::string("int copy(d, s, n) register char *d, *s; register int n; { while (n--) "
                      "*d++ = *s++; return 0; }"),
          std::string("int copy(d, n) char *d; int n; { return d[n]; }"),
          std::string("static int copy(d) register d; { return d; }")}) {
        EXPECT_EQ(constructs(definition +
                             "\nint f; void h(void) { f = 1; } int main(void) { irqset(1, h); "
                             "while (!f); return *(u16 *)0x4000006; }"),
                  (std::vector<std::string>{"irqflag:2", "access:2"}))
            << definition;
    }
}

TEST(Passes, LinesKeepTheirNumbersAndStringsAndCommentsStay) {
    // As GCC begins it: the SRAM helpers go on a line of their own after
    // the first line marker, before the one that numbers the source.
    const std::string text =
        "# 0 \"main.c\"\n"
        "# 1 \"main.c\"\n"
        "typedef unsigned short u16; typedef unsigned int u32; typedef unsigned char u8;\n"
        "char *s = \"for (;;);  (u16 *)0x4000000\";\n"
        "# 7 \"main.c\"\n"
        "int main(void) {\n"
        "  /* while (1); */ while (*(u16 *)0x4000006 != 160)\n"
        "    ;\n"
        "  *(u32 *)0x0E000000 =\n"
        "     *(u8 *)0x0E000004;\n"
        "}\n";
    const std::string out = oldsource(text);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'),
              std::count(text.begin(), text.end(), '\n') + 1)
        << out;
    EXPECT_EQ(out.find("# 0 \"main.c\"\n"), 0u);
    EXPECT_NE(out.find("}\n# 1 \"main.c\"\ntypedef"), std::string::npos) << out;
    EXPECT_NE(out.find("char *s = \"for (;;);  (u16 *)0x4000000\";\n# 7"), std::string::npos);
    EXPECT_NE(out.find("/* while (1); */ while (*(u16 volatile *)0x4000006 != 160)\n    ;\n"),
              std::string::npos)
        << out;
    // The value of an SRAM store on the line after it stays there.
    EXPECT_NE(out.find("__qf_v3 = (\n     (__extension__"), std::string::npos) << out;
    // Brackets that do not pair up: nothing is touched.
    EXPECT_EQ(oldsource("for (;;); ) *(u16 *)0x4000006 = 1;"),
              "for (;;); ) *(u16 *)0x4000006 = 1;");
}

// pass_latecalls.cpp: a call before its definition, in any file of the
// unit, gets a prototype before the declaration that makes it, which names
// only what is declared before it and keeps every line where it was.
TEST(Passes, CallsBeforeDeclarationsGetTheDefinitionsPrototype) {
    const std::string source =
        "typedef unsigned char boolean;\n"          // 1
        "int helper(int x) { return x; }\n"         // 2
        "\n"                                        // 3
        "int main(void) {\n"                        // 4
        "    boolean r = rotate(3) + helper(1);\n"  // 5
        "    return r + later(2) + s.rotate(1);\n"  // 6
        "}\n"                                       // 7
        "static boolean\n"                          // 8
        "rotate(boolean piece) {\n"                 // 9
        "    return piece;\n"                       // 10
        "}\n"                                       // 11
        "int later(int a, int b) { return a; }\n";  // 12
    const std::string preprocessed =
        "# 0 \"C:\\\\my games\\\\main.c\"\n# 0 \"<built-in>\"\n# 1 \"C:\\\\my games\\\\main.c\"\n" +
        source;
    std::vector<latecall> calls = latecalls(preprocessed);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "rotate");
    EXPECT_EQ(calls[0].callfile, "C:\\my games\\main.c");
    EXPECT_EQ(calls[0].callline, 5);
    EXPECT_EQ(calls[0].definitionline, 9);
    EXPECT_EQ(calls[0].insertline, 4);
    EXPECT_EQ(calls[1].name, "later");
    EXPECT_EQ(calls[1].callline, 6);
    EXPECT_EQ(calls[1].insertline, 4);
    // Both before line 4, which keeps its number; nothing else moves.
    const std::string with = withprototypes(preprocessed, calls);
    const std::size_t main = with.find("int main");
    ASSERT_NE(main, std::string::npos);
    EXPECT_EQ(with.substr(main), preprocessed.substr(preprocessed.find("int main")));
    const std::string marker = "# 4 \"C:\\\\my games\\\\main.c\"\n";
    EXPECT_EQ(with.compare(main - marker.size(), marker.size(), marker), 0) << with;
    EXPECT_LT(with.find("rotate"), with.find("later")) << with;

    struct {
        const char *text;       // after "# 1 \"main.c\"\n"
        const char *calls;      // "name:callfile:callline>insertline" each
        const char *prototype;  // of the first, in parts that must stand in it
        const char *without;    // what it must not hold, or ""
    } cases[] = {
        // Declared first: nothing to add.
        {"char f(char);\nint main(void) { return f(1); }\nchar f(char c) { return c; }\n", "", "",
         ""},
        // Called from a header before main.c defines it: the prototype goes
        // into the header's region, before the header's declaration.
        {"# 1 \"red_battle_main.h\" 1\nint x;\nint battle(void) { return isKeyPressed(1); }\n"
         "# 2 \"main.c\" 2\nchar isKeyPressed(short k) { return k; }\n",
         "isKeyPressed:red_battle_main.h:2>2", "char isKeyPressed ( short k )", ""},
        // A typedef declared after the first call is spelled out.
        {"int main(void) { return area(0); }\ntypedef unsigned short u16;\n"
         "typedef struct box *boxp;\nu16 area(boxp b) { return 1; }\n",
         "area:main.c:1>1", "unsigned short area ( struct box * b )", "u16"},
        // Not at the start of its line: the rest of the line keeps its
        // columns.
        {"int x; int main(void) { return f(1); }\nchar f(char c) { return c; }\n", "f:main.c:1>1",
         "char f ( char c );", ""},
        // An old-style definition: no parameter names in the prototype.
        {"int main(void) { char a[2]; return copy(a, a, 1); }\n"
         "int copy(d, s, n) register char *d, *s; register int n; { return n; }\n",
         "copy:main.c:1>1", "int copy ( )", "d"},
        {"int main(void) { return twice(2); }\nint twice(x) { return 2 * x; }\n",
         "twice:main.c:1>1", "int twice ( )", "x"},
    };
    for (const auto &c : cases) {
        const std::string text = std::string("# 1 \"main.c\"\n") + c.text;
        const std::vector<latecall> found = latecalls(text);
        std::string listed;
        for (const latecall &call : found) {
            listed += (listed.empty() ? "" : " ") + call.name + ":" + call.callfile + ":" +
                      std::to_string(call.callline) + ">" + std::to_string(call.insertline);
        }
        EXPECT_EQ(listed, c.calls) << c.text;
        if (found.empty()) {
            continue;
        }
        EXPECT_NE(found[0].prototype.find(c.prototype), std::string::npos) << found[0].prototype;
        if (*c.without != '\0') {
            EXPECT_EQ((" " + found[0].prototype + " ").find(std::string(" ") + c.without + " "),
                      std::string::npos)
                << found[0].prototype;
        }
        // Every token keeps its file, line and column.
        const auto column = [](const ctext &t, std::size_t i) {
            const std::size_t line = t.text.rfind('\n', t.tokens[i].begin);
            return t.tokens[i].begin - (line == std::string_view::npos ? 0 : line + 1);
        };
        const ctext before = readc(text);
        const std::string with = withprototypes(text, found);
        const ctext after = readc(with);
        std::size_t k = 0;
        for (std::size_t i = 0; i < after.size() && k < before.size(); ++i) {
            if (after.at(i) == before.at(k) && after.tokens[i].line == before.tokens[k].line &&
                column(after, i) == column(before, k) &&
                after.files[static_cast<std::size_t>(after.tokens[i].file)] ==
                    before.files[static_cast<std::size_t>(before.tokens[k].file)]) {
                ++k;
            }
        }
        EXPECT_EQ(k, before.size()) << with;
    }
}

// Which definitions conflict with the `int name()` that a call before them
// declares, so that today's GCC stops at them: a type other than int, or a
// parameter that the default promotions change.
TEST(Passes, LateCallsThatTodaysGccRefusesAreKnown) {
    struct {
        const char *definition;
        bool conflicting;
    } cases[] = {
        {"int f(int a, long b) { return a; }", false},
        {"static int f(void) { return 1; }", false},
        {"int f(const char *s, int v[]) { return *s; }", false},
        {"int f(word w) { return w; }", false},
        {"int f(a, b) char a; short b; { return a; }", false},
        {"int f(char c) { return c; }", true},
        {"int f(small s) { return s; }", true},
        {"int f(float x) { return 1; }", true},
        {"int f(int n, ...) { return n; }", true},
        {"double f(double x) { return x; }", true},
        {"small f(int x) { return x; }", true},
        {"void f(void) {}", true},
        {"char f(a) char a; { return a; }", true},
    };
    for (const auto &c : cases) {
        const std::string text = std::string(
                                     "# 1 \"main.c\"\ntypedef unsigned int word; "
                                     "typedef unsigned char small;\n"
                                     "int main(void) { f(1); return 0; }\n") +
                                 c.definition + "\n";
        const std::vector<latecall> calls = latecalls(text);
        ASSERT_EQ(calls.size(), 1u) << c.definition;
        EXPECT_EQ(calls[0].conflicting, c.conflicting) << c.definition;
    }
}

// What GCC says of the rewritten text picks the constructs to build as
// written: those on the lines of its errors, the outermost first.
TEST(Passes, ErrorsLeaveOutTheConstructsOnTheirLinesOutermostFirst) {
    const std::string said =
        "main.c: In function 'main':\n"
        "main.c:3:5: error: cannot take address of bit-field 'played'\n"
        "C:\\games\\x.h:7: error: something\n"
        "main.c:9:1: note: not an error\n"
        "main.c:4:2: warning: not an error\n";
    EXPECT_EQ(errorlines(said),
              (std::set<std::pair<std::string, long>>{{"main.c", 3}, {"C:\\games\\x.h", 7}}));

    oldprogram p;
    p.text = marker +
             "int main(void) {\n"
             "  int x = *(u16 *)0x4000006;\n"
             "  ((struct f *)0x0E000000)->played = 1;\n"
             "  return x;\n"
             "}\n";
    readold(p);
    ASSERT_EQ(constructs(p.text.substr(marker.size())),
              (std::vector<std::string>{"access:2", "access:3", "sram:3"}));
    std::vector<bool> dropped(3, false);
    EXPECT_TRUE(dropfailing(p, errorlines(said), {}, dropped));
    EXPECT_EQ(dropped, (std::vector<bool>{false, false, true})) << "the SRAM access first";
    EXPECT_TRUE(dropfailing(p, errorlines(said), {}, dropped));
    EXPECT_EQ(dropped, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(dropfailing(p, errorlines("main.c:2:1: error: x\n"), {}, dropped));
    EXPECT_TRUE(dropped[0]);
    EXPECT_FALSE(dropfailing(p, errorlines("main.c:8:1: error: on no construct\n"), {}, dropped));
    // A line that failed before loses all its constructs at once; another
    // line loses none.
    std::vector<bool> again(3, false);
    EXPECT_TRUE(dropfailing(p, errorlines(said), errorlines(said), again));
    EXPECT_EQ(again, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(
        keptwarning(p, 2),
        "main.c:3: warning: this SRAM access ('((struct f *)0x0E000000)->played = 1') is built "
        "as today's GCC builds it: it may read or write more than one byte at a time\n");
}

}  // namespace
