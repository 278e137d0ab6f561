// The declarations of preprocessed C and the declaration that each
// identifier names, by C's scope rules: file scope, blocks (statement
// expressions too), function parameters, `for` declarations. Members,
// labels and tags name no declaration. What it cannot follow it skips to the
// end of the declaration or statement: those names stay unbound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ctext.h"

enum class declared : std::uint8_t { object, function, typedefname, enumconstant };

struct declaration {
    std::size_t name;        // the token of the declared name
    std::size_t first;       // the declaration's first token (its specifiers)
    std::size_t declarator;  // the first token of its declarator
    std::size_t init;        // the first token of its initialiser, or none
    std::size_t initend;
    std::size_t body;  // a function definition's '{', or none
    declared what;
    bool filescope;
    bool parameter;
    bool isstatic;
    bool isvolatile;      // its specifiers say volatile
    bool pointer;         // the name's declarator says "pointer to" first
    bool array;           // ... or "array of"
    bool elementpointer;  // an array of pointers
    // A function's parameters as its definition declares them (else as its
    // first declaration does).
    std::vector<int> parameters;
};

struct cscope {
    std::vector<declaration> decls;
    std::vector<int> bind;               // per token: the declaration an identifier names, or -1
    std::vector<std::uint8_t> declares;  // per token: the name a declaration declares
    std::vector<int> definitions;        // the function definitions, in the order of their bodies
    std::vector<std::uint8_t>
        unevaluated;  // per token: inside sizeof, typeof, _Alignof, _Generic's
                      // controlling expression or a type-compatibility test

    // The function definition whose body holds token i, or -1.
    int function(std::size_t i) const;
    const ctext *c = nullptr;
};

cscope readscopes(const ctext &c);

// Whether token i starts a type name: a type keyword or qualifier,
// struct/union/enum, typeof, or a name of a typedef.
bool typestart(const ctext &c, const cscope &s, std::size_t i);
