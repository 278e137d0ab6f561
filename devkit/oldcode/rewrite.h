// The edits that the compile step's passes make to preprocessed C, grouped
// into constructs (one access, one loop), and the text they give. Edits
// insert text or replace a run of tokens with text that may repeat runs of
// the original (rendered with the edits inside them); they keep every line
// where it was. A construct can be left out, with everything else kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ctext.h"

enum class construct : unsigned char {
    access,   // a load or store through a fixed hardware address
    sram,     // an access to SRAM, made byte by byte
    delay,    // a delay loop, kept pass by pass
    irqflag,  // a variable that an interrupt handler changes, read afresh
    inlined,  // C99 extern inline: an external definition
};

struct piece {
    std::string text;             // literal text, or
    std::size_t first = notoken;  // the tokens [first, last) as the source has them
    std::size_t last = notoken;
};

struct edit {
    std::size_t from;  // the text replaced: [from, to); from == to inserts
    std::size_t to;
    std::vector<piece> pieces;
    int owner;  // the construct it belongs to
};

struct constructinfo {
    construct what;
    std::size_t first;  // the tokens it covers, for its lines
    std::size_t last;
};

struct rewrite {
    const ctext *c = nullptr;
    std::vector<constructinfo> constructs;
    std::vector<edit> edits;

    // A new construct over tokens [first, last].
    int add(construct what, std::size_t first, std::size_t last);
    // Text before token i, or after it.
    void before(int owner, std::size_t i, std::string text);
    void after(int owner, std::size_t i, std::string text);
    // Tokens [first, last) replaced by the pieces.
    void replace(int owner, std::size_t first, std::size_t last, std::vector<piece> pieces);
};

// The text with the edits of every construct that is not dropped, `prologue`
// after its first line (a line marker). Constructs whose edits cannot be
// placed (they cross another's) are added to `dropped`.
std::string render(const rewrite &r, std::vector<bool> &dropped, std::string_view prologue);

// Convenience for pieces.
piece literal(std::string what);
piece original(std::size_t first, std::size_t last);
