// The wrapper's pure parts for old programs: which command lines link,
// which compiles get the second run, and the rewrite of preprocessed C.
#include "oldsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gccargs.h"
#include "oldcompile.h"

namespace {

// Compares whole arguments, so an option counts as present only when it stands alone, not as part
// of a longer one.
bool has(const std::vector<std::string> &args, const std::string &what) {
    return std::find(args.begin(), args.end(), what) != args.end();
}

// One match is enough. A false result therefore proves that none of the link inputs is there,
// while a true one proves only that at least one is. The objects and the library are searched for
// as parts of an argument, because the kit's folder comes before their names.
bool anyruntime(const std::vector<std::string> &args) {
    return std::any_of(args.begin(), args.end(), [](const std::string &arg) {
        return arg == "-nostartfiles" || arg == "-T" || arg.find("crt0.o") != std::string::npos ||
               arg.find("memory.o") != std::string::npos ||
               arg.find("libquillfen.a") != std::string::npos || arg == "-Wl,--start-group";
    });
}

// The table separates the options that stop GCC before linking from those that only look like
// them: -M and -MM replace the compile, while -MD writes its dependencies beside it. So -MD with
// -o main.elf still links, and -MD with -c does not, because of the -c.
TEST(GccArgs, RuntimeLinkInputsOnlyWhenGccLinks) {
    struct {
        std::vector<std::string> user;
        bool links;
    } cases[] = {
        {{"-marm", "-mthumb-interwork", "-o", "main.elf", "main.o"}, true},
        {{"-O3", "main.c"}, true},
        {{"-MD", "-o", "main.elf", "main.c"}, true},
        {{"-c", "-O3", "-mthumb-interwork", "main.c"}, false},
        {{"-S", "main.c"}, false},
        {{"-E", "main.c"}, false},
        {{"-fsyntax-only", "main.c"}, false},
        {{"-M", "main.c"}, false},
        {{"-MM", "main.c"}, false},
        {{"-MD", "-c", "main.c"}, false},
        {{"-MMD", "-MF", "main.d", "-c", "main.c"}, false},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = gccargs("/kit", '/', c.user);
        std::string line;
        for (const std::string &arg : c.user) {
            line += arg + " ";
        }
        // The decision is checked twice, once as gcclinks() gives it and once as it shows in the
        // arguments gccargs() builds, so the two cannot drift apart.
        EXPECT_EQ(gcclinks(c.user), c.links) << line;
        EXPECT_EQ(anyruntime(args), c.links) << line;
        // The user's arguments come through whole and in order, after ours.
        ASSERT_GE(args.size(), c.user.size()) << line;
        // std::search wants the user's arguments as one unbroken run. An option slipped between -o
        // and its file name would fail here even with every argument still present.
        EXPECT_TRUE(std::search(args.begin(), args.end(), c.user.begin(), c.user.end()) !=
                    args.end())
            << line;
        // These are expected whether or not the command links, since they change how C is
        // compiled: the old meaning of inline, and no optimizing on the strength of aliasing, null
        // checks or loop bounds.
        for (const char *option :
             {"-std=gnu17", "-fgnu89-inline", "-fno-strict-aliasing",
              "-fno-delete-null-pointer-checks", "-fno-aggressive-loop-optimizations"}) {
            EXPECT_TRUE(has(args, option)) << line << option;
        }
    }
}

// The second run needs exactly one C source and one object file to replace. Two sources, assembly,
// a language forced with -x, standard input or output, and options that write further files or no
// object all leave the command to the single plain run. Without -o the object takes the source's
// base name in the current folder, so src/game.c gives game.o and not src/game.o.
TEST(OldCompile, SecondRunOnlyForAPlainCompileOfOneCFile) {
    struct {
        std::vector<std::string> user;
        bool rewritable;
        const char *object;
    } cases[] = {
        {{"-c", "-O3", "-mthumb-interwork", "main.c"}, true, "main.o"},
        {{"-c", "src/game.c", "-I", "inc", "-D", "X=1"}, true, "game.o"},
        {{"-c", "-o", "out/m.o", "main.c"}, true, "out/m.o"},
        {{"-MMD", "-MF", "main.d", "-c", "main.c"}, true, "main.o"},
        {{"-marm", "-o", "main.elf", "main.o"}, false, ""},
        {{"-O3", "main.c"}, false, ""},
        {{"-c", "a.c", "b.c"}, false, ""},
        {{"-c", "main.s"}, false, ""},
        {{"-c", "-x", "c", "main.txt"}, false, ""},
        {{"-c", "-o", "-", "main.c"}, false, ""},
        {{"-c", "-save-temps", "main.c"}, false, ""},
        {{"-c", "-fstack-usage", "main.c"}, false, ""},
        {{"-fsyntax-only", "-c", "main.c"}, false, ""},
        {{"-c", "-"}, false, ""},
    };
    for (const auto &c : cases) {
        std::string source, object;
        std::string line;
        for (const std::string &arg : c.user) {
            line += arg + " ";
        }
        // Fatal, because the object name below has a meaning only when the decision itself is
        // right. For refused commands the table's object is never compared.
        ASSERT_EQ(rewritablecompile(c.user, source, object), c.rewritable) << line;
        if (c.rewritable) {
            EXPECT_EQ(object, c.object) << line;
        }
    }
}

// An extra pass must not write the user's main.d or main.o, so -MMD, -MF with its operand, -c, -o
// with its operand and the source name are all taken out. What is left keeps its order, and the
// pass adds its own mode, files and -w, which keeps GCC from giving warnings in the pass.
TEST(OldCompile, PassesKeepTheOptionsAndDropDependencyOutput) {
    std::vector<std::string> user = {"-MMD", "-MF",    "main.d", "-c",     "-O3",  "-I",
                                     "inc",  "main.c", "-o",     "main.o", "-DX=1"};
    EXPECT_EQ(passarguments(user, "-E", "main.c", "main.o.qf-pass.i"),
              (std::vector<std::string>{"-O3", "-I", "inc", "-DX=1", "-E", "-w", "-o",
                                        "main.o.qf-pass.i", "main.c"}));
    // The input is already preprocessed, and -x cpp-output tells GCC so. It has to stand before
    // the file name, since -x acts only on the files that follow it.
    EXPECT_EQ(
        passarguments(user, "-c", "main.o.qf-pass.i", "main.o.qf-pass.o"),
        (std::vector<std::string>{"-O3", "-I", "inc", "-DX=1", "-c", "-w", "-o", "main.o.qf-pass.o",
                                  "-x", "cpp-output", "main.o.qf-pass.i"}));
    // A syntax check produces no file, so its arguments carry no -o at all.
    EXPECT_EQ(passarguments(user, "-fsyntax-only", "main.c.qf-proto.c", ""),
              (std::vector<std::string>{"-O3", "-I", "inc", "-DX=1", "-fsyntax-only", "-w",
                                        "main.c.qf-proto.c"}));
}

// The values sit on the edges of each range. At the top of internal work RAM, 0x03007FF8 is in and
// 0x03007FF7 is out. The same eight bytes count again at the end of the region's mirrors, where
// 0x03FFFFF8 is in and 0x03FFFFF7 is out. SRAM runs from 0x0E000000 to 0x0FFFFFFF.
TEST(OldSource, HardwareAddressesAreTheRegistersTheBiosWordsAndSram) {
    for (unsigned address :
         {0x04000000u, 0x04000006u, 0x040003FEu, 0x04FFF600u, 0x04FFFFFFu, 0x03007FF8u, 0x03007FFCu,
          0x03FFFFF8u, 0x03FFFFFFu, 0x0E000000u, 0x0E00FFFFu, 0x0FFFFFFFu}) {
        EXPECT_TRUE(hardwareaddress(address)) << std::hex << address;
    }
    // Palette, video memory and OAM (0x05000000 to 0x07000000) are refused on purpose: accesses
    // there stay plain, so GCC may still merge or widen them.
    for (unsigned address : {0x03FFFFFFu - 8, 0x03007FF7u, 0x03000000u, 0x02000000u, 0x05000000u,
                             0x06000000u, 0x07000000u, 0x08000000u, 0x0DFFFFFFu, 0x10000000u, 0u}) {
        EXPECT_FALSE(hardwareaddress(address)) << std::hex << address;
    }
}

// The qualifier goes directly before the last star, because it must apply to the object at the
// address and not to the pointer. For const u16 ** that object is itself a pointer, hence const
// u16 *volatile *. Constant expressions are worked out first: 0x4000000|(0xD4<<0) is 0x40000D4, a
// register, while a division by zero has no value and leaves the cast alone. With a variable
// offset the constant must come first, so i + 0x4000000 is not recognized.
TEST(OldSource, CastsOfHardwareAddressesBecomeVolatile) {
    struct {
        const char *before;
        const char *after;
    } cases[] = {
        // Through a macro's expansion, with an index, with an offset.
        {"while (*(unsigned short *)0x4000006 < 160);",
         "while (*(unsigned short volatile *)0x4000006 < 160)__asm__ __volatile__(\"\");"},
        {"x = ((u16 *)0x4000130)[i];", "x = ((u16 volatile *)0x4000130)[i];"},
        {"*(u32 *)(0x4000000 + 0x100) = 3;", "*(u32 volatile *)(0x4000000 + 0x100) = 3;"},
        {"*(u32*)((0x4000000)|(0xD4<<0)) = 1;", "*(u32 volatile *)((0x4000000)|(0xD4<<0)) = 1;"},
        {"*(unsigned long *)0x03007FFCul = h;", "*(unsigned long volatile *)0x03007FFCul = h;"},
        {"((u8 *)0x0E000000)[3] = v;", "((u8 volatile *)0x0E000000)[3] = v;"},
        {"*(const u16 **)0x4000000 = p;", "*(const u16 *volatile *)0x4000000 = p;"},
        // Left alone: already volatile, not hardware, not a constant, a
        // function pointer, a value that is no pointer.
        {"*(volatile u16 *)0x4000006 = 1;", nullptr},
        {"((u16 *)0x6000000)[i] = c;", nullptr},
        {"*(u32 *)0x2000000 = 1;", nullptr},
        // A constant base with an offset that is not a constant.
        {"*(u16 *)(0x4000000 + i) = 1;", "*(u16 volatile *)(0x4000000 + i) = 1;"},
        {"x = *(u8 *)(0x0E000000 + (n << 1));", "x = *(u8 volatile *)(0x0E000000 + (n << 1));"},
        {"*(u16 *)(0x6000000 + i) = 1;", nullptr},
        {"*(u16 *)(i + 0x4000000) = 1;", nullptr},
        {"*(u16 *)base = 1;", nullptr},
        {"*(u16*)0x4000006 = 1;", "*(u16 volatile *)0x4000006 = 1;"},
        {"((void (*)(void))0x4000000)();", nullptr},
        {"x = (u32)0x4000000;", nullptr},
        {"*(u16 *)(0x4000000 / 0) = 1;", nullptr},
        {"void f(u16 *);", nullptr},
    };
    // A null expectation means that the text must come back exactly as it went in.
    for (const auto &c : cases) {
        const std::string after = c.after != nullptr ? c.after : c.before;
        EXPECT_EQ(oldsource(c.before), after) << c.before;
    }
}

// SRAM sits on an 8-bit bus, so a structure copied by words or halfwords would be damaged, and
// volatile alone does not stop GCC from using wide accesses. The assignment becomes a call taking
// destination, source and size, in that order. The SRAM side loses its leading star to become an
// address, and the other side gets an &, which is why it must be an lvalue.
TEST(OldSource, WholeObjectsAssignedToOrFromSramAreCopiedByteWise) {
    // The declaration and the call share one block, so together they remain a single statement and
    // an if without braces still governs both. Declaring the function there means the old source
    // needs no header for it.
    const std::string copy =
        "{extern void *__qf_copy(void *, const void *, unsigned int); __qf_copy(";
    struct {
        const char *before;
        const char *after;  // after the declaration and the call's '(' when copied
    } copies[] = {
        {"*(struct save *)0x0E000000 = game;",
         "(void *)(struct save volatile *)0x0E000000 , &( game), sizeof(struct save ));}"},
        {"game = *(struct save *)0x0E000000;",
         "&(game ), (const void *) (struct save volatile *)0x0E000000, sizeof(struct save ));}"},
        // gba.h's SRAM macro, an offset, a field and an element as the other side.
        {"*(struct save *)((volatile unsigned char *)0x0E000000) = g;",
         "(void *)(struct save *)((volatile unsigned char *)0x0E000000) , &( g), sizeof(struct "
         "save ));}"},
        {"s.slot[i] = *(struct save *)(((volatile unsigned char *)0x0E000000) + 0x100);",
         "&(s.slot[i] ), (const void *) (struct save *)(((volatile unsigned char *)0x0E000000) + "
         "0x100), sizeof(struct save ));}"},
        {"*(save_t *)(0x0E000000 + 0x100) = p->saved;",
         "(void *)(save_t volatile *)(0x0E000000 + 0x100) , &( p->saved), sizeof(save_t ));}"},
        // In the body of an if, over two lines: the lines stay.
        {"if (ok) *(struct save *)0x0E000000 =\n game;",
         "(void *)(struct save volatile *)0x0E000000 , &(\n game), sizeof(struct save ));}"},
    };
    for (const auto &c : copies) {
        const std::string before = c.before;
        // The eight characters of "if (ok) " stay in front of the inserted block; in the other
        // cases the block replaces the statement from its first character.
        const std::size_t at = before.compare(0, 8, "if (ok) ") == 0 ? 8 : 0;
        const std::string after = before.substr(0, at) + copy + c.after;
        EXPECT_EQ(oldsource("{" + before + "}"), "{" + after + "}") << c.before;
    }
    // Not being copied does not mean being untouched: where the address is recognized as hardware,
    // the cast still becomes volatile. The u16 case shows why the base's type matters, as + 0x100
    // on a halfword pointer moves 0x200 bytes, while on a byte pointer it moves 0x100.
    struct {
        const char *before;
        const char *after;  // nullptr: unchanged
    } others[] = {
        // Left alone: not SRAM, not an lvalue on the other side, an offset
        // that is no constant or counts halfwords, a field, not a statement.
        {"*(struct save *)0x02000000 = game;", nullptr},
        {"*(struct save *)0x0E000000 = make();", "*(struct save volatile *)0x0E000000 = make();"},
        {"*(u32 *)0x0E000000 = 5;", "*(u32 volatile *)0x0E000000 = 5;"},
        {"*(struct save *)(0x0E000000 + i) = game;",
         "*(struct save volatile *)(0x0E000000 + i) = game;"},
        {"*(struct save *)((volatile u16 *)0x0E000000 + 0x100) = game;", nullptr},
        {"x = ((struct save *)0x0E000000)->score;",
         "x = ((struct save volatile *)0x0E000000)->score;"},
        {"f(*(struct save *)0x0E000000 = game);", "f(*(struct save volatile *)0x0E000000 = game);"},
        {"struct save g = *(struct save *)0x0E000000;",
         "struct save g = *(struct save volatile *)0x0E000000;"},
    };
    for (const auto &c : others) {
        const std::string after = c.after != nullptr ? c.after : c.before;
        EXPECT_EQ(oldsource(std::string("{") + c.before + "}"), "{" + after + "}") << c.before;
    }
}

// The cast alone would not help here, since later reads go through the variable and follow its
// declared type. So the declaration gets the qualifier too, before the star: in u16 volatile *
// const p the const still belongs to the pointer. Comma expressions such as x = y, *p = ...
// resemble a second declarator but declare nothing, so only their cast changes.
TEST(OldSource, PointersDefinedWithAHardwareAddressBecomeVolatile) {
    struct {
        const char *before;
        const char *after;
    } cases[] = {
        {"unsigned short *vcount = (unsigned short *)0x4000006;",
         "unsigned short volatile *vcount = (unsigned short volatile *)0x4000006;"},
        {"int x;\nint *KEYS = (int *)0x04000130;",
         "int x;\nint volatile *KEYS = (int volatile *)0x04000130;"},
        {"void f(void) { static u16 * const p = (u16 *)0x4000004; }",
         "void f(void) { static u16 volatile * const p = (u16 volatile *)0x4000004; }"},
        // Only the cast: a pointer assigned later, one already volatile.
        {"u16 *p; p = (u16 *)0x4000006;", "u16 *p; p = (u16 volatile *)0x4000006;"},
        {"volatile u16 *p = (u16 *)0x4000006;", "volatile u16 *p = (u16 volatile *)0x4000006;"},
        {"u16 *v = (u16 *)0x6000000;", nullptr},
        // Only the first declarator of a declaration: a qualifier of the
        // pointee cannot be given to a later one alone.
        {"u16 *a = (u16 *)0x4000004, *b = (u16 *)0x4000006;",
         "u16 volatile *a = (u16 volatile *)0x4000004, *b = (u16 volatile *)0x4000006;"},
        {"x = y, *p = (u16 *)0x4000006;", "x = y, *p = (u16 volatile *)0x4000006;"},
        {"return y, *p = (u16 *)0x4000006;", "return y, *p = (u16 volatile *)0x4000006;"},
    };
    for (const auto &c : cases) {
        const std::string after = c.after != nullptr ? c.after : c.before;
        EXPECT_EQ(oldsource(c.before), after) << c.before;
    }
}

// GCC may not drop a volatile asm, so a loop holding one keeps all its passes, though the asm adds
// no instruction. A lone semicolon simply receives it in front, while a single statement needs
// braces so that both stay inside the loop. A loop counts as work when a value it computes is read
// later in the same function: s++ followed by return s is left alone, but followed by return 0 it
// is a wait, even though the next function has an s of its own.
TEST(OldSource, LoopsThatOnlyWaitGetAnEmptyVolatileAsm) {
    const std::string wait = "__asm__ __volatile__(\"\")";
    struct {
        const char *before;
        std::string after;
    } cases[] = {
        {"for (i = 0; i < n; i++);", "for (i = 0; i < n; i++)" + wait + ";"},
        {"for (i = 0; i < n; i++) {}", "for (i = 0; i < n; i++) {" + wait + ";}"},
        {"for (x = 0; x < 30000; x++) c = c + 2;",
         "for (x = 0; x < 30000; x++) {" + wait + ";c = c + 2;}"},
        {"while (n--) { a += b * 2; c = (a & 3) ^ ~b; }",
         "while (n--) {" + wait + "; a += b * 2; c = (a & 3) ^ ~b; }"},
        {"do ; while (--n);", "do " + wait + "; while (--n);"},
        {"do { k++; } while (k < 9);", "do {" + wait + "; k++; } while (k < 9);"},
        {"for (;;) {}", "for (;;) {" + wait + ";}"},
        // Bodies that do something seen stay as they are.
        {"for (i = 0; i < n; i++) a[i] = 0;", ""},
        {"for (i = 0; i < n; i++) *p++ = 0;", ""},
        {"for (i = 0; i < n; i++) f(i);", ""},
        {"while (n--) s->x = n;", ""},
        {"while (n--) { if (x) break; }", ""},
        {"do { draw(); } while (1);", ""},
        {"for (i = 0; i < n; i++) for (j = 0; j < 9; j++) a[j] = i;", ""},
        // Values computed for later: the loop is work, not a wait.
        {"int f(int c) { for (b = 0; b < 8; b++) c = (c >> 1) ^ b; return c; }", ""},
        {"int f(int n) { int s = 0; while (n--) s++; return s; }", ""},
        {"int f(int n) { int s = 0; while (n--) s++; return 0; }\nint g(int s) { return s; }",
         "int f(int n) { int s = 0; while (n--) {" + wait +
             ";s++;} return 0; }\nint g(int s) { return s; }"},
    };
    for (const auto &c : cases) {
        const std::string after = c.after.empty() ? c.before : c.after;
        EXPECT_EQ(oldsource(c.before), after) << c.before;
    }
}

TEST(OldSource, LineMarkersStringsAndCommentsStayAndTheLinesKeepTheirNumbers) {
    const std::string text =
        "# 1 \"main.c\"\n"
        "char *s = \"for (;;);  (u16 *)0x4000000\";\n"
        "# 7 \"main.c\"\n"
        "int main(void) {\n"
        "  /* while (1); */ while (*(u16 *)0x4000006 != 160)\n"
        "    ;\n"
        "}\n";
    const std::string out = oldsource(text);
    // Equal counts of newlines mean that insertions never add or remove a line, so what GCC
    // reports for the rewritten text still points at the user's lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    // Found at position 0, so the beginning is unchanged: the markers stay, and the loop and cast
    // inside the string are not taken for code.
    EXPECT_EQ(out.find("# 1 \"main.c\"\nchar *s = \"for (;;);  (u16 *)0x4000000\";\n# 7"), 0u);
    // The semicolon is on the line after the condition, and the asm goes directly before it there,
    // leaving the line break where it was. The loop inside the comment gets nothing.
    EXPECT_NE(out.find("/* while (1); */ while (*(u16 volatile *)0x4000006 != 160)\n    "
                       "__asm__ __volatile__(\"\");\n}"),
              std::string::npos)
        << out;
    // Brackets that do not pair up: nothing is touched.
    EXPECT_EQ(oldsource("for (;;); ) *(u16 *)0x4000006 = 1;"),
              "for (;;); ) *(u16 *)0x4000006 = 1;");
}

TEST(OldSource, CallsBeforeDeclarationsGetTheDefinitionsPrototype) {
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
    // The three markers are not counted as source lines. The last one restarts the numbering at 1,
    // so the numbers expected below are those of the file as written.
    const std::string preprocessed =
        "# 0 \"main.c\"\n# 0 \"<built-in>\"\n# 1 \"main.c\"\n" + source;
    std::vector<latecall> calls = latecalls(preprocessed);
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "rotate");
    EXPECT_EQ(calls[0].prototype, "static boolean rotate(boolean piece);");
    EXPECT_EQ(calls[0].callline, 5);
    EXPECT_EQ(calls[0].definitionline, 9);
    EXPECT_EQ(calls[0].insertline, 4);
    EXPECT_EQ(calls[1].name, "later");
    EXPECT_EQ(calls[1].callline, 6);
    EXPECT_EQ(calls[1].insertline, 4);
    EXPECT_EQ(withprototypes(source, calls, "C:\\my games\\main.c"),
              "#line 1 \"C:\\\\my games\\\\main.c\"\n"
              "typedef unsigned char boolean;\n"
              "int helper(int x) { return x; }\n"
              "\n"
              "static boolean rotate(boolean piece);\n"
              "int later(int a, int b);\n"
              "#line 4 \"C:\\\\my games\\\\main.c\"\n" +
                  source.substr(source.find("int main")));
    // Declared first, or called only from a header: nothing to add.
    EXPECT_TRUE(latecalls("# 0 \"main.c\"\nchar f(char);\nint main(void) { return f(1); }\n"
                          "char f(char c) { return c; }\n")
                    .empty());
    // The marker puts the call in x.h, and only calls in main.c itself count, even though main.c
    // defines f further down.
    EXPECT_TRUE(latecalls("# 0 \"main.c\"\n# 1 \"x.h\"\nint g(void) { return f(1); }\n"
                          "# 2 \"main.c\"\nchar f(char c) { return c; }\n")
                    .empty());
}

}  // namespace
