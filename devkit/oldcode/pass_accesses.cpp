// Loads and stores through fixed hardware addresses happen as written, as
// often and in the order written, as GCC 3 made them: the access is made
// volatile, never the type of an expression around it.
//
//   *(u16 *)0x4000006                 ->  *(u16 volatile *)0x4000006
//   ((struct r *)0x4000000)->mode      ->  ((struct r volatile *)0x4000000)->mode
//   *vcount  (vcount given 0x4000006)  ->  *((volatile __typeof__(*(vcount)) *)(vcount))
//
// Which accesses those are, the model of the C says (fixedaccesses in
// passes.h): addresses that fold to a constant, and pointers, tables,
// members and parameters that the file gives such addresses and nothing
// else, however they are spelt.
#include <set>
#include <string>

#include "passes.h"

namespace {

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
void volatilecast(passview &p, int owner, std::size_t i) {
    const ctext &c = p.c;
    const std::size_t close = c.match[i];
    bool already = false;
    if (plaincast(c, i, already)) {
        if (!already) {
            p.r.before(owner, close - 1, "volatile ");
        }
        return;
    }
    replacekeepinglines(
        p, owner, i, close + 1,
        {literal("(volatile __typeof__(*("), original(i + 1, close), literal(")0) *)")});
}

// The cast node at the heart of pointer node n: `(T *)A` itself, or one
// that an offset is added to (`(T *)A + 3`), in parentheses or not; -1 for
// none.
int castof(const cmodel &m, int n) {
    n = inside(m, n);
    if (n < 0) {
        return -1;
    }
    const cnode &k = m.nodes[static_cast<std::size_t>(n)];
    if (k.what == nodekind::binary && (m.c->is(k.op, "+") || m.c->is(k.op, "-"))) {
        n = inside(m, k.a);
    }
    if (n < 0 || m.nodes[static_cast<std::size_t>(n)].what != nodekind::cast ||
        typeat(m, m.nodes[static_cast<std::size_t>(n)].type).what != typekind::pointer) {
        return -1;
    }
    return n;
}

}  // namespace

void accesses(passview &p) {
    const ctext &c = p.c;
    if (!c.paired) {
        return;
    }
    const std::vector<fixedaccess> found = fixedaccesses(p);
    const cmodel &m = modelof(p);
    std::set<int> done;  // the pointers made volatile
    for (const fixedaccess &a : found) {
        if (a.isvolatile || !done.insert(a.pointer).second) {
            continue;
        }
        const cnode &access = m.nodes[static_cast<std::size_t>(a.node)];
        const int owner = p.r.add(construct::access, access.first, access.last);
        const int cast = castof(m, a.pointer);
        if (cast >= 0) {
            volatilecast(p, owner, m.nodes[static_cast<std::size_t>(cast)].first);
            continue;
        }
        const cnode &pointer = m.nodes[static_cast<std::size_t>(a.pointer)];
        const std::size_t b = pointer.first;
        const std::size_t e = pointer.last + 1;
        replacekeepinglines(p, owner, b, e,
                            {literal("((volatile __typeof__(*("), original(b, e), literal(")) *)("),
                             original(b, e), literal("))")});
    }
}
