// Loads and stores through fixed hardware addresses happen as written, as
// often and in the order written, as GCC 3 made them: the access is made
// volatile, never the type of an expression around it.
//
//   *(u16 *)0x4000006                 ->  *(u16 volatile *)0x4000006
//   ((struct r *)0x4000000)->mode      ->  ((volatile __typeof__(*(struct r *)0)
//                                           *)0x4000000)->mode
//   *vcount  (vcount given 0x4000006)  ->  *((volatile __typeof__(*(vcount)) *)(vcount))
//
// Pointers reach it wherever the file gives them a constant hardware
// address and nothing else: their definition, a later assignment, a table
// of them, a struct member set by a designated initialiser.
#include <string>
#include <string_view>
#include <unordered_map>

#include "passes.h"

namespace {

// The access whose pointer is the expression [b, e): `*X`, `X[...]` or
// `X->m` (the tokens of the whole access in [start, last)), or false when
// X is only a value here: passed on, compared, its address taken, called.
bool accessthrough(const program &p, std::size_t b, std::size_t e, std::size_t &start,
                   std::size_t &last) {
    const ctext &c = p.c;
    // X with the parentheses around it.
    while (b > 0 && c.is(b - 1, "(") && c.match[b - 1] == e) {
        --b;
        ++e;
    }
    if (b > 0 && c.is(b - 1, "*") && unary(p, b - 1)) {
        start = b - 1;
        last = e;
    } else if (c.is(e, "[") || c.is(e, "->")) {
        start = b;
        last = c.is(e, "[") ? c.match[e] + 1 : e + 2;
    } else {
        return false;
    }
    if (unevaluated(p, start)) {
        return false;
    }
    // The access with the parentheses around it: a call through it is no
    // access of data, its address none at all.
    std::size_t s = start;
    std::size_t t = last;
    while (s > 0 && c.is(s - 1, "(") && c.match[s - 1] == t) {
        --s;
        ++t;
    }
    if (c.is(t, "(")) {
        return false;
    }
    return !(s > 0 && c.is(s - 1, "&") && unary(p, s - 1));
}

// Whether the cast `( ... )` at token i is words and '*'s ending in '*',
// and what it points to is not volatile already.
bool plaincast(const ctext &c, std::size_t i, bool &isvolatile) {
    const std::size_t close = c.match[i];
    if (!c.is(close - 1, "*")) {
        return false;
    }
    isvolatile = false;
    std::size_t laststar = close - 1;
    for (std::size_t j = i + 1; j < close; ++j) {
        if (!c.word(j) && !c.is(j, "*")) {
            return false;
        }
        if ((c.is(j, "volatile") || c.is(j, "__volatile__")) && j < laststar) {
            // A volatile before the last '*' but after another qualifies a
            // pointer in between, not what the last one points to.
            bool starafter = false;
            for (std::size_t k = j + 1; k < laststar; ++k) {
                starafter = starafter || c.is(k, "*");
            }
            isvolatile = isvolatile || !starafter;
        }
    }
    return true;
}

// Makes what the cast at token i points to volatile, for the access.
void volatilecast(program &p, int owner, std::size_t i) {
    const ctext &c = p.c;
    const std::size_t close = c.match[i];
    bool already = false;
    if (plaincast(c, i, already)) {
        if (!already) {
            p.r.before(owner, close - 1, "volatile ");
        }
        return;
    }
    p.r.replace(owner, i, close + 1,
                {literal("(volatile __typeof__(*("), original(i + 1, close), literal(")0) *)")});
}

// Whether [b, e) is a pointer to a constant hardware address: a cast of it,
// in parentheses or not.
bool hardwarepointer(const program &p, std::size_t b, std::size_t e) {
    std::uint32_t address = 0;
    std::size_t end = 0;
    std::size_t cast = none;
    while (b + 1 < e && p.c.is(b, "(") && p.c.match[b] == e - 1 && !typename_(p, b)) {
        ++b;
        --e;
    }
    return constantpointer(p, b, address, end, cast) && end == e && hardwareaddress(address);
}

// A null pointer constant: 0, or (void *)0 in parentheses.
bool nullpointer(const program &p, std::size_t b, std::size_t e) {
    long long value = 1;
    while (b + 1 < e && p.c.is(b, "(") && p.c.match[b] == e - 1) {
        if (typename_(p, b)) {
            b = p.c.match[b] + 1;
        } else {
            ++b;
            --e;
        }
    }
    return constantvalue(p.c, b, e, value) && value == 0;
}

// Whether the brace list at token i holds hardware pointers and only
// those (designated or not).
bool hardwarelist(const program &p, std::size_t i) {
    const ctext &c = p.c;
    const std::size_t close = c.match[i];
    std::size_t j = i + 1;
    bool any = false;
    while (j < close) {
        std::size_t end = assignmentend(c, j);
        std::size_t from = j;
        if (c.is(from, "[") && c.is(c.match[from] + 1, "=")) {
            from = c.match[from] + 2;
        }
        if (!hardwarepointer(p, from, end)) {
            return false;
        }
        any = true;
        j = end + 1;
    }
    return any;
}

// What a variable or member holds, by every value the file gives it.
struct holds {
    bool hardware = false;  // a constant hardware address, somewhere
    bool other = false;     // anything else, somewhere
    bool table = false;     // a list of hardware pointers
};

void value(const program &p, holds &h, std::size_t b, std::size_t e) {
    const ctext &c = p.c;
    if (hardwarepointer(p, b, e)) {
        h.hardware = true;
    } else if (c.is(b, "{") && c.match[b] == e - 1 && hardwarelist(p, b)) {
        h.table = true;
    } else if (typename_(p, b) && c.is(c.match[b] + 1, "{") && c.match[c.match[b] + 1] == e - 1 &&
               hardwarelist(p, c.match[b] + 1)) {
        h.table = true;  // a compound literal
    } else if (!nullpointer(p, b, e)) {
        h.other = true;
    }
}

// The access through the pointer expression [b, e), volatile.
void reach(program &p, std::size_t b, std::size_t e) {
    std::size_t start = 0;
    std::size_t last = 0;
    if (!accessthrough(p, b, e, start, last)) {
        return;
    }
    const int owner = p.r.add(construct::access, start, last - 1);
    p.r.replace(owner, b, e,
                {literal("((volatile __typeof__(*("), original(b, e), literal(")) *)("),
                 original(b, e), literal("))")});
}

}  // namespace

void accesses(program &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    if (!c.paired) {
        return;
    }
    // Casts of constant addresses, where they are accessed through.
    for (std::size_t i = 0; i + 2 < c.size(); ++i) {
        if (!c.is(i, "(") || !typename_(p, i)) {
            continue;
        }
        std::uint32_t address = 0;
        std::size_t end = 0;
        std::size_t cast = none;
        std::size_t start = 0;
        std::size_t last = 0;
        if (!constantpointer(p, i, address, end, cast) || cast != i || !hardwareaddress(address) ||
            !accessthrough(p, i, end, start, last)) {
            continue;
        }
        bool already = false;
        if (plaincast(c, i, already) && already) {
            continue;  // volatile as written
        }
        volatilecast(p, p.r.add(construct::access, start, last - 1), i);
    }

    // What each pointer variable and member is given.
    std::vector<holds> variables(s.decls.size());
    std::unordered_map<std::string_view, holds> members;
    for (std::size_t d = 0; d < s.decls.size(); ++d) {
        const declaration &decl = s.decls[d];
        if (decl.init != none && decl.what == declared::object) {
            value(p, variables[d], decl.init, decl.initend);
        }
        if (decl.parameter) {
            variables[d].other = true;
        }
    }
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        if (!c.name(i)) {
            continue;
        }
        const bool member = i > 0 && (c.is(i - 1, ".") || c.is(i - 1, "->"));
        holds *h = nullptr;
        if (member) {
            h = &members[c.at(i)];
        } else if (s.bind[i] >= 0 && s.declares[i] == 0) {
            h = &variables[static_cast<std::size_t>(s.bind[i])];
        }
        if (h == nullptr) {
            continue;
        }
        if (!member && i > 0 && c.is(i - 1, "&") && unary(p, i - 1)) {
            h->other = true;  // given away: anything may be stored in it
            continue;
        }
        std::size_t target = i + 1;
        if (!member && c.is(target, "[")) {
            target = c.match[target] + 1;  // an element of a table
        }
        if (c.is(target, "=")) {
            const std::size_t end = assignmentend(c, target + 1);
            holds given;
            value(p, given, target + 1, end);
            if (target == i + 1) {
                h->hardware = h->hardware || given.hardware;
                h->table = h->table || given.table;
                h->other = h->other || given.other;
            } else {
                // An element: a table keeps only hardware pointers.
                h->other = h->other || !given.hardware;
            }
        }
    }

    // The accesses through them.
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (!c.name(i) || unevaluated(p, i)) {
            continue;
        }
        const bool member = i > 0 && (c.is(i - 1, ".") || c.is(i - 1, "->"));
        if (member) {
            auto found = members.find(c.at(i));
            if (found != members.end() && found->second.hardware && !found->second.other) {
                const std::size_t start = postfixstart(p, i);
                if (start != none) {
                    reach(p, start, i + 1);
                }
            }
            continue;
        }
        const int d = s.bind[i];
        if (d < 0 || s.declares[i] != 0) {
            continue;
        }
        const declaration &decl = s.decls[static_cast<std::size_t>(d)];
        const holds &h = variables[static_cast<std::size_t>(d)];
        if (h.other || decl.what != declared::object) {
            continue;
        }
        if (h.hardware && decl.pointer) {
            // The pointer with a ++ or -- on it, as the access uses it.
            std::size_t b = i;
            std::size_t e = i + 1;
            if (b > 0 && (c.is(b - 1, "++") || c.is(b - 1, "--")) && unary(p, b - 1)) {
                --b;
            } else if (c.is(e, "++") || c.is(e, "--")) {
                ++e;
            }
            reach(p, b, e);
        } else if (h.table && c.is(i + 1, "[")) {
            reach(p, i, c.match[i + 1] + 1);
        }
    }
}
