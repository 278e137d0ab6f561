/*
 * Turns C source text, plain or preprocessed, into tokens and answers small syntax questions about
 * them. One pass over the characters records each token with its byte range, kind, line and file,
 * following line markers; a second pass pairs the brackets. The helpers after it work on token
 * indices: they find where a statement or an assignment expression ends, or compute an integer
 * constant expression. Those that jump from a bracket to its partner use the match table without
 * testing it, so they need a text whose brackets paired.
 */
#include "ctext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The cast matters because isalnum is undefined for negative values other than EOF, and char may
// be signed. Digits pass too, so readc tests for a number before it tests for a word.
bool wordchar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The punctuators longer than one character, longest first.
constexpr std::string_view punctuators[] = {"<<=", ">>=", "...", "->", "++", "--", "<<", ">>",
                                            "<=",  ">=",  "==",  "!=", "&&", "||", "+=", "-=",
                                            "*=",  "/=",  "%=",  "&=", "^=", "|=", "##"};

// A line marker (`# 12 "main.c" 2` or `#line 12 "main.c"`): the line that
// follows it and its file.
bool linemarker(std::string_view directive, long &line, std::string &file) {
    std::size_t i = directive.find_first_not_of(" \t", 1);
    if (i != std::string_view::npos && directive.compare(i, 4, "line") == 0) {
        i = directive.find_first_not_of(" \t", i + 4);
    }
    if (i == std::string_view::npos || !digit(directive[i])) {
        return false;
    }
    // strtol needs a terminated string, which a view does not promise, hence the copy. It stops at
    // the first character that is no digit; the copy holds at most 12 characters.
    line = std::strtol(std::string(directive.substr(i, 12)).c_str(), nullptr, 10);
    const std::size_t open = directive.find('"', i);
    if (open == std::string_view::npos) {
        // A marker without a name changes the line only; file keeps what the caller put there.
        return true;
    }
    // The name as the marker writes it, escapes and all.
    std::size_t close = open + 1;
    // A backslash takes the next character with it, so `\"` does not close the name. The step of
    // two can pass the end of the directive, which is why close is capped below.
    while (close < directive.size() && directive[close] != '"') {
        close += directive[close] == '\\' ? 2 : 1;
    }
    file = std::string(directive.substr(open + 1, std::min(close, directive.size()) - open - 1));
    return true;
}

}  // namespace

// A word token that is no keyword, so statementlast can tell a label `done:` from `default:`.
bool ctext::name(std::size_t i) const { return word(i) && !iskeyword(at(i)); }

ctext readc(std::string_view s) {
    ctext c;
    c.text = s;
    // Index 0 stands for the text before the first marker that names a file, so every token has a
    // valid file index.
    c.files = {""};
    // A guess of one token per four bytes, to save reallocations; the vector still grows if there
    // are more.
    c.tokens.reserve(s.size() / 4);
    long line = 1;
    int file = 0;
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool linestart = true;
    while (i < n) {
        const char ch = s[i];
        if (ch == '\n') {
            linestart = true;
            ++line;
            ++i;
            continue;
        }
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
            ++i;
            continue;
        }
        // A '#' counts as a directive only as the first thing on its line, blanks aside; elsewhere
        // it becomes a punctuator. Directives leave no tokens, and only line markers have an
        // effect.
        if (ch == '#' && linestart) {
            const std::size_t start = i;
            // Stops on the newline, not after it, so that the main loop counts it and sets
            // linestart again. A newline after a backslash does not end the directive.
            while (i < n && s[i] != '\n') {
                i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            }
            long marked = 0;
            // Starts as the current file, so a marker that gives only a line number stays in it.
            std::string named = c.files[static_cast<std::size_t>(file)];
            if (linemarker(s.substr(start, i - start), marked, named)) {
                line = marked - 1;  // the newline that ends the marker counts
                auto known = std::find(c.files.begin(), c.files.end(), named);
                // If the name is new, this is the size of the list, the index that push_back then
                // gives it. It must be computed first, since push_back may invalidate the
                // iterator.
                file = static_cast<int>(known - c.files.begin());
                if (known == c.files.end()) {
                    c.files.push_back(named);
                }
            }
            continue;
        }
        linestart = false;
        if (ch == '/' && i + 1 < n && s[i + 1] == '*') {
            const std::size_t close = s.find("*/", i + 2);
            // A comment gives no token, but its newlines must count or later tokens would get
            // lines too low. An unclosed comment runs to the end of the text: close is then npos,
            // and the minimum keeps the loop inside it.
            for (std::size_t j = i; j < std::min(close, n); ++j) {
                line += s[j] == '\n' ? 1 : 0;
            }
            i = close == std::string_view::npos ? n : close + 2;
            continue;
        }
        if (ch == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') {
                ++i;
            }
            continue;
        }
        const std::size_t begin = i;
        kind what = kind::punct;
        // A '.' starts a number only if a digit follows: `.5` is one number, while `s.x` has a '.'
        // punctuator.
        if (digit(ch) || (ch == '.' && i + 1 < n && digit(s[i + 1]))) {
            what = kind::number;
            ++i;
            while (i < n) {
                const char d = s[i];
                const char before = s[i - 1];
                // A sign belongs to the number only right after an exponent letter: `1e+5` is one
                // token, `1+5` is three. As in C's preprocessing numbers, the letter is not
                // checked against the base, so `0xE+1` is one token too.
                if ((d == '+' || d == '-') &&
                    (before == 'e' || before == 'E' || before == 'p' || before == 'P')) {
                    ++i;
                } else if (wordchar(d) || d == '.' || d == '\'') {
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            bool literal = ch == '"' || ch == '\'';
            if (!literal && wordchar(ch)) {
                while (i < n && wordchar(s[i])) {
                    ++i;
                }
                const std::string_view word = s.substr(begin, i - begin);
                // An encoding prefix directly before a quote joins the literal, so `L"ab"` is one
                // literal token and not a word and a literal. At this point i is on the quote, as
                // it is for a literal without prefix, and the code below handles both.
                literal = i < n && (s[i] == '"' || s[i] == '\'') &&
                          (word == "L" || word == "u" || word == "U" || word == "u8");
                what = kind::word;
            }
            if (literal) {
                what = kind::literal;
                const char quote = s[i];
                ++i;
                // An escape takes two characters, so `"a\"b"` does not end at its inner quote.
                while (i < n && s[i] != quote && s[i] != '\n') {
                    i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
                }
                i = std::min(n, i + 1);
            } else if (what == kind::punct) {
                std::size_t length = 1;
                // The first match wins, so the order of the table decides: with `<<` before `<<=`,
                // the text `a <<= b` would split into `<<` and `=`. What matches no entry is a
                // punctuator of one character.
                for (const std::string_view p : punctuators) {
                    if (p[0] == ch && s.compare(i, p.size(), p) == 0) {
                        length = p.size();
                        break;
                    }
                }
                i += length;
            }
        }
        c.tokens.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(i),
                            static_cast<std::int32_t>(line), static_cast<std::int32_t>(file),
                            what});
    }

    // Every bracket with its partner.
    c.match.assign(c.tokens.size(), notoken);
    // The indices of the brackets still open, innermost last. A closing bracket must fit the last
    // one: `([)]` fails at the ')' because '[' is on top.
    std::vector<std::size_t> open;
    c.paired = true;
    for (std::size_t t = 0; t < c.tokens.size() && c.paired; ++t) {
        // Brackets are punctuators of one character. The test of the kind keeps literals and words
        // out.
        if (c.tokens[t].what != kind::punct || c.tokens[t].end - c.tokens[t].begin != 1) {
            continue;
        }
        const char p = s[c.tokens[t].begin];
        if (p == '(' || p == '[' || p == '{') {
            open.push_back(t);
        } else if (p == ')' || p == ']' || p == '}') {
            const char want = p == ')' ? '(' : p == ']' ? '[' : '{';
            if (open.empty() || s[c.tokens[open.back()].begin] != want) {
                // Pairing stops at the first misfit. Pairs found before it stay in match and the
                // other entries stay notoken, so match is complete only if paired is true.
                c.paired = false;
                break;
            }
            c.match[t] = open.back();
            c.match[open.back()] = t;
            open.pop_back();
        }
    }
    // Brackets left open at the end also count as unpaired.
    c.paired = c.paired && open.empty();
    return c;
}

bool iskeyword(std::string_view word) {
    // Must stay in byte order, where capitals come before '_' and '_' before small letters:
    // `_Thread_local`, `__alignof__`, `asm`. An entry out of order can make the search miss it or
    // others.
    static const char *const keywords[] = {"_Alignas",
                                           "_Alignof",
                                           "_Atomic",
                                           "_Bool",
                                           "_Complex",
                                           "_Generic",
                                           "_Noreturn",
                                           "_Static_assert",
                                           "_Thread_local",
                                           "__alignof__",
                                           "__asm",
                                           "__asm__",
                                           "__attribute__",
                                           "__auto_type",
                                           "__builtin_va_arg",
                                           "__extension__",
                                           "__inline",
                                           "__inline__",
                                           "__int128",
                                           "__label__",
                                           "__restrict",
                                           "__restrict__",
                                           "__signed__",
                                           "__typeof",
                                           "__typeof__",
                                           "__volatile__",
                                           "asm",
                                           "auto",
                                           "break",
                                           "case",
                                           "char",
                                           "const",
                                           "continue",
                                           "default",
                                           "do",
                                           "double",
                                           "else",
                                           "enum",
                                           "extern",
                                           "float",
                                           "for",
                                           "goto",
                                           "if",
                                           "inline",
                                           "int",
                                           "long",
                                           "register",
                                           "restrict",
                                           "return",
                                           "short",
                                           "signed",
                                           "sizeof",
                                           "static",
                                           "struct",
                                           "switch",
                                           "typedef",
                                           "typeof",
                                           "union",
                                           "unsigned",
                                           "void",
                                           "volatile",
                                           "while"};
    // The table is sorted: a binary search.
    std::size_t low = 0;
    std::size_t high = sizeof keywords / sizeof keywords[0];
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const int order = word.compare(keywords[mid]);
        if (order == 0) {
            return true;
        }
        if (order < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return false;
}

// Reads the suffix from the end, then the prefix for the base, then the digits. For `0x10UL` that
// gives longs 1, isunsigned true, base 16 and value 16. A false result means no integer constant
// or one beyond 64 bits; value is then not to be used.
bool integerconstant(std::string_view text, std::uint64_t &value, unsigned &base, int &longs,
                     bool &isunsigned) {
    std::size_t end = text.size();
    longs = 0;
    isunsigned = false;
    // Neither u nor l is a hexadecimal digit, so this cannot eat part of the number.
    for (; end > 0; --end) {
        const char ch = text[end - 1];
        if (ch == 'u' || ch == 'U') {
            isunsigned = true;
        } else if (ch == 'l' || ch == 'L') {
            ++longs;
        } else {
            break;
        }
    }
    const std::string_view digits = text.substr(0, end);
    base = 10;
    std::size_t start = 0;
    // The size tests ask for a digit after the prefix. A bare `0x` falls through to octal and
    // fails at the 'x', and a lone `0` stays decimal.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        start = 2;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) {
        base = 2;
        start = 2;
    } else if (digits.size() > 1 && digits[0] == '0') {
        base = 8;
        start = 1;
    }
    if (start >= digits.size()) {
        return false;
    }
    value = 0;
    const std::uint64_t most = ~std::uint64_t{0};
    const std::uint64_t limit = most / base;  // the largest value that a digit can follow
    for (std::size_t k = start; k < digits.size(); ++k) {
        const char ch = digits[k];
        if (ch == '\'') {
            continue;
        }
        // Other characters become 99, above any base, so `1.5` fails at the '.', and `1e5` fails
        // at the 'e', which is 14 in base 10.
        const unsigned d = digit(ch)                ? static_cast<unsigned>(ch - '0')
                           : ch >= 'a' && ch <= 'f' ? static_cast<unsigned>(ch - 'a' + 10)
                           : ch >= 'A' && ch <= 'F' ? static_cast<unsigned>(ch - 'A' + 10)
                                                    : 99;
        // Tested before the arithmetic, as unsigned overflow would wrap unseen. The first limit
        // test keeps value * base within 64 bits, the next leaves room for d: 18446744073709551615
        // passes, and with a last digit of 6 it fails, as 6 exceeds the room of 5.
        if (d >= base || value > limit || value * base > most - d) {
            return false;
        }
        value = value * base + d;
    }
    return true;
}

// Accepts a constant only while the value without its last digit fits 40 bits: in base 16
// `0xFFFFFFFFFFF`, 44 bits, passes and `0x100000000000` fails. So the cast to a signed type below
// cannot turn negative.
bool numbervalue(std::string_view text, long long &value) {
    std::uint64_t bits = 0;
    unsigned base = 10;
    int longs = 0;
    bool isunsigned = false;
    // Up to 40 bits before the last digit: more than any address needs.
    if (!integerconstant(text, bits, base, longs, isunsigned) || bits / base > 0xFFFFFFFFFFull) {
        return false;
    }
    value = static_cast<long long>(bits);
    return true;
}

namespace {

// Copies the bits, so -1 becomes the largest 64-bit value. With wrapped it lets the evaluator add,
// multiply and negate in unsigned arithmetic, where overflow is defined.
std::uint64_t unsignedof(long long v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

long long wrapped(std::uint64_t u) {
    long long v = 0;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// A precedence-climbing evaluator over the tokens from pos up to end. Errors clear ok, which is
// not set again; the numbers returned after that mean nothing, and the callers unwind.
struct evaluator {
    const ctext &c;
    std::size_t pos;
    std::size_t end;
    bool ok = true;
    int depth = 0;  // of nested operands: a bound on the stack

    bool next(std::string_view p) {
        if (pos < end && c.tokens[pos].what == kind::punct && c.at(pos) == p) {
            ++pos;
            return true;
        }
        return false;
    }
    // Reads one operand with its signs and parentheses. The unary operators call primary and not
    // binary, so they bind tighter than any binary operator: `-1 + 2` is 1, not -3.
    long long primary() {
        if (pos >= end || ++depth > 256) {
            ok = false;
            return 0;
        }
        // Its destructor undoes the count on each return below, so depth measures nesting and not
        // the number of operands in a long expression.
        struct leave {
            int &depth;
            ~leave() { --depth; }
        } left{depth};
        if (next("(")) {
            const long long v = binary(0);
            ok = ok && next(")");
            return v;
        }
        if (next("-")) {
            return wrapped(0 - unsignedof(primary()));
        }
        if (next("+")) {
            return primary();
        }
        if (next("~")) {
            return ~primary();
        }
        if (next("!")) {
            return !primary();
        }
        long long v = 0;
        ok = ok && c.number(pos) && numbervalue(c.at(pos), v);
        ++pos;
        return v;
    }
    // Takes operators that bind tighter than minimum. The right operand is read with the
    // operator's own level, so an equal one ends it and groups to the left: `10 - 4 - 3` gives 6,
    // then 3. In `1 + 2 * 3` the '*' is level 10 against 9 for '+', so the right operand becomes 6
    // and the result 7.
    long long binary(int minimum) {
        long long left = primary();
        while (ok && pos < end && c.tokens[pos].what == kind::punct) {
            const std::string_view op = c.at(pos);
            const int level = binaryprecedence(op);
            if (level == 0 || level <= minimum) {
                break;
            }
            ++pos;
            const long long right = binary(level);
            // Checked before computing: division by zero and shifts by a negative count or by 64
            // and more are undefined in C++. Counts above 40 are refused as well.
            if (((op == "/" || op == "%") && right == 0) ||
                ((op == "<<" || op == ">>") && (right < 0 || right > 40))) {
                ok = false;
            }
            if (!ok) {
                break;
            }
            // In the host's 64 bits, wrapping, with no undefined behaviour:
            // shifts and overflows on the unsigned bits.
            const std::uint64_t x = unsignedof(left);
            const std::uint64_t y = unsignedof(right);
            // The lowest 64-bit value divided by -1 overflows, which is undefined for '%' too.
            // Negating the unsigned bits wraps instead, and the remainder by -1 is 0.
            if ((op == "/" || op == "%") && right == -1) {
                left = op == "/" ? wrapped(0 - x) : 0;
                continue;
            }
            // A right shift of a negative value fills with sign bits through two complements: for
            // `-8 >> 1`, ~x is 7, shifted 3, and its complement is -4.
            left = op == "||"   ? (left || right)
                   : op == "&&" ? (left && right)
                   : op == "|"  ? wrapped(x | y)
                   : op == "^"  ? wrapped(x ^ y)
                   : op == "&"  ? wrapped(x & y)
                   : op == "==" ? (left == right)
                   : op == "!=" ? (left != right)
                   : op == "<"  ? (left < right)
                   : op == ">"  ? (left > right)
                   : op == "<=" ? (left <= right)
                   : op == ">=" ? (left >= right)
                   : op == "<<" ? wrapped(x << right)
                   : op == ">>" ? (left < 0 ? wrapped(~(~x >> right)) : wrapped(x >> right))
                   : op == "+"  ? wrapped(x + y)
                   : op == "-"  ? wrapped(x - y)
                   : op == "*"  ? wrapped(x * y)
                   : op == "/"  ? (left / right)
                                : (left % right);
        }
        return left;
    }
};

}  // namespace

// True only if the whole range was used up: `2 3` stops after the 2 and fails, as does `1 ? 2 :
// 3`, since '?' is no binary operator here. value is written on failure too, except when the range
// itself is refused.
bool constantvalue(const ctext &c, std::size_t begin, std::size_t end, long long &value) {
    if (begin >= end || end > c.size()) {
        return false;
    }
    evaluator e{c, begin, end};
    value = e.binary(0);
    return e.ok && e.pos == end;
}

// Returns the index of the statement's last token, its ';' or '}', or notoken if it cannot follow
// the statement. Bodies are found by recursion; the loop itself repeats only to step over labels.
// It needs paired brackets.
std::size_t statementlast(const ctext &c, std::size_t i) {
    // Bounded by the depth of nested statements, not by the file's size.
    for (int depth = 0; depth < 1000 && i < c.size(); ++depth) {
        const std::string_view w = c.at(i);
        if (w == "{") {
            return c.match[i];
        }
        if (w == "if" || w == "while" || w == "for" || w == "switch") {
            if (!c.is(i + 1, "(")) {
                return notoken;
            }
            const std::size_t body = c.match[i + 1] + 1;
            const std::size_t last = statementlast(c, body);
            // An else goes to the nearest if, because the inner call sees it first: in `if (a) if
            // (b) x; else y;` the inner if takes it, and both end at the last ';'.
            if (w == "if" && last != notoken && c.is(last + 1, "else")) {
                return statementlast(c, last + 2);
            }
            return last;
        }
        if (w == "do") {
            const std::size_t last = statementlast(c, i + 1);
            if (last == notoken || !c.is(last + 1, "while") || !c.is(last + 2, "(") ||
                !c.is(c.match[last + 2] + 1, ";")) {
                return notoken;
            }
            // The ';' after the condition belongs to the do statement.
            return c.match[last + 2] + 1;
        }
        // A label, `case X:` or `default:` before the statement.
        if ((c.name(i) && c.is(i + 1, ":")) || w == "default") {
            i += 2;
            continue;
        }
        if (w == "case") {
            std::size_t j = i + 1;
            while (j < c.size() && !c.is(j, ":")) {
                // Jumps over brackets, so a ':' inside them does not end the label.
                if (c.is(j, "(") || c.is(j, "[")) {
                    j = c.match[j];
                }
                if (c.is(j, ";") || c.is(j, "{") || c.is(j, "}")) {
                    return notoken;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        // An expression, a declaration or a jump, up to its ';'.
        for (std::size_t j = i; j < c.size(); ++j) {
            if (c.is(j, ";")) {
                return j;
            }
            if (c.is(j, "}")) {
                return notoken;
            }
            // Jumps to the partner, so a ';' inside a statement expression or a struct body does
            // not end the statement.
            if (c.is(j, "(") || c.is(j, "[") || c.is(j, "{")) {
                j = c.match[j];
            }
        }
        return notoken;
    }
    return notoken;
}

// Returns the index of the token that ends the expression, not the last one in it, or the token
// count if none does. From `b` in `f(a, b + (c, d))` the inner parentheses are jumped over and the
// result is the final ')'.
std::size_t assignmentend(const ctext &c, std::size_t i) {
    int questions = 0;
    for (std::size_t j = i; j < c.size(); ++j) {
        const std::string_view t = c.at(j);
        if (c.tokens[j].what != kind::punct) {
            continue;
        }
        if (t == "(" || t == "[" || t == "{") {
            j = c.match[j];
        } else if (t == ")" || t == "]" || t == "}" || t == "," || t == ";") {
            return j;
        } else if (t == "?") {
            ++questions;
        } else if (t == ":") {
            // A ':' that answers an earlier '?' is part of the expression; one without it, as
            // after a case value, ends it.
            if (questions == 0) {
                return j;
            }
            --questions;
        }
    }
    return c.size();
}

// Levels run from 1 for `||` to 10 for `*`, and 0 means no binary operator that the evaluator
// knows, such as '=' or ','. The evaluator starts with minimum 0, so level 0 must stay reserved
// for that.
int binaryprecedence(std::string_view op) {
    static const char *const levels[][4] = {{"||"},
                                            {"&&"},
                                            {"|"},
                                            {"^"},
                                            {"&"},
                                            {"==", "!="},
                                            {"<", ">", "<=", ">="},
                                            {"<<", ">>"},
                                            {"+", "-"},
                                            {"*", "/", "%"}};
    // The bound is the number of rows and must change with them. Short rows are filled with null
    // pointers, which must be skipped because comparing a string_view with one is undefined.
    for (int level = 0; level < 10; ++level) {
        for (const char *o : levels[level]) {
            if (o != nullptr && op == o) {
                return level + 1;
            }
        }
    }
    return 0;
}
