// The model of the C that the compile step reads: constants folded with the
// target's integer rules, the types and layouts of declarations, and what
// the whole file gives each variable, member and parameter.
#include "cmodel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string marker =
    "# 1 \"main.c\"\ntypedef unsigned char u8; typedef unsigned short u16; typedef unsigned int "
    "u32; ";

struct read {
    std::string text;
    ctext c;
    cscope s;
    cmodel m;
};

std::unique_ptr<read> model(const std::string &source) {
    auto r = std::make_unique<read>();
    r->text = marker + source;
    r->c = readc(r->text);
    r->s = readscopes(r->c);
    r->m = readmodel(r->c, r->s);
    return r;
}

// The value of the file's last full expression (the last function's last
// statement): its low 32 bits, or nothing when it is no constant.
struct outcome {
    bool constant;
    std::uint32_t bits;
};

outcome last(const std::string &source) {
    const auto r = model(source);
    if (r->m.roots.empty()) {
        return {false, 0};
    }
    const cvalue v = valueof(r->m, r->m.roots.back());
    return {v.what == cvalue::kind::constant, static_cast<std::uint32_t>(v.bits)};
}

TEST(Cmodel, ConstantsFoldWithTheTargetsIntegerRules) {
    const struct {
        const char *expression;
        std::uint32_t value;
    } constants[] = {
        // 32-bit int and unsigned int, wrapping; long is 32 bits too.
        {"0x4000000 + 0xFFFFFFFF + 7", 0x4000006},
        {"0xFFFFFFFF + 1", 0},
        {"2147483647 + 1", 0x80000000},
        {"1 << 31", 0x80000000},
        {"0xFFFFFFFFul * 3ul", 0xFFFFFFFD},
        // Signed values shift, divide and convert as GCC does on the target.
        {"-1 >> 1", 0xFFFFFFFF},
        {"-8 / 3", 0xFFFFFFFE},
        {"-8 % 3", 0xFFFFFFFE},
        {"(unsigned char)0x1FF", 0xFF},
        {"(signed char)0x80", 0xFFFFFF80},
        {"(char)-1 > 0", 1},  // char is unsigned on ARM
        {"(short)0x18000 >> 4", 0xFFFFF800},
        {"(u8)(0x4000006 >> 24)", 4},
        // Comparisons in the operands' common type.
        {"-1 < 0u", 0},
        {"-2147483648 < 0", 1},
        {"0x80000000 > 0", 1},
        {"0 ? 1 / 0 : 7", 7},
        {"!0x100000000LL + !(u8)256", 1},
        // Sizes and addresses.
        {"sizeof(long long) + sizeof(void *) + sizeof(long)", 16},
        {"(u16 *)0x4000000 + 3", 0x4000006},
        {"(u32 *)0x4000010 - 2", 0x4000008},
        {"&((u16 *)0x4000000)[5]", 0x400000A},
        {"(u32)&((u16 *)0x4000000)[-1]", 0x3FFFFFE},
    };
    for (const auto &k : constants) {
        const outcome o = last(std::string("int f(void) { return ") + k.expression + "; }");
        EXPECT_TRUE(o.constant) << k.expression;
        EXPECT_EQ(o.bits, k.value) << k.expression;
    }
    // What C leaves undefined or the file leaves open is no constant.
    for (const char *expression : {"1 << 32", "1 << -1", "5 / 0", "5 % 0", "x + 1", "*(u16 *)4",
                                   "(-2147483647 - 1) / -1 + x"}) {
        EXPECT_FALSE(last(std::string("int f(int x) { return ") + expression + "; }").constant)
            << expression;
    }
}

TEST(Cmodel, EnumConstantsAndConstObjectsFold) {
    EXPECT_EQ(last("enum { BASE = 0x4000000, VCOUNT = BASE + 6, NEXT }; int f(void) { return "
                   "NEXT; }")
                  .bits,
              0x4000007u);
    EXPECT_EQ(last("static const u32 io = 0x4000000; int f(void) { return io + 0x130; }").bits,
              0x4000130u);
    EXPECT_EQ(last("const u16 *const vc = (u16 *)0x4000006; int f(void) { return "
                   "(u32)(vc + 1); }")
                  .bits,
              0x4000008u);
    // A variable that the file changes is no constant.
    EXPECT_FALSE(
        last("u32 io = 0x4000000; void g(void) { io++; } int f(void) { return io; }").constant);
}

// Offsets, sizes and alignments as GCC lays them out for the ARM EABI
// (short enums, bit-fields in containers of their type, packed structs).
TEST(Cmodel, TypesHaveTheTargetsLayout) {
    const struct {
        const char *declarations;
        const char *expression;
        std::uint32_t value;
    } cases[] = {
        {"struct s { char a; short b; int c; char d; };", "(u32)&((struct s *)0)->d", 8},
        {"struct s { char a; short b; int c; char d; };", "sizeof(struct s)", 12},
        {"struct r { unsigned x : 3, y : 5; u16 z; };", "(u32)&((struct r *)0)->z", 2},
        {"struct r { unsigned x : 3, y : 5; u16 z; };", "sizeof(struct r)", 4},
        {"struct t { char a; unsigned x : 12; unsigned y : 24; char b; };",
         "(u32)&((struct t *)0)->b", 7},
        {"struct p { char a; int b; } __attribute__((packed));", "sizeof(struct p)", 5},
        {"struct __attribute__((packed)) k { char a; int b; };", "(u32)&((struct k *)0)->b", 1},
        {"struct q { int a; union { short b; char c; }; int d; };",
         "(u32)&((struct q *)0)->d + (u32)&((struct q *)0)->c", 12},
        {"union u { char a[5]; int b; };", "sizeof(union u)", 8},
        {"enum e { A, B = 300 };", "sizeof(enum e)", 2},
        {"enum n { M = -1 };", "sizeof(enum n)", 1},
        {"typedef struct s { int a; } S; typedef S *SP; typedef SP tab[3];", "sizeof(tab)", 12},
        {"int (*fp[4])(void);", "sizeof fp", 16},
        {"u16 a[2][3];", "sizeof a[1] + sizeof a", 18},
        {"struct l { struct l *next; long long v; };", "(u32)&((struct l *)0)->v", 8},
        // A member is its own struct's, whatever other structs call theirs.
        {"struct A { int x; u16 *reg; }; struct B { u16 reg[2]; };",
         "(u32)&((struct A *)0)->reg * 16 + (u32)&((struct B *)0x10)->reg[1]", 0x52},
    };
    for (const auto &k : cases) {
        const std::string source =
            std::string(k.declarations) + " int f(void) { return " + k.expression + "; }";
        const outcome o = last(source);
        EXPECT_TRUE(o.constant) << source;
        EXPECT_EQ(o.bits, k.value) << source;
    }
}

// Each variable, member and parameter holds what the whole file gives it:
// the value of the last expression, a use of it.
TEST(Cmodel, VariablesHoldEveryValueTheFileGivesThem) {
    const struct {
        const char *source;
        cvalue::kind what;
        memory where;
    } cases[] = {
        {"u16 *a = (u16 *)0x4000006; int f(void) { u16 *b = a; return (u32)b; }",
         cvalue::kind::constant, memory::io},
        // Stores through it are no new value of the pointer.
        {"int f(void) { u16 *tm = (u16 *)0x4000100; *tm = 0; tm[1] = 2; return (u32)tm; }",
         cvalue::kind::constant, memory::io},
        // A variable, a parameter or a member given a register's address
        // somewhere keeps it, whatever else it is given or whoever has its
        // address: -O3 folds the address where it reaches.
        {"u16 *p = (u16 *)0x4000100; u16 buf[2]; int f(u16 *q); int g(void) { return f(buf); } "
         "int f(u16 *q) { p = q; return (u32)p; }",
         cvalue::kind::region, memory::io},
        {"u16 *p = (u16 *)0x4000100; void g(u16 **); int f(void) { g(&p); return (u32)p; }",
         cvalue::kind::region, memory::io},
        {"u16 buf[2]; int f(u16 *q); int g(void) { return f(buf); } int f(u16 *q) { u16 *p = "
         "(u16 *)0x4000100; p = q; return (u32)p; }",
         cvalue::kind::region, memory::io},
        {"int f(void) { u8 *p = (u8 *)0x0E000000; p += 4; return (u32)p; }", cvalue::kind::region,
         memory::sram},
        // Tables, element by element or by their initialiser.
        {"u16 *r[2]; int f(int i) { r[0] = (u16 *)0x4000000; r[1] = (u16 *)0x4000004; return "
         "(u32)r[i]; }",
         cvalue::kind::region, memory::io},
        {"u16 *const r[] = {(u16 *)0x4000000, (u16 *)0x6000000}; int f(int i) { return "
         "(u32)r[i]; }",
         cvalue::kind::region, memory::io},
        {"u16 buf[2]; u16 *const r[] = {(u16 *)0x6000000, buf}; int f(int i) { return "
         "(u32)r[i]; }",
         cvalue::kind::other, memory::plain},
        // Members by their struct.
        {"struct hw { u16 *vc; } hw = {.vc = (u16 *)0x4000006}; struct other { u16 *vc; } o; "
         "int f(u16 *p) { o.vc = p; return (u32)hw.vc; }",
         cvalue::kind::constant, memory::io},
        {"struct hw { u16 *vc; } hw = {.vc = (u16 *)0x4000006}; int f(struct hw *x, u16 *p) { "
         "x->vc = p; return (u32)hw.vc; }",
         cvalue::kind::region, memory::io},
        {"struct hw { u16 *vc; } hw; int f(struct hw *x, u16 *p) { x->vc = p; hw.vc = (u16 "
         "*)0x6000000; return (u32)hw.vc; }",
         cvalue::kind::other, memory::plain},
        // Parameters by every direct call (the calls that -O3 inlines), and
        // nothing when there is none.
        {"static int rd(u16 *p); int g(void) { return rd((u16 *)0x4000006) + rd((u16 "
         "*)0x4000004); } static int rd(u16 *p) { return (u32)p; }",
         cvalue::kind::region, memory::io},
        {"static int rd(u16 *p); int (*h)(u16 *) = rd; int g(void) { return rd((u16 "
         "*)0x4000006); } static int rd(u16 *p) { return (u32)p; }",
         cvalue::kind::constant, memory::io},
        {"static int rd(u16 *p); int g(u16 *q) { return rd((u16 *)0x4000006) + rd(q); } static "
         "int rd(u16 *p) { return (u32)p; }",
         cvalue::kind::region, memory::io},
        {"int rd(u16 *p) { return (u32)p; }", cvalue::kind::other, memory::plain},
        // What a function returns, by its returns.
        {"static u16 *reg(int n) { if (n < 0) return 0; return (u16 *)(0x4000000 + n); } int "
         "g(void) { return (u32)reg(6); }",
         cvalue::kind::constant, memory::io},
    };
    for (const auto &k : cases) {
        const auto r = model(k.source);
        ASSERT_FALSE(r->m.roots.empty()) << k.source;
        const int n = r->m.roots.back();
        const cvalue v = valueof(r->m, n);
        EXPECT_EQ(v.what, k.what) << k.source;
        if (k.what != cvalue::kind::other) {
            EXPECT_EQ(region(v.bits), k.where) << k.source;
        }
    }
}

// The functions and objects whose addresses the file stores: what
// pointsto() gives for the last full expression, and what designated() gives
// for the left side of the last store.
std::string names(const read &r, const std::vector<int> &ds) {
    std::string out;
    for (const int d : ds) {
        out += (out.empty() ? "" : " ") +
               std::string(r.c.at(r.s.decls[static_cast<std::size_t>(d)].name));
    }
    return out;
}

TEST(Cmodel, PointersHoldTheFunctionsAndObjectsTheFileGivesThem) {
    const std::string fns = "void a(void) {} void b(void) {} typedef void (*fn)(void); ";
    const struct {
        std::string source;
        const char *pointsto;
    } cases[] = {
        {fns + "fn p = a; int f(void) { p = b; return (u32)p; }", "a b"},
        {fns + "fn p = a; int f(void) { fn q = p; return (u32)(*q); }", "a"},
        // Tables by element and by initialiser, through a pointer to them.
        {fns + "fn const t[] = {a, 0}; int f(int i) { return (u32)t[i]; }", "a"},
        {fns + "typedef fn *fnp; fn t[2]; int f(int i) { fnp s = t; t[1] = b; return (u32)s[i]; }",
         "b"},
        // Members by their struct, in lists and by stores.
        {fns + "struct job { int n; fn run; } j[2] = {{1, a}}; struct other { fn run; } o; int "
               "f(void) { o.run = b; return (u32)j[1].run; }",
         "a"},
        // Parameters by the calls, returns by the functions called.
        {fns + "static int take(fn g); int f(void) { return take(b); } static int take(fn g) { "
               "return (u32)g; }",
         "b"},
        {fns + "static int take(void g(void)); int f(void) { return take(a); } static int "
               "take(void g(void)) { return (u32)g; }",
         "a"},
        {fns + "static fn pick(int n) { return n ? a : b; } int f(void) { fn q; q = pick(1); "
               "return (u32)q; }",
         "a b"},
        {fns + "fn tab[2] = {a}; static int run(fn t[], int i); int f(void) { return run(tab, "
               "0); } static int run(fn t[], int i) { return (u32)t[i]; }",
         "a"},
        // Objects by their address, an array by its name.
        {"int x, y; int *p; int f(void) { p = &x; int *q = p; return (u32)q; }", "x"},
        {"int buf[4], y; int f(void) { int *q = buf + 1; return (u32)(q + 1); }", "buf"},
        {"int x; int f(int *q) { return (u32)q; } int g(void) { return f((int *)0x4000000); }", ""},
    };
    for (const auto &k : cases) {
        const auto r = model(k.source);
        ASSERT_FALSE(r->m.roots.empty()) << k.source;
        EXPECT_EQ(names(*r, pointsto(r->m, r->m.roots.back())), k.pointsto) << k.source;
    }
    const struct {
        const char *source;
        const char *designated;
    } stores[] = {
        {"int x; struct s { int m[2]; } v; void f(int i) { v.m[i] = 1; }", "v"},
        {"int x, y; int *p = &x; void f(void) { p[1] = 0; }", "x"},
        {"struct s { int m; } v, *sp; void f(void) { sp = &v; (*sp).m = 1; }", "v"},
        {"int x; int **pp; int *p; void f(void) { p = &x; pp = &p; **pp = 1; }", "x"},
    };
    for (const auto &k : stores) {
        const auto r = model(k.source);
        ASSERT_FALSE(r->m.roots.empty()) << k.source;
        const cnode &store = r->m.nodes[static_cast<std::size_t>(r->m.roots.back())];
        ASSERT_EQ(store.what, nodekind::assign) << k.source;
        EXPECT_EQ(names(*r, designated(r->m, store.a)), k.designated) << k.source;
    }
}

// What the model cannot read it leaves unknown, that expression or that
// declaration alone: the rest of the file is read all the same.
TEST(Cmodel, WhatItCannotReadIsLeftAloneAndTheRestIsRead) {
    const auto r = model(
        "struct s { int a; } x; void f(void) { x = u16 + 1; int y = 3 3; *(u16 *)0x4000006 = 1; "
        "} int g(void) { return (u32)((u16 *)0x4000000 + 1); }");
    ASSERT_GE(r->m.roots.size(), 2u);
    const cvalue v = valueof(r->m, r->m.roots.back());
    EXPECT_EQ(v.what, cvalue::kind::constant);
    EXPECT_EQ(v.bits, 0x4000002u);
    // The store after the statements it could not read.
    const cnode &store = r->m.nodes[static_cast<std::size_t>(r->m.roots[r->m.roots.size() - 2])];
    ASSERT_EQ(store.what, nodekind::assign);
    EXPECT_EQ(addressof(r->m, store.a).bits, 0x4000006u);
    for (const int root : r->m.roots) {
        EXPECT_NE(r->c.at(r->m.nodes[static_cast<std::size_t>(root)].first), "x");
    }
}

}  // namespace
