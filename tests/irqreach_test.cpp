// Which functions interrupt handlers reach (pass_irqflags.cpp), as decisions:
// for each source, the reads made afresh, "variable@function", in the order
// of the text. The programs of tests/roms/oldc/irq*.c run them in mGBA.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oldsource.h"

namespace {

const std::string marker =
    "# 1 \"main.c\"\ntypedef unsigned char u8; typedef unsigned short u16; typedef unsigned int "
    "u32; typedef void (*irqfn)(void); ";

std::vector<std::string> afresh(const std::string &source) {
    oldprogram p;
    p.text = marker + source;
    readold(p);
    std::vector<std::string> reads;
    for (const constructinfo &k : p.r.constructs) {
        if (k.what != construct::irqflag) {
            continue;
        }
        const int f = p.s.function(k.first);
        reads.push_back(std::string(p.c.at(k.first)) + "@" +
                        (f < 0 ? std::string("?")
                               : std::string(p.c.at(p.s.decls[static_cast<std::size_t>(f)].name))));
    }
    return reads;
}

struct reachcase {
    std::string source;
    std::vector<std::string> reads;
};

void expectreads(const std::vector<reachcase> &cases) {
    for (const reachcase &c : cases) {
        EXPECT_EQ(afresh(c.source), c.reads) << c.source;
    }
}

// A handler `h` that sets `f`, installed by `install`; main waits for `f`.
std::string installedby(const std::string &before, const std::string &install) {
    return "int f; void h(void) { f = 1; } " + before + " int main(void) { " + install +
           " while (!f); return 0; }";
}

TEST(IrqReach, TheVectorInAnySpellingInstallsAHandler) {
    const std::vector<std::string> main = {"f@main"};
    expectreads({
        {installedby("", "*(u32 *)0x03007FFC = (u32)h;"), main},
        {installedby("", "*(volatile unsigned long *)50364412ul = (unsigned long)&h;"), main},
        {installedby("", "*(irqfn *)0x3FFFFFC = h;"), main},
        {installedby("", "*(u32 *)(0x3000000 + 0x7FFC) = (u32)h;"), main},
        {installedby("", "((u32 *)(0x03008000 - 4))[0] = (u32)h;"), main},
        {installedby("", "*(void (**)(void))(0x3000000 | 0x7FF0 | 0xC) = h;"), main},
        {installedby("enum { flags = 0x3007FF8, spare = flags + 3, vector };",
                     "*(u32 *)vector = (u32)h;"),
         main},
        {installedby("static const u32 where = 0x3007FFC;", "*(irqfn *)where = h;"), main},
        // A variable or a parameter that holds the address, written through.
        {installedby("u32 *vec;", "vec = (u32 *)0x3007FFC; *vec = (u32)h;"), main},
        {installedby("", "irqfn *slot = (irqfn *)0x3007FFC; irqfn *again = slot; again[0] = h;"),
         main},
        {installedby("static void setvector(u32 *at, irqfn to) { *at = (u32)to; }",
                     "setvector((u32 *)0x3007FFC, h);"),
         main},
        // Through a pointer type of a typedef, copied; an element's offset.
        {installedby("typedef u32 *vecp;", "vecp v = (vecp)0x3007FFC; vecp w = v; *w = (u32)h;"),
         main},
        {installedby("typedef irqfn *slotp; slotp at;",
                     "at = (slotp)0x3007FFC; slotp to = at; "
                     "*to = h;"),
         main},
        {installedby("", "((u32 *)0x3000000)[0x7FFC / 4] = (u32)h;"), main},
        // Other words near it, and the address only given, are no install.
        {installedby("", "*(u32 *)0x3007FF8 = (u32)h; *(u32 *)0x3007FFE = (u32)h;"), {}},
        {installedby("u32 *vec;", "vec = (u32 *)0x3007FFC; vec = (u32 *)h;"), {}},
        {installedby("", "u32 where = (u32)h + 0x3007FFC;"), {}},
    });
}

TEST(IrqReach, TheTablesAndIrqsetInstallHandlers) {
    const std::vector<std::string> main = {"f@main"};
    expectreads({
        {installedby("", "IntrTable[1] = h;"), main},
        {installedby("", "IntrTable[2].handler = (void (*)(void))h;"), main},
        {installedby("irqfn IntrTable[14] = {0, h};", ""), main},
        {installedby("", "irqset(1 << 3, h);"), main},
        {installedby("", "irqset(1, (irqfn)&h);"), main},
    });
}

TEST(IrqReach, HandlersReachWhatTheyCall) {
    expectreads({
        // Defined further down without a prototype, as GCC 3 took it; and
        // what that calls in turn.
        {"int f, g; void h(void) { later(); } int main(void) { irqset(1, h); while (!f || !g); } "
         "void later() { f = 1; last(); } void last() { g = 1; }",
         {"f@main", "g@main"}},
        {"int f; void h(void) { void later(void); later(); } int main(void) { irqset(1, h); while "
         "(!f); } void later(void) { f = 1; }",
         {"f@main"}},
        // A variable that the handler calls through: every function stored
        // in it, whichever way it is spelt.
        {"int f, g; irqfn job; static void a(void) { f = 1; } static void b(void) { g = 1; } void "
         "h(void) { job(); (*job)(); } int main(void) { job = a; irqset(1, h); job = b; while (!f "
         "|| !g); }",
         {"f@main", "g@main"}},
        // A table of another name, by index; a table of structures.
        {"int f, g; static void a(void) { f = 1; } static void b(void) { g = 1; } static irqfn "
         "const steps[] = {a, b}; int n; void h(void) { steps[n++ & 1](); } int main(void) { "
         "irqset(1, h); while (!f || !g); }",
         {"f@main", "g@main"}},
        {"int f; static void a(void) { f = 1; } struct task { int mask; irqfn run; } tasks[2] = "
         "{{1, a}}; void h(void) { tasks[0].run(); } int main(void) { irqset(1, h); while (!f); }",
         {"f@main"}},
        // A function given as an argument to what the handler calls.
        {"int f; static void a(void) { f = 1; } static void run(irqfn step) { step(); } void "
         "h(void) { run(a); } int main(void) { irqset(1, h); while (!f); }",
         {"f@main"}},
        {"int f; static void a(void) { f = 1; } static void run(void step(void)) { step(); } "
         "void h(void) { run(a); } int main(void) { irqset(1, h); while (!f); }",
         {"f@main"}},
        // A master handler on the vector's mirror below the registers, which
        // calls the entries of a table that a function of the file fills.
        {"typedef struct { u32 flag; irqfn isr; } rec; rec table[14]; int frame; void "
         "master(void) { int i; for (i = 0; table[i].flag; i++) if (table[i].isr) "
         "table[i].isr(); } void add(int i, irqfn isr) { table[i].flag = 1; table[i].isr = isr; } "
         "void vbl(void) { frame++; } int main(void) { *(irqfn *)(0x04000000 - 0x0004) = master; "
         "add(0, vbl); while (frame < 10); }",
         {"frame@main"}},
        // A function pointer that a call returns, installed or called.
        {"int f; static void a(void) { f = 1; } static irqfn pick(void) { return a; } int "
         "main(void) { irqfn fp; fp = pick(); irqset(1, fp); while (!f); }",
         {"f@main"}},
        {"int f, g; static void a(void) { f = 1; } static void b(void) { g = 1; } static irqfn "
         "pick(int n) { return n ? a : b; } void h(void) { irqfn fp = pick(f); fp(); } int "
         "main(void) { irqset(1, h); while (!f || !g); }",
         {"f@main", "g@main"}},
        // Installed through a variable, copied through another.
        {"int f; static void a(void) { f = 1; } irqfn onvblank = a; int main(void) { irqfn now = "
         "onvblank; IntrTable[0] = now; while (!f); }",
         {"f@main"}},
        {"int f, g; static void a(void) { f = 1; } static void b(void) { g = 1; } irqfn current = "
         "a; int main(void) { *(irqfn *)0x3007FFC = current; current = b; while (!f || !g); }",
         {"f@main", "g@main"}},
    });
}

TEST(IrqReach, NothingElseIsReadAfresh) {
    expectreads({
        // Stored in a variable that no handler calls, or stored by a handler
        // without a call.
        {"int f, x; static void a(void) { x = 1; } irqfn menu = a; irqfn next; void h(void) { f = "
         "1; next = a; } int main(void) { irqset(1, h); menu(); while (!f); return x; }",
         {"f@main"}},
        // Called in the handler's file but not by it.
        {"int f, x; static void a(void) { x = 1; } void h(void) { f = 1; } int main(void) { "
         "irqset(1, h); a(); while (!f); return x; }",
         {"f@main"}},
        // A pointer to the flag, a local of the flag's name, a volatile flag.
        {"int f; volatile int v; void h(void) { int x = 0; x++; v = 1; f = 1; } int main(void) { "
         "int *p = &f; irqset(1, h); { int f = 0; return f + *p; } }",
         {}},
    });
}

// What a handler writes through a pointer: a parameter given the address by
// a call in a handler, a local or file-scope pointer given it anywhere.
TEST(IrqReach, WritesThroughPointersAreWritesToWhatTheyPointAt) {
    expectreads({
        {"static int ticks; static void bump(int *c) { (*c)++; } void h(void) { bump(&ticks); } "
         "int main(void) { irqset(1, h); while (ticks < 3); }",
         {"ticks@main"}},
        {"int keys[4]; void h(void) { int *k = keys; k[1] = 1; } int main(void) { irqset(1, h); "
         "while (!keys[1]); }",
         {"keys@main"}},
        {"int a, b; int *cur; void h(void) { *cur = 1; } int main(void) { cur = &a; irqset(1, h); "
         "while (!a); return b; }",
         {"a@main"}},
        {"struct st { int done; } state; struct st *sp = &state; void h(void) { sp->done = 1; } "
         "int "
         "main(void) { irqset(1, h); while (!state.done); }",
         {"state@main"}},
        // The same helper called by main on a variable of its own, and a
        // pointer to a register.
        {"static void clear(int *p) { *p = 0; } int buf, f = 1; void h(void) { u16 *reg = (u16 "
         "*)0x4000202; *reg = 1; clear(&f); } int main(void) { irqset(1, h); clear(&buf); while "
         "(f); return buf; }",
         {"f@main"}},
    });
}

// A function that only handlers reach reads as it is; one that main calls
// too reads afresh, since it also runs outside them.
TEST(IrqReach, OnlyFunctionsThatRunOutsideTheHandlersReadAfresh) {
    expectreads({
        {"static int f; static void step(void) { if (f < 9) f++; } void h(void) { step(); } int "
         "main(void) { irqset(1, h); return f; }",
         {"f@main"}},
        {"static int f; static void step(void) { if (f < 9) f++; } void h(void) { step(); } int "
         "main(void) { irqset(1, h); step(); return f; }",
         {"f@step", "f@step", "f@main"}},
        {"static int f; void h(void) { if (!f) f = 1; } irqfn onkey = h; int main(void) { "
         "irqset(1, h); onkey(); return f; }",
         {"f@h", "f@h", "f@main"}},
    });
}

}  // namespace
