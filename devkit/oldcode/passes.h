// The compile step's passes over preprocessed C (see oldsource.h), each in a
// file of its own, and what they share: the model of the C (cmodel.h) and
// the accesses to fixed I/O and SRAM addresses that it finds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cmodel.h"
#include "cscope.h"
#include "ctext.h"
#include "rewrite.h"

// What every pass sees of one preprocessed text: its tokens and scopes, the
// rewrite the passes add their constructs to, and what they share.
struct passview {
    const ctext &c;
    const cscope &s;
    rewrite &r;
    // Per declaration: a variable that an interrupt handler writes, read
    // afresh outside the handlers (pass_irqflags.cpp).
    std::vector<bool> irqflag;
    // The model of the C (cmodel.h), read when a pass first asks for it.
    std::shared_ptr<const cmodel> model = nullptr;
};

const cmodel &modelof(passview &p);

// A load or store of memory at a fixed address in I/O or SRAM, as the model
// reads the text: the outermost lvalue that is accessed (`*P`, `P[i]`,
// `P->m`, with the `.m` and `[i]` that continue it), the node of its pointer
// P, and the memory. Its address folds to a constant (casts, offsets, enum
// constants, const objects) or comes from pointers, tables and members that
// the whole file gives only such addresses, and from parameters and locals
// that it gives one somewhere (what -O3 folds). Not an access:
// an array (its address), an operand of `&`, sizeof
// or typeof, a function (called through), void.
struct fixedaccess {
    int node;
    int pointer;
    memory where;
    bool isvolatile;  // volatile as written
};
std::vector<fixedaccess> fixedaccesses(passview &p);

// Tokens [first, last) replaced by the pieces, with the text between the
// tokens that no piece repeats (line ends, comments, line markers) kept in
// place: every token that a piece repeats stays on its line.
void replacekeepinglines(passview &p, int owner, std::size_t first, std::size_t last,
                         std::vector<piece> pieces);

// Whether the '*', '&', '+', '-' at token i is a unary operator.
bool unary(const passview &p, std::size_t i);

// Whether token i's expression is only looked at for its type or address:
// inside sizeof, typeof, _Alignof, or after a unary '&'.
bool unevaluated(const passview &p, std::size_t i);

// The helpers that SRAM accesses call, for the rewritten text's prologue.
const char *sramhelpers();

// The passes, in the order they run.
void irqflags(passview &p);
void accesses(passview &p);
void sramaccesses(passview &p);
void delayloops(passview &p);
void inlines(passview &p);
