#include "oldsource.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

enum class kind { word, number, literal, punct };

struct token {
    kind what;
    std::size_t begin;
    std::size_t end;
    long line = 0;  // the line in the file the line markers name
    int file = 0;   // that file: an index into the tokenizer's names
};

bool wordchar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

const char *const punctuators[] = {"<<=", ">>=", "...", "->", "++", "--", "<<", ">>",
                                   "<=",  ">=",  "==",  "!=", "&&", "||", "+=", "-=",
                                   "*=",  "/=",  "%=",  "&=", "^=", "|=", "##"};

// A line marker (`# 12 "main.c" 2` or `#line 12 "main.c"`): the line that
// follows it and its file.
bool linemarker(const std::string &directive, long &line, std::string &file) {
    std::size_t i = directive.find_first_not_of(" \t", 1);
    if (i != std::string::npos && directive.compare(i, 4, "line") == 0) {
        i = directive.find_first_not_of(" \t", i + 4);
    }
    if (i == std::string::npos || std::isdigit(static_cast<unsigned char>(directive[i])) == 0) {
        return false;
    }
    line = std::strtol(directive.c_str() + i, nullptr, 10);
    const std::size_t open = directive.find('"', i);
    const std::size_t close = open == std::string::npos ? open : directive.find('"', open + 1);
    if (close != std::string::npos) {
        file = directive.substr(open + 1, close - open - 1);
    }
    return true;
}

// The tokens of preprocessed C. Directives (the line markers, #pragma) and
// comments are left out: they neither start nor end a construct here. Each
// token gets the line and file that the line markers give it; `files`
// receives the files' names as they are written in the markers.
std::vector<token> tokenize(const std::string &s, std::vector<std::string> *files = nullptr) {
    std::vector<token> tokens;
    std::vector<std::string> names = {""};
    long line = 1;
    int file = 0;
    const std::size_t n = s.size();
    std::size_t i = 0;
    bool linestart = true;
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            linestart = true;
            ++line;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '#' && linestart) {
            const std::size_t start = i;
            while (i < n && s[i] != '\n') {
                i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            }
            long marked = 0;
            std::string name = names[static_cast<std::size_t>(file)];
            if (linemarker(s.substr(start, i - start), marked, name)) {
                line = marked - 1;  // the newline that ends the marker counts
                auto known = std::find(names.begin(), names.end(), name);
                file = static_cast<int>(known - names.begin());
                if (known == names.end()) {
                    names.push_back(name);
                }
            }
            continue;
        }
        linestart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            std::size_t close = s.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') {
                ++i;
            }
            continue;
        }
        const std::size_t begin = i;
        if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])) != 0)) {
            ++i;
            while (i < n) {
                const char d = s[i];
                const char before = s[i - 1];
                if ((d == '+' || d == '-') &&
                    (before == 'e' || before == 'E' || before == 'p' || before == 'P')) {
                    ++i;
                } else if (wordchar(d) || d == '.' || d == '\'') {
                    ++i;
                } else {
                    break;
                }
            }
            tokens.push_back({kind::number, begin, i, line, file});
            continue;
        }
        bool literal = c == '"' || c == '\'';
        if (wordchar(c)) {
            while (i < n && wordchar(s[i])) {
                ++i;
            }
            const std::string word = s.substr(begin, i - begin);
            if (i < n && (s[i] == '"' || s[i] == '\'') &&
                (word == "L" || word == "u" || word == "U" || word == "u8")) {
                literal = true;
            } else {
                tokens.push_back({kind::word, begin, i, line, file});
                continue;
            }
        }
        if (literal) {
            const char quote = s[i];
            ++i;
            while (i < n && s[i] != quote && s[i] != '\n') {
                i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            }
            i = std::min(n, i + 1);
            tokens.push_back({kind::literal, begin, i, line, file});
            continue;
        }
        std::size_t length = 1;
        for (const char *p : punctuators) {
            const std::size_t size = std::strlen(p);
            if (s.compare(i, size, p) == 0) {
                length = size;
                break;
            }
        }
        i += length;
        tokens.push_back({kind::punct, begin, i, line, file});
    }
    if (files != nullptr) {
        *files = names;
    }
    return tokens;
}

const char *const keywords[] = {"auto",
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
                                "union",
                                "unsigned",
                                "void",
                                "volatile",
                                "while",
                                "_Bool",
                                "_Complex",
                                "_Alignas",
                                "_Alignof",
                                "_Atomic",
                                "_Generic",
                                "_Noreturn",
                                "_Static_assert",
                                "_Thread_local",
                                "asm",
                                "__asm",
                                "__asm__",
                                "__volatile__",
                                "__attribute__",
                                "__inline",
                                "__inline__",
                                "__restrict",
                                "__restrict__",
                                "__typeof__",
                                "typeof",
                                "__extension__",
                                "__label__",
                                "__builtin_va_arg"};

bool iskeyword(const std::string &word) {
    for (const char *keyword : keywords) {
        if (word == keyword) {
            return true;
        }
    }
    return false;
}

struct source {
    const std::string &text;
    std::vector<token> tokens;
    std::vector<std::size_t> match;  // the partner of each bracket, or npos
    std::vector<std::pair<std::size_t, std::string>> inserts;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;  // text ranges left out

    std::string at(std::size_t i) const {
        return i < tokens.size() ? text.substr(tokens[i].begin, tokens[i].end - tokens[i].begin)
                                 : std::string();
    }
    bool is(std::size_t i, const char *what) const { return i < tokens.size() && at(i) == what; }
    bool word(std::size_t i) const { return i < tokens.size() && tokens[i].what == kind::word; }
    // Text inserted before token i, kept apart from a word just before it.
    void before(std::size_t i, const std::string &what) {
        const std::size_t at = tokens[i].begin;
        const bool glued = at > 0 && wordchar(text[at - 1]) && wordchar(what[0]);
        inserts.emplace_back(at, glued ? " " + what : what);
    }
    void after(std::size_t i, const std::string &what) {
        inserts.emplace_back(tokens[i].end, what);
    }
    // Token i left out, with text in its place.
    void replace(std::size_t i, const std::string &what) {
        inserts.emplace_back(tokens[i].begin, what);
        cuts.emplace_back(tokens[i].begin, tokens[i].end);
    }
};

const std::size_t none = static_cast<std::size_t>(-1);

// Pairs every bracket with its partner; false when they do not pair up.
bool pairbrackets(source &src) {
    src.match.assign(src.tokens.size(), none);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < src.tokens.size(); ++i) {
        if (src.tokens[i].what != kind::punct) {
            continue;
        }
        const std::string p = src.at(i);
        if (p == "(" || p == "[" || p == "{") {
            open.push_back(i);
        } else if (p == ")" || p == "]" || p == "}") {
            if (open.empty()) {
                return false;
            }
            const std::string o = src.at(open.back());
            if ((p == ")" && o != "(") || (p == "]" && o != "[") || (p == "}" && o != "{")) {
                return false;
            }
            src.match[i] = open.back();
            src.match[open.back()] = i;
            open.pop_back();
        }
    }
    return open.empty();
}

// ---- Integer constant expressions of literals, as macros expand them.

bool numbervalue(const std::string &text, long long &value) {
    std::size_t end = text.size();
    while (end > 0 && std::strchr("uUlL", text[end - 1]) != nullptr) {
        --end;
    }
    std::string digits = text.substr(0, end);
    int base = 10;
    std::size_t start = 0;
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
    unsigned long long result = 0;
    for (std::size_t i = start; i < digits.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(digits[i])));
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (digit >= base || result > 0xFFFFFFFFFFull) {
            return false;
        }
        result = result * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    value = static_cast<long long>(result);
    return true;
}

struct evaluator {
    const source &src;
    std::size_t pos;
    std::size_t end;
    bool ok = true;

    bool next(const char *p) {
        if (pos < end && src.tokens[pos].what == kind::punct && src.at(pos) == p) {
            ++pos;
            return true;
        }
        return false;
    }
    long long primary() {
        if (pos >= end) {
            ok = false;
            return 0;
        }
        if (next("(")) {
            long long v = binary(0);
            if (!next(")")) {
                ok = false;
            }
            return v;
        }
        if (next("-")) {
            return -primary();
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
        if (src.tokens[pos].what != kind::number || !numbervalue(src.at(pos), v)) {
            ok = false;
        }
        ++pos;
        return v;
    }
    static int precedence(const std::string &op) {
        static const char *const levels[][5] = {{"||"},
                                                {"&&"},
                                                {"|"},
                                                {"^"},
                                                {"&"},
                                                {"==", "!="},
                                                {"<", ">", "<=", ">="},
                                                {"<<", ">>"},
                                                {"+", "-"},
                                                {"*", "/", "%"}};
        for (int level = 0; level < 10; ++level) {
            for (const char *o : levels[level]) {
                if (o != nullptr && op == o) {
                    return level + 1;
                }
            }
        }
        return 0;
    }
    long long binary(int minimum) {
        long long left = primary();
        while (ok && pos < end && src.tokens[pos].what == kind::punct) {
            const std::string op = src.at(pos);
            const int level = precedence(op);
            if (level == 0 || level <= minimum) {
                break;
            }
            ++pos;
            const long long right = binary(level);
            if ((op == "/" || op == "%") && right == 0) {
                ok = false;
            } else if ((op == "<<" || op == ">>") && (right < 0 || right > 40)) {
                ok = false;
            }
            if (!ok) {
                break;
            }
            left = op == "||"   ? (left || right)
                   : op == "&&" ? (left && right)
                   : op == "|"  ? (left | right)
                   : op == "^"  ? (left ^ right)
                   : op == "&"  ? (left & right)
                   : op == "==" ? (left == right)
                   : op == "!=" ? (left != right)
                   : op == "<"  ? (left < right)
                   : op == ">"  ? (left > right)
                   : op == "<=" ? (left <= right)
                   : op == ">=" ? (left >= right)
                   : op == "<<" ? (left << right)
                   : op == ">>" ? (left >> right)
                   : op == "+"  ? (left + right)
                   : op == "-"  ? (left - right)
                   : op == "*"  ? (left * right)
                   : op == "/"  ? (left / right)
                                : (left % right);
        }
        return left;
    }
};

// The value of the cast's operand starting at token i: a literal, or a
// constant expression of literals in parentheses.
bool operandvalue(const source &src, std::size_t i, long long &value) {
    if (i >= src.tokens.size()) {
        return false;
    }
    if (src.tokens[i].what == kind::number) {
        return numbervalue(src.at(i), value);
    }
    if (!src.is(i, "(")) {
        return false;
    }
    evaluator e{src, i + 1, src.match[i]};
    value = e.binary(0);
    if (e.ok && e.pos == e.end) {
        return true;
    }
    // A constant base with an offset or a register number that is not a
    // constant: `(0x4000000 + offset)`, `(0x4000000 | (n << 2))`.
    evaluator base{src, i + 1, src.match[i]};
    value = base.primary();
    return base.ok && (base.next("+") || base.next("|"));
}

// ---- Casts of hardware addresses, and pointer variables set to them.

// A pointer variable defined with the cast at token `cast` as its
// initialiser (`[static] TYPE *name = (TYPE *)ADDRESS`): the token of its
// declarator's last '*', or none.
std::size_t declaredpointer(const source &src, std::size_t cast) {
    if (cast < 3 || !src.is(cast - 1, "=") || !src.word(cast - 2) || iskeyword(src.at(cast - 2))) {
        return none;
    }
    std::size_t i = cast - 3;
    std::size_t star = none;
    // The declarator's '*'s with their qualifiers, from the last one back.
    while (src.is(i, "*") || src.is(i, "const") || src.is(i, "restrict") ||
           src.is(i, "__restrict")) {
        if (src.is(i, "*") && star == none) {
            star = i;
        }
        if (i == 0) {
            return none;
        }
        --i;
    }
    if (star == none || !src.word(i)) {
        return none;
    }
    // The type and the storage class, back to the start of the declaration.
    while (src.word(i)) {
        if (src.is(i, "volatile") || src.is(i, "typedef")) {
            return none;
        }
        if (i == 0) {
            return star;
        }
        --i;
    }
    return src.is(i, ";") || src.is(i, "{") || src.is(i, "}") ? star : none;
}

void hardwarecasts(source &src) {
    for (std::size_t i = 0; i + 3 < src.tokens.size(); ++i) {
        if (!src.is(i, "(") || !src.word(i + 1)) {
            continue;
        }
        // ( WORDS and '*'s, ending in '*' )
        std::size_t close = src.match[i];
        std::size_t last = close - 1;
        if (!src.is(last, "*")) {
            continue;
        }
        bool cast = true;
        for (std::size_t j = i + 1; j < close; ++j) {
            if (!(src.word(j) || src.is(j, "*")) || src.is(j, "volatile") ||
                src.is(j, "__volatile__")) {
                cast = false;
            }
        }
        long long address = 0;
        if (!cast || !operandvalue(src, close + 1, address) || address < 0 ||
            address > 0xFFFFFFFFll || !hardwareaddress(static_cast<std::uint32_t>(address))) {
            continue;
        }
        src.before(last, "volatile ");
        const std::size_t star = declaredpointer(src, i);
        if (star != none) {
            src.before(star, "volatile ");
        }
    }
}

std::size_t statementend(const source &src, std::size_t i);

// ---- Whole objects assigned to or from SRAM through a constant address.

// Whether tokens [begin, close) are a pointer cast's type: words and '*'s,
// starting with a word and ending in '*'.
bool pointertype(const source &src, std::size_t begin, std::size_t close) {
    if (begin >= close || !src.word(begin) || !src.is(close - 1, "*")) {
        return false;
    }
    for (std::size_t j = begin; j < close; ++j) {
        if (!src.word(j) && !src.is(j, "*")) {
            return false;
        }
    }
    return true;
}

bool constantvalue(const source &src, std::size_t begin, std::size_t end, long long &value) {
    evaluator e{src, begin, end};
    value = e.binary(0);
    return begin < end && e.ok && e.pos == end;
}

// The address that the operand at token i gives, with the token after it:
// a constant, a cast of one (gba.h's `((volatile unsigned char *)0x0E000000)`),
// and either of them plus a constant number of bytes in parentheses.
// `bytes` says whether an offset added to it counts bytes.
bool addressat(const source &src, std::size_t i, long long &value, bool &bytes, std::size_t &next) {
    if (i >= src.tokens.size()) {
        return false;
    }
    if (src.tokens[i].what == kind::number) {
        bytes = true;
        next = i + 1;
        return numbervalue(src.at(i), value);
    }
    if (!src.is(i, "(")) {
        return false;
    }
    const std::size_t close = src.match[i];
    if (pointertype(src, i + 1, close)) {
        bool inner = false;
        if (!addressat(src, close + 1, value, inner, next)) {
            return false;
        }
        int stars = 0;
        bool character = false;
        for (std::size_t j = i + 1; j < close; ++j) {
            stars += src.is(j, "*") ? 1 : 0;
            character = character || src.is(j, "char");
        }
        bytes = stars == 1 && character;
        return true;
    }
    next = close + 1;
    if (constantvalue(src, i + 1, close, value)) {
        bytes = true;
        return true;
    }
    std::size_t after = 0;
    if (!addressat(src, i + 1, value, bytes, after)) {
        return false;
    }
    long long offset = 0;
    if (after == close) {
        return true;
    }
    if (!bytes || !src.is(after, "+") || !constantvalue(src, after + 1, close, offset)) {
        return false;
    }
    value += offset;
    return true;
}

bool sramaddress(long long address) { return address >= 0x0E000000ll && address <= 0x0FFFFFFFll; }

// Whether tokens [begin, end) are an lvalue that names an object: a name or
// a parenthesised lvalue, with members, indexes and '*'s, and no call.
bool lvalue(const source &src, std::size_t begin, std::size_t end) {
    std::size_t i = begin;
    while (i < end && src.is(i, "*")) {
        ++i;
    }
    if (i >= end) {
        return false;
    }
    if (src.is(i, "(")) {
        if (src.match[i] >= end || !lvalue(src, i + 1, src.match[i])) {
            return false;
        }
        i = src.match[i] + 1;
    } else if (src.word(i) && !iskeyword(src.at(i))) {
        ++i;
    } else {
        return false;
    }
    while (i < end) {
        if ((src.is(i, ".") || src.is(i, "->")) && src.word(i + 1) && i + 1 < end) {
            i += 2;
        } else if (src.is(i, "[") && src.match[i] < end) {
            i = src.match[i] + 1;
        } else {
            return false;
        }
    }
    return true;
}

// Whether a statement can start at token i: after the end of another, a
// block's brace, a label, `else`, or the head of an if, while or for.
bool statementstart(const source &src, std::size_t i) {
    if (i == 0) {
        return false;
    }
    const std::size_t p = i - 1;
    if (src.is(p, ";") || src.is(p, "{") || src.is(p, "}") || src.is(p, ":") || src.is(p, "else")) {
        return true;
    }
    return src.is(p, ")") && src.match[p] > 0 &&
           (src.is(src.match[p] - 1, "if") || src.is(src.match[p] - 1, "while") ||
            src.is(src.match[p] - 1, "for"));
}

// The cast `(TYPE *)` at token c followed by an SRAM address that ends at
// token `until`: the text of TYPE, or false.
bool sramcast(const source &src, std::size_t c, std::size_t until, std::string &type) {
    if (!src.is(c, "(") || !pointertype(src, c + 1, src.match[c])) {
        return false;
    }
    long long address = 0;
    bool bytes = false;
    std::size_t next = 0;
    if (!addressat(src, src.match[c] + 1, address, bytes, next) || next != until ||
        !sramaddress(address)) {
        return false;
    }
    const std::size_t from = src.tokens[c + 1].begin;
    type = src.text.substr(from, src.tokens[src.match[c] - 1].begin - from);
    return type.find_first_of("\n#") == std::string::npos;
}

const char *const copydeclaration =
    "{extern void *__qf_copy(void *, const void *, unsigned int); __qf_copy(";

// `*(TYPE *)ADDRESS = LVALUE;` and `LVALUE = *(TYPE *)ADDRESS;` with
// ADDRESS in SRAM: a copy by the runtime's byte-wise routine, since GCC
// copies a small object with word loads and stores even through a volatile
// pointer, and SRAM's 8-bit bus takes bytes only.
void sramassignments(source &src) {
    for (std::size_t e = 1; e + 1 < src.tokens.size(); ++e) {
        if (!src.is(e, "=")) {
            continue;
        }
        std::string type;
        const std::size_t s = statementend(src, e + 1);
        if (s == none || !src.is(s, ";")) {
            continue;
        }
        // The store: `*(TYPE *)ADDRESS` starts the statement.
        std::size_t d = src.is(e - 1, ")") ? src.match[e - 1] : e - 1;
        d = d > 0 && src.is(d - 1, ")") ? src.match[d - 1] : 0;
        d = d > 0 ? d - 1 : 0;
        if (src.is(d, "*") && statementstart(src, d) && sramcast(src, d + 1, e, type) &&
            lvalue(src, e + 1, s)) {
            src.replace(d, std::string(copydeclaration) + "(void *)");
            src.replace(e, ", &(");
            src.before(s, "), sizeof(" + type + "))");
            src.after(s, "}");
            continue;
        }
        // The load: `*(TYPE *)ADDRESS` ends the statement.
        std::size_t start = e;
        while (start > 0 && !statementstart(src, start)) {
            --start;
            if (src.is(start, ")") || src.is(start, "]")) {
                start = src.match[start];
            }
        }
        if (src.is(e + 1, "*") && sramcast(src, e + 2, s, type) && lvalue(src, start, e)) {
            src.before(start, std::string(copydeclaration) + "&(");
            src.replace(e, "), (const void *)");
            src.replace(e + 1, "");
            src.before(s, ", sizeof(" + type + "))");
            src.after(s, "}");
        }
    }
}

// ---- Loops that only wait.

// Whether the tokens [begin, end) do nothing seen: no call, no access
// through a pointer, an array or a member, nothing but plain names,
// numbers and operators.
bool nothingseen(const source &src, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const token &t = src.tokens[i];
        if (t.what == kind::literal) {
            return false;
        }
        if (t.what == kind::word) {
            if (iskeyword(src.at(i)) || src.is(i + 1, "(")) {
                return false;
            }
            continue;
        }
        if (t.what == kind::number) {
            continue;
        }
        const std::string p = src.at(i);
        if (p == "[" || p == "." || p == "->" || p == "#" || p == "##") {
            return false;
        }
        if (p == "(" && i > begin && src.is(i - 1, ")")) {
            return false;
        }
        if (p == "*" || p == "&") {
            const bool operand =
                i > begin && (src.tokens[i - 1].what == kind::word ||
                              src.tokens[i - 1].what == kind::number || src.is(i - 1, ")"));
            if (!operand) {
                return false;
            }
        }
    }
    return true;
}

// The last token of the statement that starts at token i, or none when it
// is not one that nothingseen() could pass.
std::size_t statementend(const source &src, std::size_t i) {
    if (i >= src.tokens.size()) {
        return none;
    }
    if (src.is(i, "{")) {
        return src.match[i];
    }
    for (std::size_t j = i; j < src.tokens.size(); ++j) {
        if (src.is(j, ";")) {
            return j;
        }
        if (src.is(j, "{") || src.is(j, "}")) {
            return none;
        }
        if (src.is(j, "(") || src.is(j, "[")) {
            j = src.match[j];
        }
    }
    return none;
}

// Whether no variable that the tokens [begin, end) assign is named again
// from token `from` (after the loop) to token `until` (the end of the
// function): the values the loop computes are never read.
bool valuesunread(const source &src, std::size_t begin, std::size_t end, std::size_t from,
                  std::size_t until) {
    static const char *const assignments[] = {
        "=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", "++", "--"};
    for (std::size_t i = begin; i < end; ++i) {
        if (!src.word(i)) {
            continue;
        }
        bool assigned = false;
        for (const char *op : assignments) {
            assigned = assigned || src.is(i + 1, op) ||
                       (i > begin && (std::strcmp(op, "++") == 0 || std::strcmp(op, "--") == 0) &&
                        src.is(i - 1, op));
        }
        if (!assigned) {
            continue;
        }
        const std::string name = src.at(i);
        for (std::size_t j = from; j < until && j < src.tokens.size(); ++j) {
            if (src.word(j) && src.at(j) == name) {
                return false;
            }
        }
    }
    return true;
}

const char *const keepwaiting = "__asm__ __volatile__(\"\");";

// A wait in the body that starts at token `body` and ends at token `last`,
// when the body does nothing seen and the values it computes are not read
// after the loop (from token `from`), before the function's end at `until`.
void keeploop(source &src, std::size_t body, std::size_t last, std::size_t from,
              std::size_t until) {
    if (src.is(body, ";")) {
        src.before(body, "__asm__ __volatile__(\"\")");
    } else if (src.is(body, "{")) {
        if (nothingseen(src, body + 1, last) && valuesunread(src, body + 1, last, from, until)) {
            src.after(body, keepwaiting);
        }
    } else if (nothingseen(src, body, last + 1) && valuesunread(src, body, last + 1, from, until)) {
        src.before(body, std::string("{") + keepwaiting);
        src.after(last, "}");
    }
}

void waitloops(source &src) {
    std::vector<bool> dotail(src.tokens.size(), false);
    std::size_t until = src.tokens.size();  // the end of the current function
    for (std::size_t i = 0; i < src.tokens.size(); ++i) {
        if (src.is(i, "{") && (until == src.tokens.size() || i > until)) {
            until = src.match[i];
        }
        if (!src.word(i)) {
            continue;
        }
        const std::string w = src.at(i);
        if (w == "do") {
            const std::size_t last = statementend(src, i + 1);
            if (last == none || !src.is(last + 1, "while") || !src.is(last + 2, "(") ||
                !src.is(src.match[last + 2] + 1, ";")) {
                continue;
            }
            dotail[last + 1] = true;
            keeploop(src, i + 1, last, src.match[last + 2] + 2, until);
        } else if ((w == "for" || (w == "while" && !dotail[i])) && src.is(i + 1, "(")) {
            const std::size_t body = src.match[i + 1] + 1;
            const std::size_t last = statementend(src, body);
            if (last != none) {
                keeploop(src, body, last, last + 1, until);
            }
        }
    }
}

}  // namespace

std::vector<latecall> latecalls(const std::string &preprocessed) {
    std::vector<latecall> calls;
    std::vector<std::string> files;
    source src{preprocessed, tokenize(preprocessed, &files), {}, {}, {}};
    if (!pairbrackets(src) || files.size() < 2) {
        return calls;
    }
    const int mainfile = 1;  // the first line marker names the source itself
    const std::size_t count = src.tokens.size();
    // The functions defined at file scope in the source: NAME ( ... ) {
    std::vector<std::size_t> start(count, 0);  // each token's top-level declaration
    std::size_t declaration = 0;
    int depth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        start[i] = declaration;
        if (src.is(i, "{")) {
            ++depth;
        } else if (src.is(i, "}")) {
            --depth;
        }
        if (depth == 0 && (src.is(i, ";") || src.is(i, "}"))) {
            declaration = i + 1;
        }
    }
    depth = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (src.is(i, "{")) {
            ++depth;
        } else if (src.is(i, "}")) {
            --depth;
        }
        if (depth != 0 || !src.word(i) || iskeyword(src.at(i)) || !src.is(i + 1, "(") ||
            !src.is(src.match[i + 1] + 1, "{") || src.tokens[i].file != mainfile || start[i] == i) {
            continue;
        }
        const std::string name = src.at(i);
        // Its first appearance, when that is a call before the definition.
        std::size_t first = 0;
        while (first < i && !(src.word(first) && src.at(first) == name && !src.is(first - 1, ".") &&
                              !src.is(first - 1, "->"))) {
            ++first;
        }
        if (first == i || first == 0 || !src.is(first + 1, "(") ||
            src.tokens[first].file != mainfile ||
            !((src.tokens[first - 1].what == kind::punct && !src.is(first - 1, "*")) ||
              src.is(first - 1, "return"))) {
            continue;
        }
        // The prototype: the definition up to its parameters' ')'.
        const std::size_t from = src.tokens[start[i]].begin;
        const std::size_t to = src.tokens[src.match[i + 1]].end;
        std::string prototype = preprocessed.substr(from, to - from);
        if (prototype.find('#') != std::string::npos) {
            continue;
        }
        std::replace(prototype.begin(), prototype.end(), '\n', ' ');
        // It goes before the top-level declaration of the first call, which
        // must start its line.
        const token &caller = src.tokens[start[first]];
        const std::size_t linebegin = preprocessed.rfind('\n', caller.begin);
        const std::size_t before = linebegin == std::string::npos ? 0 : linebegin + 1;
        if (caller.file != mainfile ||
            preprocessed.find_first_not_of(" \t", before) != caller.begin) {
            continue;
        }
        calls.push_back(
            {name, prototype + ";", src.tokens[first].line, src.tokens[i].line, caller.line});
    }
    return calls;
}

std::string withprototypes(const std::string &source, const std::vector<latecall> &calls,
                           const std::string &name) {
    std::string quoted;
    for (char c : name) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    std::string out = "#line 1 \"" + quoted + "\"\n";
    long line = 1;
    std::size_t at = 0;
    while (at <= source.size()) {
        std::string inserted;
        for (const latecall &call : calls) {
            if (call.insertline == line) {
                inserted += call.prototype + "\n";
            }
        }
        if (!inserted.empty()) {
            out += inserted + "#line " + std::to_string(line) + " \"" + quoted + "\"\n";
        }
        std::size_t end = source.find('\n', at);
        if (end == std::string::npos) {
            out.append(source, at, std::string::npos);
            break;
        }
        out.append(source, at, end + 1 - at);
        at = end + 1;
        ++line;
    }
    return out;
}

bool hardwareaddress(std::uint32_t address) {
    return (address >= 0x04000000u && address <= 0x04FFFFFFu) ||
           (address >= 0x03007FF8u && address <= 0x03007FFFu) ||
           (address >= 0x03FFFFF8u && address <= 0x03FFFFFFu) ||
           (address >= 0x0E000000u && address <= 0x0FFFFFFFu);
}

std::string oldsource(const std::string &preprocessed) {
    source src{preprocessed, tokenize(preprocessed), {}, {}, {}};
    if (!pairbrackets(src)) {
        return preprocessed;
    }
    sramassignments(src);
    hardwarecasts(src);
    waitloops(src);
    if (src.inserts.empty()) {
        return preprocessed;
    }
    std::stable_sort(src.inserts.begin(), src.inserts.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string out;
    out.reserve(preprocessed.size() + 32 * src.inserts.size());
    std::vector<bool> kept(preprocessed.size(), true);
    for (const auto &cut : src.cuts) {
        std::fill(kept.begin() + static_cast<long>(cut.first),
                  kept.begin() + static_cast<long>(cut.second), false);
    }
    auto keep = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (kept[i]) {
                out += preprocessed[i];
            }
        }
    };
    std::size_t from = 0;
    for (const auto &insert : src.inserts) {
        keep(from, insert.first);
        out += insert.second;
        from = insert.first;
    }
    keep(from, preprocessed.size());
    return out;
}
