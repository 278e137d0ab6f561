// `inline` of both eras links. The fixed -fgnu89-inline gives GCC 3's
// `inline`, which also makes an external definition; a definition written
// `extern inline` is C99's external definition when the file has no other
// definition of the function, with a body or by an alias (GCC 3 read it as
// inline only, for a header whose function is defined again elsewhere), so
// its `extern` goes.
//
//   extern inline int twice(int x) { ... }  ->  inline int twice(int x) { ... }
#include <string_view>
#include <unordered_map>
#include <vector>

#include "passes.h"

namespace {

// Whether the function declaration at name token i is a definition as
// written (a body, after any old-style parameter declarations, follows its
// parameters), rather than a prototype that a later definition completes.
bool definedhere(const ctext &c, std::size_t i) {
    if (!c.is(i + 1, "(")) {
        return true;
    }
    std::size_t k = c.match[i + 1] + 1;
    while ((c.is(k, "__attribute__") || c.is(k, "asm") || c.is(k, "__asm__")) && c.is(k + 1, "(")) {
        k = c.match[k + 1] + 1;
    }
    return k < c.size() && !c.is(k, ";") && !c.is(k, ",") && !c.is(k, "=");
}

}  // namespace

void inlines(passview &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    // How many definitions each function name has: with a body, or made by
    // the alias attribute of a declaration. A prototype that a definition
    // completes is not one.
    std::unordered_map<std::string_view, int> definitions;
    std::vector<std::size_t> written;  // the definitions with a body, as written
    for (const declaration &d : s.decls) {
        if (d.what != declared::function) {
            continue;
        }
        bool alias = false;
        for (std::size_t i = d.name; d.body == notoken && i < c.size() && !c.is(i, ";"); ++i) {
            alias = alias || c.is(i, "alias") || c.is(i, "__alias__");
        }
        if (d.body != notoken && definedhere(c, d.name)) {
            ++definitions[c.at(d.name)];
            written.push_back(static_cast<std::size_t>(&d - s.decls.data()));
        } else if (alias) {
            ++definitions[c.at(d.name)];
        }
    }
    for (std::size_t id : written) {
        const declaration &d = s.decls[id];
        if (c.tokens[d.name].file != 1 || definitions[c.at(d.name)] != 1) {
            continue;
        }
        std::size_t keyword = notoken;
        bool inlined = false;
        bool gnu = false;
        for (std::size_t i = d.first; i < d.name; ++i) {
            if (c.is(i, "{")) {
                // A struct's or enum's body among the specifiers: its words
                // are its members', not the function's.
                if (c.match[i] == notoken) {
                    break;
                }
                i = c.match[i];
                continue;
            }
            const std::string_view w = c.at(i);
            keyword = w == "extern" ? i : keyword;
            inlined = inlined || w == "inline" || w == "__inline" || w == "__inline__";
            gnu = gnu || w == "gnu_inline" || w == "__gnu_inline__";
        }
        if (keyword != notoken && inlined && !gnu) {
            const int owner = p.r.add(construct::inlined, keyword, d.name);
            p.r.replace(owner, keyword, keyword + 1, {literal("")});
        }
    }
}
