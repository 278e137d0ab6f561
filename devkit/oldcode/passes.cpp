/*
 * Works out facts that rewriting passes share about preprocessed C, and makes one kind of edit for
 * them. Operators are classified from the token before them alone, while fixed-address accesses
 * come from the model, which is built on first request and kept in the passview. Each access found
 * is paired with the pointer it goes through, in text order. Replacements go into the passview's
 * rewrite as one edit, padded with the line ends that the new pieces would lose.
 */
#include "passes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Whether the group `( ... )` at token i is a type name: a cast's, or
// sizeof's.
bool typename_(const passview &p, std::size_t i) {
    return p.c.is(i, "(") && typestart(p.c, p.s, i + 1);
}

}  // namespace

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
    // A closing parenthesis is ambiguous: after `(a)` a '-' subtracts, but after the cast in
    // `(int) -x` or the condition in `if (x) *p = 1;` a new operand starts. What stands in or
    // before the group decides.
    if (c.is(b, ")")) {
        const std::size_t open = c.match[b];
        if (open == notoken) {
            return false;
        }
        return typename_(p, open) ||
               (open > 0 && (c.is(open - 1, "if") || c.is(open - 1, "while") ||
                             c.is(open - 1, "for") || c.is(open - 1, "switch")));
    }
    // The question passes to the ++ itself: in `a++ * b` the word a makes the '*' binary, in `;
    // ++*p` the semicolon makes it unary. The index falls each time, so the recursion ends.
    if (c.is(b, "++") || c.is(b, "--")) {
        // After a postfix ++ an operator is binary; after a prefix one unary.
        return unary(p, b);
    }
    return true;
}

bool unevaluated(const passview &p, std::size_t i) { return p.s.unevaluated[i] != 0; }

const cmodel &modelof(passview &p) {
    if (p.model == nullptr) {
        // The passview shares ownership of the model, so the returned reference holds only while
        // p.model is left in place.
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
            // C allows `2[p]` for `p[2]`, so the pointer may be the second operand.
            const bool swapped = a != typekind::pointer && a != typekind::array &&
                                 (b == typekind::pointer || b == typekind::array);
            return swapped ? k.b : k.a;
        }
        if (k.what == nodekind::member) {
            if (m.c->is(k.op, "->")) {
                return k.a;
            }
            // For `P->a.b` the walk goes from `.b` to its base `P->a`, whose `->` gives P.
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
            // In `P->a.b` this drops `P->a`, so that only the outermost lvalue is recorded. The
            // test on u.a keeps call arguments, which do load.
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
    // Model order need not be text order. Accesses that start at the same token keep their model
    // order.
    std::stable_sort(found.begin(), found.end(), [&](const fixedaccess &a, const fixedaccess &b) {
        return m.nodes[static_cast<std::size_t>(a.node)].first <
               m.nodes[static_cast<std::size_t>(b.node)].first;
    });
    return found;
}

// The range must hold at least one token, since `last - 1` is used below.
void replacekeepinglines(passview &p, int owner, std::size_t first, std::size_t last,
                         std::vector<piece> pieces) {
    const ctext &c = p.c;
    // The text after tokens [from, to), up to the token after each.
    auto gaps = [&c](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t k = from; k < to && k + 1 < c.size(); ++k) {
            const std::string_view gap =
                c.text.substr(c.tokens[k].end, c.tokens[k + 1].begin - c.tokens[k].end);
            // Gaps without a line end are dropped, as losing them moves no token to another line.
            if (gap.find('\n') != std::string_view::npos) {
                text.append(gap);
            }
        }
        return text;
    };
    std::vector<piece> kept;
    std::size_t cursor = first;  // the gaps after the tokens before it are written
    for (piece &q : pieces) {
        // Literal pieces, and pieces that start before the cursor, pass through without moving it,
        // so no gap is written twice on their account.
        if (q.first != notoken && q.first >= cursor && q.first < q.last) {
            const std::string before = gaps(cursor, q.first);
            if (!before.empty()) {
                kept.push_back(literal(before));
            }
            // The gap after a piece's last token is not part of the piece and is still owed.
            // Replacing [10, 16) with the piece [12, 14) writes the gaps after 10 and 11, then the
            // piece with its inner gap, then those after 13 and 14. The gap after 15 lies outside
            // the edit.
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
