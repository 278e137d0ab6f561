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

#include "passes.h"

void inlines(program &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    // How many definitions each function name has: with a body, or made by
    // the alias attribute of a declaration.
    std::unordered_map<std::string_view, int> definitions;
    for (const declaration &d : s.decls) {
        if (d.what != declared::function) {
            continue;
        }
        bool alias = false;
        for (std::size_t i = d.name; d.body == none && i < c.size() && !c.is(i, ";"); ++i) {
            alias = alias || c.is(i, "alias") || c.is(i, "__alias__");
        }
        if (d.body != none || alias) {
            ++definitions[c.at(d.name)];
        }
    }
    for (int id : s.definitions) {
        const declaration &d = s.decls[static_cast<std::size_t>(id)];
        if (c.tokens[d.name].file != 1 || definitions[c.at(d.name)] != 1) {
            continue;
        }
        std::size_t written = none;
        bool inlined = false;
        bool gnu = false;
        for (std::size_t i = d.first; i < d.name; ++i) {
            const std::string_view w = c.at(i);
            written = w == "extern" ? i : written;
            inlined = inlined || w == "inline" || w == "__inline" || w == "__inline__";
            gnu = gnu || w == "gnu_inline" || w == "__gnu_inline__";
        }
        if (written != none && inlined && !gnu) {
            const int owner = p.r.add(construct::inlined, d.name, d.name);
            p.r.replace(owner, written, written + 1, {literal("")});
        }
    }
}
