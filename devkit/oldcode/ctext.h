// Preprocessed C as the compile step's rewrite reads it: tokens with the
// line and file that the line markers give them, every bracket paired with
// its partner, integer constant expressions of literals, and where each
// statement ends. Pure text in, nothing else: the same on every host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class kind : std::uint8_t { word, number, literal, punct };

struct token {
    std::uint32_t begin;
    std::uint32_t end;
    std::int32_t line;  // the line in the file the line markers name
    std::int32_t file;  // that file: an index into ctext::files
    kind what;
};

constexpr std::size_t notoken = static_cast<std::size_t>(-1);

struct ctext {
    std::string_view text;
    std::vector<token> tokens;
    std::vector<std::size_t> match;  // the partner of each bracket, or none
    std::vector<std::string> files;  // the files' names as the markers write them
    bool paired = false;             // every bracket has its partner

    std::size_t size() const { return tokens.size(); }
    std::string_view at(std::size_t i) const {
        return i < tokens.size() ? text.substr(tokens[i].begin, tokens[i].end - tokens[i].begin)
                                 : std::string_view();
    }
    bool is(std::size_t i, std::string_view what) const {
        return i < tokens.size() && at(i) == what;
    }
    // An identifier or a keyword.
    bool word(std::size_t i) const { return i < tokens.size() && tokens[i].what == kind::word; }
    // An identifier that is not a keyword.
    bool name(std::size_t i) const;
    bool number(std::size_t i) const { return i < tokens.size() && tokens[i].what == kind::number; }
    // The text from the start of token `first` to the end of token `last`.
    std::string_view span(std::size_t first, std::size_t last) const {
        return text.substr(tokens[first].begin, tokens[last].end - tokens[first].begin);
    }
};

// The tokens of preprocessed C. Directives (line markers, #pragma) and
// comments are no tokens: the text between tokens keeps them. The first
// line marker names the source itself (file 1); file 0 is the text before it.
ctext readc(std::string_view text);

bool iskeyword(std::string_view word);

// An integer constant (decimal, octal, hexadecimal or binary, with any u/l
// suffix): its value to 64 bits, its base, how many l's and whether a u its
// suffix has; false for a floating constant, a bad digit or more than 64
// bits.
bool integerconstant(std::string_view text, std::uint64_t &value, unsigned &base, int &longs,
                     bool &isunsigned);

// The value of a number token, as integerconstant reads it, false for one
// too large.
bool numbervalue(std::string_view text, long long &value);

// The value of tokens [begin, end) as an integer constant expression of
// literals: numbers, unary and binary operators, parentheses.
bool constantvalue(const ctext &c, std::size_t begin, std::size_t end, long long &value);

// The last token of the statement that starts at token i: a block, an
// if/else, a loop, a switch, a labelled statement, or an expression up to
// its ';'. none when the tokens do not form one.
std::size_t statementlast(const ctext &c, std::size_t i);

// The end (one past the last token) of the assignment expression that
// starts at token i: the next ',' or ';' at its depth, the closing bracket of
// the group it stands in, or a ':' that closes a '?' before it.
std::size_t assignmentend(const ctext &c, std::size_t i);

// How tightly a binary operator of C binds, 1 (`||`) to 10 (`*`, `/`,
// `%`); 0 for any other token.
int binaryprecedence(std::string_view op);
