#include "passes.h"

#include <algorithm>
#include <string>
#include <utility>

bool hardwareaddress(std::uint32_t address) { return region(address) != memory::plain; }

bool sramaddress(std::uint32_t address) { return region(address) == memory::sram; }

bool typename_(const passview &p, std::size_t i) {
    return p.c.is(i, "(") && typestart(p.c, p.s, i + 1);
}

namespace {

// Whether token i continues the expression before it as a postfix one.
bool postfixfollows(const ctext &c, std::size_t i) {
    return c.is(i, "[") || c.is(i, "(") || c.is(i, ".") || c.is(i, "->") || c.is(i, "++") ||
           c.is(i, "--");
}

// Whether the cast `( ... )` at token i is to a pointer type: a '*' in it,
// or a typedef name of a pointer type.
bool pointercast(const passview &p, std::size_t i) {
    const ctext &c = p.c;
    const std::size_t close = c.match[i];
    for (std::size_t j = i + 1; j < close; ++j) {
        if (c.is(j, "*")) {
            return true;
        }
        if (c.is(j, "(") || c.is(j, "[")) {
            j = c.match[j];
        }
    }
    const int d = p.s.bind[i + 1];
    return close == i + 2 && d >= 0 && p.s.decls[static_cast<std::size_t>(d)].pointer;
}

// Brackets deeper than this are no address anybody writes: left alone, and
// the stack stays small.
const int deepest = 64;

bool addressat(const passview &p, std::size_t i, std::uint32_t &address, std::size_t &end,
               int depth) {
    const ctext &c = p.c;
    if (depth > deepest) {
        return false;
    }
    long long value = 0;
    if (c.number(i)) {
        if (!numbervalue(c.at(i), value) || value < 0 || value > 0xFFFFFFFFll) {
            return false;
        }
        address = static_cast<std::uint32_t>(value);
        end = i + 1;
        return true;
    }
    if (!c.is(i, "(")) {
        return false;
    }
    const std::size_t close = c.match[i];
    if (typename_(p, i)) {
        // A cast applies to its whole operand: `(T)(A)[0]` casts an element.
        return addressat(p, close + 1, address, end, depth + 1) && !postfixfollows(c, end);
    }
    if (constantvalue(c, i + 1, close, value)) {
        if (value < 0 || value > 0xFFFFFFFFll) {
            return false;
        }
        address = static_cast<std::uint32_t>(value);
        end = close + 1;
        return true;
    }
    // A constant base and an offset: `(0x4000000 + offset)`, `(base | n << 2)`.
    std::size_t inner = 0;
    if (!addressat(p, i + 1, address, inner, depth + 1) ||
        !(inner == close || c.is(inner, "+") || c.is(inner, "|") || c.is(inner, "-"))) {
        return false;
    }
    end = close + 1;
    return true;
}

bool pointerat(const passview &p, std::size_t i, std::uint32_t &address, std::size_t &end,
               std::size_t &cast, int depth) {
    const ctext &c = p.c;
    if (depth > deepest) {
        return false;
    }
    if (!c.is(i, "(")) {
        return false;
    }
    const std::size_t close = c.match[i];
    if (typename_(p, i)) {
        if (!pointercast(p, i) || !addressat(p, close + 1, address, end, depth + 1) ||
            postfixfollows(c, end)) {
            return false;
        }
        cast = i;
        return true;
    }
    std::size_t inner = 0;
    if (!pointerat(p, i + 1, address, inner, cast, depth + 1) ||
        !(inner == close || c.is(inner, "+") || c.is(inner, "-"))) {
        return false;
    }
    end = close + 1;
    return true;
}

}  // namespace

bool constantaddress(const passview &p, std::size_t i, std::uint32_t &address, std::size_t &end) {
    return addressat(p, i, address, end, 0);
}

bool constantpointer(const passview &p, std::size_t i, std::uint32_t &address, std::size_t &end,
                     std::size_t &cast) {
    return pointerat(p, i, address, end, cast, 0);
}

bool unary(const passview &p, std::size_t i) {
    const ctext &c = p.c;
    if (i == 0) {
        return true;
    }
    const std::size_t b = i - 1;
    const token &t = c.tokens[b];
    if (t.what == kind::number || t.what == kind::literal) {
        return false;
    }
    if (t.what == kind::word) {
        return iskeyword(c.at(b));
    }
    if (c.is(b, "]")) {
        return false;
    }
    if (c.is(b, ")")) {
        const std::size_t open = c.match[b];
        if (open == notoken) {
            return false;
        }
        return typename_(p, open) ||
               (open > 0 && (c.is(open - 1, "if") || c.is(open - 1, "while") ||
                             c.is(open - 1, "for") || c.is(open - 1, "switch")));
    }
    if (c.is(b, "++") || c.is(b, "--")) {
        // After a postfix ++ an operator is binary; after a prefix one unary.
        return unary(p, b);
    }
    return true;
}

std::size_t postfixstart(const passview &p, std::size_t last) {
    const ctext &c = p.c;
    std::size_t i = last;
    for (;;) {
        // Token i ends a primary or postfix expression; find where it starts.
        std::size_t start = notoken;
        if (c.word(i) || c.number(i) || c.tokens[i].what == kind::literal) {
            start = i;
        } else if (c.is(i, "]") || c.is(i, ")")) {
            const std::size_t open = c.match[i];
            if (open == notoken || open == 0) {
                return open;
            }
            // A call or an index continues with what it applies to; a
            // bracketed primary starts here.
            const std::size_t before = open - 1;
            if (c.is(i, "]") || (c.name(before) || c.is(before, ")") || c.is(before, "]"))) {
                i = before;
                continue;
            }
            start = open;
        } else {
            return notoken;
        }
        if (start >= 2 && (c.is(start - 1, ".") || c.is(start - 1, "->"))) {
            i = start - 2;
            continue;
        }
        return start;
    }
}

bool unevaluated(const passview &p, std::size_t i) { return p.s.unevaluated[i] != 0; }

const cmodel &modelof(passview &p) {
    if (p.model == nullptr) {
        p.model = std::make_shared<const cmodel>(readmodel(p.c, p.s));
    }
    return *p.model;
}

namespace {

// The pointer that the lvalue n is reached through: P of `*P`, `P[i]`,
// `P->m`, through the `.m` that continue them; -1 for none.
int pointerof(const cmodel &m, int n) {
    for (int steps = 0; n >= 0 && steps < 1000; ++steps) {
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        if (k.what == nodekind::unary && m.c->is(k.op, "*")) {
            return k.a;
        }
        if (k.what == nodekind::index) {
            const typekind a = typeat(m, m.nodes[static_cast<std::size_t>(k.a)].type).what;
            const typekind b = typeat(m, m.nodes[static_cast<std::size_t>(k.b)].type).what;
            const bool swapped = a != typekind::pointer && a != typekind::array &&
                                 (b == typekind::pointer || b == typekind::array);
            return swapped ? k.b : k.a;
        }
        if (k.what == nodekind::member) {
            if (m.c->is(k.op, "->")) {
                return k.a;
            }
            n = inside(m, k.a);
            continue;
        }
        return -1;
    }
    return -1;
}

}  // namespace

std::vector<fixedaccess> fixedaccesses(passview &p) {
    std::vector<fixedaccess> found;
    if (!p.c.paired) {
        return found;
    }
    const cmodel &m = modelof(p);
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        const int n = static_cast<int>(i);
        const cnode &k = m.nodes[i];
        if (m.live[i] == 0 || !(k.what == nodekind::index || k.what == nodekind::member ||
                                (k.what == nodekind::unary && p.c.is(k.op, "*")))) {
            continue;
        }
        const ctype &t = typeat(m, k.type);
        if (t.what == typekind::array || t.what == typekind::function ||
            t.what == typekind::plainvoid || !evaluated(m, n)) {
            continue;
        }
        // Where it stands: the base of a member (the member is the access),
        // an operand of '&', a function called through, are no access.
        const int o = outside(m, n);
        const int up = m.nodes[static_cast<std::size_t>(o)].parent;
        if (up >= 0) {
            const cnode &u = m.nodes[static_cast<std::size_t>(up)];
            if ((u.what == nodekind::member && u.a == o && p.c.is(u.op, ".")) ||
                (u.what == nodekind::unary && p.c.is(u.op, "&")) ||
                (u.what == nodekind::call && u.a == o && t.what == typekind::unknown)) {
                continue;
            }
        }
        const cvalue address = addressof(m, n);
        if (address.what != cvalue::kind::constant && address.what != cvalue::kind::region) {
            continue;
        }
        const memory where = region(address.bits);
        const int pointer = pointerof(m, n);
        if (where == memory::plain || pointer < 0) {
            continue;
        }
        found.push_back({n, pointer, where, t.isvolatile});
    }
    std::stable_sort(found.begin(), found.end(), [&](const fixedaccess &a, const fixedaccess &b) {
        return m.nodes[static_cast<std::size_t>(a.node)].first <
               m.nodes[static_cast<std::size_t>(b.node)].first;
    });
    return found;
}

void replacekeepinglines(passview &p, int owner, std::size_t first, std::size_t last,
                         std::vector<piece> pieces) {
    const ctext &c = p.c;
    // The text after tokens [from, to), up to the token after each.
    auto gaps = [&c](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to && k + 1 < c.size(); ++k) {
            const std::string_view gap =
                c.text.substr(c.tokens[k].end, c.tokens[k + 1].begin - c.tokens[k].end);
            if (gap.find('\n') != std::string_view::npos) {
                text.append(gap);
            }
        }
        return text;
    };
    std::vector<piece> kept;
    std::size_t cursor = first;  // the gaps after the tokens before it are written
    for (piece &q : pieces) {
        if (q.first != notoken && q.first >= cursor && q.first < q.last) {
            const std::string before = gaps(cursor, q.first);
            if (!before.empty()) {
                kept.push_back(literal(before));
            }
            cursor = q.last - 1;
        }
        kept.push_back(std::move(q));
    }
    const std::string after = gaps(cursor, last - 1);
    if (!after.empty()) {
        kept.push_back(literal(after));
    }
    p.r.replace(owner, first, last, std::move(kept));
}
