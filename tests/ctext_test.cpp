// The compile step's reading of preprocessed C: tokens and their lines,
// constants, where statements and assignments end, which declaration each
// name means, and edits that nest, repeat and drop out.
#include "ctext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cscope.h"
#include "rewrite.h"

namespace {

// The index of the n-th token (from 0) whose text is `what`.
std::size_t find(const ctext &c, const std::string &what, int n = 0) {
    // The count drops only on a token whose text matches, because && skips n-- otherwise. With n =
    // 1 the first match lowers it to 0 and the second match is returned.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c.at(i) == what && n-- == 0) {
            return i;
        }
    }
    // A nonfatal failure: the test goes on and the caller receives notoken.
    ADD_FAILURE() << "no token " << what;
    return notoken;
}

TEST(CText, TokensCarryTheLinesAndFilesOfTheMarkers) {
    // A marker gives the number of the line after it, so the counting restarts at each one. The
    // two-line comment before the second marker must therefore not shift the lines of logo.h, and
    // the last marker returns to a file already seen.
    const std::string text =
        "# 1 \"main.c\"\n"
        "int a = 'x', b = sizeof \"s;t\"; /* c\n d */\n"
        "# 1 \"gfx\\\\logo.h\" 1\n"
        "u8\"x\" L'y' 0x1fULL 1.5e+3 a->b <<= ...\n"
        "# 4 \"main.c\" 2\n"
        "// z\n"
        "end\n";
    const ctext c = readc(text);
    ASSERT_TRUE(c.paired);
    // Index 0 is the empty name, and main.c appears once although two markers name it. The
    // backslashes stay doubled, as the marker spells them.
    EXPECT_EQ(c.files, (std::vector<std::string>{"", "main.c", "gfx\\\\logo.h"}));
    // The quotes belong to the token, and the semicolon inside them must not become a token of its
    // own.
    const std::size_t literal = find(c, "\"s;t\"");
    EXPECT_EQ(c.tokens[literal].what, kind::literal);
    EXPECT_EQ(c.tokens[literal].line, 1);
    const std::size_t prefixed = find(c, "u8\"x\"");
    EXPECT_EQ(c.tokens[prefixed].what, kind::literal);
    EXPECT_EQ(c.tokens[prefixed].file, 2);
    EXPECT_EQ(c.tokens[prefixed].line, 1);
    EXPECT_EQ(c.tokens[find(c, "L'y'")].what, kind::literal);
    EXPECT_EQ(c.tokens[find(c, "0x1fULL")].what, kind::number);
    // The sign after the exponent's e belongs to the number, so this is one token and not a sum.
    EXPECT_EQ(c.tokens[find(c, "1.5e+3")].what, kind::number);
    EXPECT_NE(find(c, "->"), notoken);
    EXPECT_NE(find(c, "<<="), notoken);
    EXPECT_NE(find(c, "..."), notoken);
    const std::size_t end = find(c, "end");
    EXPECT_EQ(c.tokens[end].file, 1);
    EXPECT_EQ(c.tokens[end].line, 5) << "after the marker's line 4 and a comment line";
    // The parenthesis is still open when the brace closes, which is enough to make paired false.
    EXPECT_FALSE(readc("int f(void) { return (1; }").paired);
}

TEST(CText, ConstantsAndKeywords) {
    struct {
        const char *text;
        bool constant;
        // Compared only where constant is true. Worked values: 0b101 * 010 is 5 * 8 = 40, with the
        // leading 0 meaning octal, and the last product is (2^40 - 1)^3, which modulo 2^64 leaves
        // 3 * 2^40 - 1 = 0x2FFFFFFFFFF.
        long long value;
    } cases[] = {
        {"0x4000000 + 6", true, 0x4000006},
        {"(0x04000000) | (1 << 2)", true, 0x4000004},
        {"0b101 * 010", true, 40},
        {"-1 + ~0", true, -2},
        {"0x0E000000UL", true, 0x0E000000},
        {"1 / 0", false, 0},
        {"x + 1", false, 0},
        {"1.5", false, 0},
        {"(1 < 2) && !0", true, 1},
        // Negative values shift and overflows wrap without the host's
        // undefined behaviour.
        {"-1 << 3", true, -8},
        {"-16 >> 2", true, -4},
        {"0xFFFFFFFFFF * 0xFFFFFFFFFF * 0xFFFFFFFFFF", true, 0x2FFFFFFFFFF},
    };
    for (const auto &t : cases) {
        const ctext c = readc(t.text);
        long long value = 0;
        // The range covers the whole text, so "x + 1" must fail although its last token alone is a
        // constant.
        EXPECT_EQ(constantvalue(c, 0, c.size(), value), t.constant) << t.text;
        if (t.constant) {
            EXPECT_EQ(value, t.value) << t.text;
        }
    }
    for (const char *word : {"_Alignas", "__attribute__", "__volatile__", "asm", "while", "_Bool",
                             "typeof", "volatile", "__typeof__", "_Generic"}) {
        EXPECT_TRUE(iskeyword(word)) << word;
    }
    // Near misses: the match is case-sensitive ("While"), and neither a leading underscore nor a
    // type-like name makes a keyword.
    for (const char *word : {"main", "u8", "_A", "__qf", "int8", "While"}) {
        EXPECT_FALSE(iskeyword(word)) << word;
    }
}

TEST(CText, WhereStatementsAndAssignmentsEnd) {
    // The semicolons count from 0: x++ and x-- have 0 and 1, the do's while 2, the for header 3
    // and 4, y 5, w 6 and the labelled statement 7. The lookups below depend on this numbering.
    const ctext c = readc(
        "do if (a) x++; else x--; while (--n); "
        "for (i = 0; i < 3; i++) if (b) { y; } else switch (z) { case 1: w; } "
        "label: case 2 + 3: q = r ? s : t, u; "
        "v = ({ int k = 1; k; }) + (w, 2)[0];");
    const std::size_t last = statementlast(c, find(c, "do"));
    EXPECT_TRUE(c.is(last, ";"));
    // The token before tells this semicolon from the one after x--, where a reader that stopped at
    // the end of the inner if/else would land.
    EXPECT_TRUE(c.is(last - 1, ")")) << "the do's own while ends it";
    EXPECT_TRUE(c.is(statementlast(c, find(c, "for")), "}"));
    // The if's block closes with a brace too, so the check above would also pass for a result that
    // ignored the else. The second brace settles it.
    EXPECT_EQ(statementlast(c, find(c, "for")), find(c, "}", 1)) << "the switch's";
    // Labels and case prefixes belong to the statement they precede, and the colon of r ? s : t is
    // not taken for another label.
    EXPECT_EQ(statementlast(c, find(c, "label")), find(c, ";", 7));
    // q = r ? s : t ends at the comma; v = ... at the ';' after the index.
    EXPECT_EQ(assignmentend(c, find(c, "=", 1) + 1), find(c, ","));
    EXPECT_EQ(assignmentend(c, find(c, "r")), find(c, ","));
    // Starts just after v's equals sign. The semicolons inside the statement expression and the
    // comma in (w, 2) are nested in brackets and must not end the assignment.
    EXPECT_EQ(assignmentend(c, find(c, "v") + 2), c.size() - 1);
}

TEST(CScope, NamesMeanTheirDeclarationByScope) {
    const std::string text =
        "typedef unsigned short u16;\n"
        "extern u16 *p;\n"
        "u16 *p = (u16 *)0x4000006;\n"
        "int n;\n"
        "struct s { int n; } s;\n"
        "enum { A, B = A + 1 };\n"
        "static int f(int n, u16 *q) { return n + *q; }\n"
        "int g(void) {\n"
        "    int k = n + sizeof(n) + B;\n"
        "    for (int n = 0; n < 2; n++) k += n;\n"
        "    { u16 n = 3; k += n; }\n"
        "    k += ({ int n = 4; n; }) + s.n;\n"
        "    goto done;\n"
        "done:\n"
        "    return k + n;\n"
        "}\n"
        "old(a, b) int a; char *b; { return a; }\n";
    const ctext c = readc(text);
    const cscope s = readscopes(c);
    // bind holds, for each token, an index into decls, or -1 when the name refers to no
    // declaration there, as with members and labels.
    auto declof = [&](std::size_t i) { return s.bind[i]; };
    // Both declarations of p are one.
    EXPECT_EQ(declof(find(c, "p")), declof(find(c, "p", 1)));
    EXPECT_TRUE(s.decls[static_cast<std::size_t>(declof(find(c, "p")))].pointer);
    // Only the second declaration has an initializer, so the entry shared by both must take it
    // over from there.
    EXPECT_NE(s.decls[static_cast<std::size_t>(declof(find(c, "p")))].init, notoken);
    // The n tokens by number: 0 global, 1 member, 2 and 3 in f, 4 and 5 in g's first line, 6 to 9
    // in the for, 10 and 11 in the block, 12 and 13 in the statement expression, 14 after s., 15
    // in the last return. An n added to the text shifts those after it.
    const int global = declof(find(c, "n", 0));
    EXPECT_TRUE(s.decls[static_cast<std::size_t>(global)].filescope);
    EXPECT_EQ(declof(find(c, "n", 1)), -1) << "a member";
    const int parameter = declof(find(c, "n", 2));
    EXPECT_TRUE(s.decls[static_cast<std::size_t>(parameter)].parameter);
    EXPECT_EQ(declof(find(c, "n", 3)), parameter) << "f's n is its parameter";
    EXPECT_EQ(declof(find(c, "n", 4)), global) << "g's first n";
    EXPECT_EQ(declof(find(c, "n", 5)), global);
    EXPECT_TRUE(s.unevaluated[find(c, "n", 5)]) << "inside sizeof";
    const int loop = declof(find(c, "n", 6));
    EXPECT_NE(loop, global);
    EXPECT_EQ(declof(find(c, "n", 9)), loop) << "the for's n in its body";
    EXPECT_EQ(declof(find(c, "n", 11)), declof(find(c, "n", 10))) << "the block's u16 n";
    EXPECT_NE(declof(find(c, "n", 11)), loop);
    EXPECT_EQ(declof(find(c, "n", 13)), declof(find(c, "n", 12))) << "the statement expression's";
    EXPECT_EQ(declof(find(c, "n", 14)), -1) << "s.n is a member";
    EXPECT_EQ(declof(find(c, "n", 15)), global) << "after every inner scope";
    EXPECT_EQ(declof(find(c, "done", 0)), -1) << "a label";
    EXPECT_EQ(s.decls[static_cast<std::size_t>(declof(find(c, "B", 1)))].what,
              declared::enumconstant);
    EXPECT_EQ(s.decls[static_cast<std::size_t>(declof(find(c, "u16", 1)))].what,
              declared::typedefname);
    EXPECT_EQ(s.definitions.size(), 3u);
    // Token 2 of a is the use in the body. The parameter's type stands between the parameter list
    // and the brace, so it must still land in the function's scope.
    const int oldstyle = declof(find(c, "a", 2));
    ASSERT_GE(oldstyle, 0);
    EXPECT_EQ(s.function(find(c, "a", 2)), declof(find(c, "old")));
    EXPECT_FALSE(s.decls[static_cast<std::size_t>(oldstyle)].filescope) << "old-style parameter";
    EXPECT_EQ(s.function(find(c, "k", 1)), declof(find(c, "g")));
    // A token outside function definitions has no enclosing function, which is reported as -1.
    EXPECT_EQ(s.function(find(c, "typedef")), -1);
}

TEST(CScope, DeclaratorsSayPointerArrayOrFunction) {
    const ctext c = readc("int *a, b[2], *c[3], (*d)[4], (*e)(void), f(void), (*g[5])(int), **h;");
    const cscope s = readscopes(c);
    struct {
        const char *name;
        // These describe the outermost layer of the type: (*d)[4] is a pointer and not an array,
        // while *c[3] is an array whose elements are pointers.
        bool pointer, array, elementpointer;
        declared what;
    } cases[] = {
        {"a", true, false, false, declared::object}, {"b", false, true, false, declared::object},
        {"c", false, true, true, declared::object},  {"d", true, false, false, declared::object},
        {"e", true, false, false, declared::object}, {"f", false, false, false, declared::function},
        {"g", false, true, true, declared::object},  {"h", true, false, false, declared::object},
    };
    for (const auto &t : cases) {
        const int d = s.bind[find(c, t.name)];
        // Stops the test before a -1 could be cast to a huge index into decls.
        ASSERT_GE(d, 0) << t.name;
        const declaration &decl = s.decls[static_cast<std::size_t>(d)];
        EXPECT_EQ(decl.pointer, t.pointer) << t.name;
        EXPECT_EQ(decl.array, t.array) << t.name;
        EXPECT_EQ(decl.elementpointer, t.elementpointer) << t.name;
        EXPECT_EQ(decl.what, t.what) << t.name;
    }
}

TEST(Rewrite, EditsNestRepeatOnOneLineAndDropOut) {
    const std::string source = "# 0 \"main.c\"\nx = f(a,\n b);\ny;\n";
    const ctext c = readc(source);
    rewrite r;
    r.c = &c;
    // The whole call wrapped, its argument list repeated; inside, `a`
    // replaced and something put before `b`.
    const std::size_t call = find(c, "f");
    // The range given to add includes its last token, while replace and original exclude their
    // end: the call's six tokens are call to call + 5 here and call to call + 6 below.
    const int outer = r.add(construct::sram, call, call + 5);
    r.replace(outer, call, call + 6,
              {literal("W("), original(call, call + 6), literal(" | "),
               original(call + 2, call + 5), literal(")")});
    const int inner = r.add(construct::access, call + 2, call + 2);
    r.replace(inner, call + 2, call + 3, {literal("A")});
    const int before = r.add(construct::delay, call + 4, call + 4);
    r.before(before, call + 4, "B");
    std::vector<bool> dropped;
    // The edits on a and b show in both copies of the argument list. The repeated copy has a space
    // for the line break, so y stays on its source line.
    EXPECT_EQ(render(r, dropped, ""), "# 0 \"main.c\"\nx = W(f(A,\n Bb) | A,  Bb);\ny;\n");
    dropped.assign(3, false);
    // The numbers that add returns index this vector. Dropping the outer construct leaves the
    // edits inside it in force, and the prelude goes in after the first marker.
    dropped[static_cast<std::size_t>(outer)] = true;
    EXPECT_EQ(render(r, dropped, "P\n"), "# 0 \"main.c\"\nP\nx = f(A,\n Bb);\ny;\n");
    // An edit that crosses another's boundary is dropped with its construct.
    const int crossing = r.add(construct::access, call + 4, call + 6);
    // This range starts at b, inside the wrapped call, and runs past its end to y, so it neither
    // contains the outer edit nor lies within it.
    r.replace(crossing, call + 4, call + 8, {literal("C")});
    dropped.assign(4, false);
    EXPECT_EQ(render(r, dropped, ""), "# 0 \"main.c\"\nx = W(f(A,\n Bb) | A,  Bb);\ny;\n");
    // render also writes to the vector: it sets the flag of the construct it had to leave out, and
    // the text is the same as before that construct was added.
    EXPECT_TRUE(dropped[static_cast<std::size_t>(crossing)]);
}

}  // namespace
