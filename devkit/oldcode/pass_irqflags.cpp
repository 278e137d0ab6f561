// Variables that an interrupt handler changes are read afresh wherever the
// rest of the program reads them, as GCC 3 loaded them: a wait on such a
// flag ends, a loop that tests it is not split on its value.
//
//   int vblanked;                        (set by the VBlank handler)
//   while (!vblanked);   ->  while (!(*(volatile __typeof__(vblanked) *)&vblanked));
//
// The handlers are the functions that these install, and every function
// that those reach:
//
//   *(u32 *)0x3007FFC = (u32)vbl;         the BIOS's vector (or its mirror at
//   REG_INTMAIN = vbl;                    0x03FFFFFC), in any spelling of the
//   *(u32 *)(0x3000000 + 0x7FFC) = ...;   address: a macro, a constant
//   u32 *v = (u32 *)VECTOR; *v = ...;     expression, an enum constant, a
//                                         variable or parameter holding it
//   IntrTable[1] = vbl;                   the runtime dispatcher's table, by
//   void (*IntrTable[14])(void) = {vbl};  element or by initialiser
//   irqset(IRQ_VBLANK, vbl);              the runtime's irqset
//
//   vbl() { checkkeys(); }                a direct call, also of a function
//                                         defined later without a prototype
//                                         (GCC 3 declared it there and went on)
//   void (*onvbl)(void) = vbl;            a function-pointer variable: every
//   irqset(1, onvbl);  onvbl();           function stored in it, installed or
//                                         called through
//   steps[phase]();  jobs[i].run();       a table called through: every
//                                         function in it
//   run(tick);  void run(fn f) { f(); }   what a parameter is given
//
// What they write (a file-scope or static variable, a part of one) is such a
// variable, also through a pointer given its address (`*p = 1`, `p->m = 1`
// with `p = &v`, `bump(&v)` from a handler, `k = keys`). Inside a function
// that only handlers reach it stays as it is, since no other interrupt
// comes in while one runs; a function that the rest of the program calls
// too reads it afresh. Nothing else changes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "passes.h"

namespace {

bool vectoraddress(std::uint32_t address) {
    return address == 0x03007FFCu || address == 0x03FFFFFCu;
}

// The first token of the left side of the assignment whose operator is
// token i: back to the start of its statement or expression.
std::size_t leftside(const ctext &c, std::size_t i) {
    std::size_t j = i;
    while (j > 0) {
        const std::size_t b = j - 1;
        if (c.is(b, ")") || c.is(b, "]")) {
            j = c.match[b];
            continue;
        }
        if (c.is(b, ";") || c.is(b, "{") || c.is(b, "}") || c.is(b, ",") || c.is(b, "(") ||
            c.is(b, "=") || c.is(b, ":") || c.is(b, "?") || c.is(b, "return")) {
            break;
        }
        j = b;
    }
    return j;
}

bool assignment(std::string_view t) {
    return t == "=" || t == "+=" || t == "-=" || t == "*=" || t == "/=" || t == "%=" || t == "&=" ||
           t == "^=" || t == "|=" || t == "<<=" || t == ">>=";
}

using range = std::pair<std::size_t, std::size_t>;

// Which functions the handlers reach, from what the file says: the calls
// each function makes (by name, through variables, through tables) and the
// values stored in each variable (initialisers, assignments, arguments).
struct reach {
    const program &p;
    const ctext &c;
    const cscope &s;
    std::unordered_map<std::string_view, int> definitions;  // the functions defined, by name
    std::vector<std::vector<range>> values;  // per variable: the expressions stored in it
    std::vector<std::vector<int>> calls;     // per function: what it calls, directly or through
    std::vector<std::uint8_t> vectorheld;    // per variable: it holds the vector's address
    // Constant values of enum constants and initialised variables, found
    // once: 0 not yet, 1 being found, 2 none, 3 `known`.
    std::vector<std::uint8_t> found;
    std::vector<std::uint32_t> known;

    const declaration &decl(int d) const { return s.decls[static_cast<std::size_t>(d)]; }
    bool defined(int d) const {
        const declaration &x = decl(d);
        return x.what == declared::function && !x.parameter && x.body != none;
    }

    // What the name at token i stands for in the reach: a function
    // definition (found by name where no declaration is in sight, as GCC 3
    // declared a called name there), a variable or parameter, or -1.
    int node(std::size_t i) const {
        if (!c.name(i) || s.unevaluated[i] != 0 ||
            (i > 0 && (c.is(i - 1, ".") || c.is(i - 1, "->")))) {
            return -1;
        }
        const int d = s.bind[i];
        const std::string_view name = d < 0 ? c.at(i) : c.at(decl(d).name);
        if (d < 0 || (decl(d).what == declared::function && !decl(d).parameter)) {
            if (d >= 0 && decl(d).body != none) {
                return d;
            }
            const auto f = definitions.find(name);
            return f == definitions.end() ? -1 : f->second;
        }
        return decl(d).what == declared::object || decl(d).what == declared::function ? d : -1;
    }

    // The functions and variables named in tokens [b, e), but not those
    // called there (their results are what is stored).
    void named(range r, std::vector<int> &out) const {
        for (std::size_t i = r.first; i < r.second && i < c.size(); ++i) {
            const int n = c.is(i + 1, "(") ? -1 : node(i);
            if (n >= 0) {
                out.push_back(n);
            }
        }
    }

    // The variable at the root of the left side [b, e) of an assignment:
    // `v`, `v[i]`, `*v`, `v.m`, `(T *)v`.
    int root(std::size_t b, std::size_t e) const {
        for (std::size_t j = b; j < e; ++j) {
            if (c.is(j, "(") && typename_(p, j)) {
                j = c.match[j];
                continue;
            }
            const int n = node(j);
            if (n >= 0) {
                return defined(n) ? -1 : n;
            }
        }
        return -1;
    }

    // The definition's own name token: its declarator, not a prototype's.
    std::size_t definitionname(int f) const {
        const std::size_t body = decl(f).body;
        for (std::size_t j = body; j-- > 0;) {
            if (s.declares[j] != 0 && s.bind[j] == f) {
                return j;
            }
            if (s.function(j) >= 0) {
                break;  // in the body before: no declarator of this one
            }
        }
        return none;
    }

    // The declarations of the definition f's parameters, in order (-1 for
    // one not found).
    std::vector<int> parameters(int f) const {
        std::vector<int> ids;
        const std::size_t name = definitionname(f);
        if (name == none || !c.is(name + 1, "(")) {
            return ids;
        }
        const std::size_t close = c.match[name + 1];
        for (std::size_t b = name + 2; b < close;) {
            const std::size_t e = assignmentend(c, b);
            int id = -1;
            for (std::size_t j = b; j < e && id < 0; ++j) {
                if (s.declares[j] == 0) {
                    continue;
                }
                id = s.bind[j];
                if (j == b && j + 1 == e) {
                    // `f(a, b) int a; void (*b)(void); {`: the declaration below.
                    for (std::size_t o = close + 1; o < decl(f).body; ++o) {
                        if (s.declares[o] != 0 && c.at(o) == c.at(j)) {
                            id = s.bind[o];
                            break;
                        }
                    }
                }
            }
            ids.push_back(id);
            b = e + 1;
        }
        return ids;
    }

    // The callee of the call whose '(' is token k: a function definition or
    // the variable called through, or -1 (also where token k starts no call).
    int callee(std::size_t k) const {
        if (k == 0) {
            return -1;
        }
        const std::size_t b = k - 1;
        if (c.is(b, ")")) {
            const std::size_t open = c.match[b];
            if (open == none || typename_(p, open) ||
                (open > 0 && (c.is(open - 1, "if") || c.is(open - 1, "while") ||
                              c.is(open - 1, "for") || c.is(open - 1, "switch")))) {
                return -1;
            }
        } else if (!c.name(b) && !c.is(b, "]")) {
            return -1;
        }
        const std::size_t start = postfixstart(p, b);
        if (start == none) {
            return -1;
        }
        for (std::size_t j = start; j <= b; ++j) {
            if (s.declares[j] != 0) {
                return -1;  // a declarator: `void (*f)(void);`
            }
        }
        for (std::size_t j = start; j <= b; ++j) {
            if (c.is(j, "(") && typename_(p, j)) {
                j = c.match[j];
                continue;
            }
            const int n = node(j);
            if (n >= 0) {
                return n;
            }
        }
        return -1;
    }

    // The value of the expression at token i, before token `end`, in the
    // target's 32-bit unsigned arithmetic; `next` receives the token after
    // it. Casts keep the value; a postfix operator after an operand ends it.
    bool evaluate(std::size_t i, std::size_t end, int lowest, std::uint32_t &v, std::size_t &next,
                  int depth) {
        if (!operand(i, end, v, next, depth)) {
            return false;
        }
        for (;;) {
            const std::size_t o = next;
            const int level = o < end ? binaryprecedence(c.at(o)) : 0;
            if (level == 0 || level < lowest) {
                return true;
            }
            std::uint32_t w = 0;
            if (!evaluate(o + 1, end, level + 1, w, next, depth + 1)) {
                return false;
            }
            const std::string_view op = c.at(o);
            if ((op == "/" || op == "%") && w == 0) {
                return false;
            }
            if ((op == "<<" || op == ">>") && w >= 32) {
                return false;
            }
            v = op == "*"    ? v * w
                : op == "/"  ? v / w
                : op == "%"  ? v % w
                : op == "+"  ? v + w
                : op == "-"  ? v - w
                : op == "<<" ? v << w
                : op == ">>" ? v >> w
                : op == "<"  ? v < w
                : op == ">"  ? v > w
                : op == "<=" ? v <= w
                : op == ">=" ? v >= w
                : op == "==" ? v == w
                : op == "!=" ? v != w
                : op == "&"  ? v & w
                : op == "^"  ? v ^ w
                : op == "|"  ? v | w
                : op == "&&" ? (v != 0 && w != 0)
                             : (v != 0 || w != 0);
        }
    }

    bool operand(std::size_t i, std::size_t end, std::uint32_t &v, std::size_t &next, int depth) {
        if (depth > 64 || i >= end) {
            return false;
        }
        bool ok = false;
        if (c.number(i)) {
            long long value = 0;
            ok = numbervalue(c.at(i), value);
            v = static_cast<std::uint32_t>(value);
            next = i + 1;
        } else if (c.is(i, "(") && c.match[i] < end) {
            const std::size_t close = c.match[i];
            if (typename_(p, i)) {
                return !c.is(close + 1, "{") && operand(close + 1, end, v, next, depth + 1);
            }
            ok = evaluate(i + 1, close, 1, v, next, depth + 1) && next == close;
            next = close + 1;
        } else if (c.is(i, "-") || c.is(i, "+") || c.is(i, "~") || c.is(i, "!")) {
            if (!operand(i + 1, end, v, next, depth + 1)) {
                return false;
            }
            v = c.is(i, "-") ? 0u - v : c.is(i, "~") ? ~v : c.is(i, "!") ? v == 0 : v;
            return true;
        } else if (c.name(i)) {
            ok = namevalue(i, v, depth);
            next = i + 1;
        }
        return ok && !(next < end && (c.is(next, "[") || c.is(next, "(") || c.is(next, ".") ||
                                      c.is(next, "->") || c.is(next, "++") || c.is(next, "--")));
    }

    // The whole of tokens [b, e) as a constant.
    bool constant(range r, std::uint32_t &v, int depth) {
        std::size_t next = 0;
        return evaluate(r.first, r.second, 1, v, next, depth + 1) && next == r.second;
    }

    // An enum constant's value, or an initialised variable's; a variable
    // holding the vector's address gives that.
    bool namevalue(std::size_t i, std::uint32_t &v, int depth) {
        const int d = s.bind[i];
        if (d < 0) {
            return false;
        }
        const declaration &x = decl(d);
        if (x.what == declared::object && vectorheld[static_cast<std::size_t>(d)] != 0) {
            v = 0x03007FFCu;
            return true;
        }
        if (x.what != declared::enumconstant && (x.what != declared::object || x.init == none)) {
            return false;
        }
        const auto at = static_cast<std::size_t>(d);
        if (found[at] == 0) {
            found[at] = 1;
            std::uint32_t w = 0;
            const bool ok = x.what == declared::enumconstant
                                ? enumvalue(x.name, w, depth)
                                : constant({x.init, x.initend}, w, depth);
            found[at] = ok ? 3 : 2;
            known[at] = w;
        }
        v = known[at];
        return found[at] == 3;
    }

    // The value of the enum constant declared at token `name`: its own, or
    // one more than the constant before it.
    bool enumvalue(std::size_t name, std::uint32_t &v, int depth) {
        std::uint32_t steps = 0;
        for (std::size_t j = name;; ++steps) {
            if (c.is(j + 1, "=")) {
                if (!constant({j + 2, assignmentend(c, j + 2)}, v, depth)) {
                    return false;
                }
                v += steps;
                return true;
            }
            if (j == 0 || c.is(j - 1, "{")) {
                v = steps;
                return true;
            }
            if (!c.is(j - 1, ",")) {
                return false;
            }
            // The constant before: the first token of the item before the ','.
            std::size_t before = j - 1;
            while (before > 0 && !c.is(before - 1, ",") && !c.is(before - 1, "{")) {
                --before;
                if (c.is(before, ")") || c.is(before, "]")) {
                    before = c.match[before];
                }
            }
            if (!c.name(before)) {
                return false;
            }
            const int d = s.bind[before];
            if (d >= 0 && found[static_cast<std::size_t>(d)] == 3) {
                v = known[static_cast<std::size_t>(d)] + steps + 1;
                return true;
            }
            j = before;
        }
    }

    // Whether the left side [b, e) of an assignment designates the vector:
    // an expression in it gives its address, or a variable in it holds it.
    // A variable alone is given a value, not written through.
    bool designatesvector(std::size_t b, std::size_t e) {
        if (e - b < 2 || e - b > 128 || (c.is(b, "(") && c.match[b] + 1 == e && e - b == 3)) {
            return false;
        }
        for (std::size_t j = b; j < e; ++j) {
            const int d = s.bind[j];
            if (d >= 0 && decl(d).what == declared::object &&
                vectorheld[static_cast<std::size_t>(d)] != 0) {
                return true;
            }
            std::uint32_t v = 0;
            std::size_t next = 0;
            // Where an address can start: after a bracket, a cast or a '*'.
            const bool start = j == b || c.is(j - 1, "(") || c.is(j - 1, "[") || c.is(j - 1, ")") ||
                               c.is(j - 1, "*");
            if (start && (c.number(j) || c.is(j, "(") || c.name(j)) &&
                evaluate(j, e, 1, v, next, 0) && vectoraddress(v)) {
                return true;
            }
        }
        return false;
    }
};

// Marks the reach of `from` (functions and variables) in `reached`.
void spread(const reach &g, std::vector<int> from, std::vector<bool> &reached) {
    while (!from.empty()) {
        const int n = from.back();
        from.pop_back();
        const auto at = static_cast<std::size_t>(n);
        if (reached[at]) {
            continue;
        }
        reached[at] = true;
        if (g.defined(n)) {
            from.insert(from.end(), g.calls[at].begin(), g.calls[at].end());
        } else {
            for (const range &r : g.values[at]) {
                g.named(r, from);
            }
        }
    }
}

// The functions that the handlers reach (`handler`), and those that run
// outside them too (`outside`).
void findhandlers(reach &g, std::vector<bool> &handler, std::vector<bool> &outside) {
    const ctext &c = g.c;
    const cscope &s = g.s;
    const std::size_t n = s.decls.size();
    for (int f : s.definitions) {
        g.definitions.emplace(c.at(s.decls[static_cast<std::size_t>(f)].name), f);
    }
    for (std::size_t d = 0; d < n; ++d) {
        const declaration &x = s.decls[d];
        if (x.what == declared::object && x.init != none) {
            g.values[d].emplace_back(x.init, x.initend);
        }
    }
    // Assignments and calls, in the functions' bodies.
    std::vector<range> assignments;  // [left side, operator)
    std::vector<std::vector<int>> parameters(n);
    std::vector<bool> listed(n, false);
    for (int f : s.definitions) {
        const std::size_t body = s.decls[static_cast<std::size_t>(f)].body;
        for (std::size_t i = body; i < c.match[body]; ++i) {
            if (c.is(i, "=")) {
                const std::size_t left = leftside(c, i);
                bool declares = false;
                for (std::size_t j = left; j < i && !declares; ++j) {
                    declares = s.declares[j] != 0;
                }
                if (declares) {
                    continue;  // an initialiser, in values already
                }
                assignments.emplace_back(left, i);
                const int r = g.root(left, i);
                if (r >= 0) {
                    g.values[static_cast<std::size_t>(r)].emplace_back(i + 1,
                                                                       assignmentend(c, i + 1));
                }
            } else if (c.is(i, "(")) {
                const int callee = g.callee(i);
                if (callee < 0) {
                    continue;
                }
                g.calls[static_cast<std::size_t>(f)].push_back(callee);
                if (!g.defined(callee) || !c.name(i - 1)) {
                    continue;
                }
                // What each argument gives its parameter.
                const auto at = static_cast<std::size_t>(callee);
                if (!listed[at]) {
                    listed[at] = true;
                    parameters[at] = g.parameters(callee);
                }
                std::size_t b = i + 1;
                for (std::size_t k = 0; b < c.match[i] && k < parameters[at].size(); ++k) {
                    const std::size_t e = assignmentend(c, b);
                    if (parameters[at][k] >= 0) {
                        g.values[static_cast<std::size_t>(parameters[at][k])].emplace_back(b, e);
                    }
                    b = e + 1;
                }
            }
        }
    }
    // The variables that hold the vector's address, through each other too
    // (a chain of copies a few long).
    for (int round = 0, more = 1; more != 0 && round < 16; ++round) {
        more = 0;
        std::fill(g.found.begin(), g.found.end(), 0);
        for (std::size_t d = 0; d < n; ++d) {
            if (g.vectorheld[d] != 0 || s.decls[d].what != declared::object) {
                continue;
            }
            for (const range &r : g.values[d]) {
                std::uint32_t v = 0;
                if (g.constant(r, v, 0) && vectoraddress(v)) {
                    g.vectorheld[d] = 1;
                    more = 1;
                    break;
                }
            }
        }
    }
    std::fill(g.found.begin(), g.found.end(), 0);
    // What is installed.
    std::vector<int> installed;
    for (const auto &[left, op] : assignments) {
        const int r = g.root(left, op);
        if (c.is(left, "IntrTable") ||
            (r >= 0 && c.is(s.decls[static_cast<std::size_t>(r)].name, "IntrTable")) ||
            g.designatesvector(left, op)) {
            g.named({op + 1, assignmentend(c, op + 1)}, installed);
        }
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c.is(i, "irqset") && c.is(i + 1, "(") && s.declares[i] == 0) {
            // irqset(mask, handler): what follows its first argument.
            const std::size_t second = assignmentend(c, i + 2);
            if (c.is(second, ",")) {
                g.named({second + 1, c.match[i + 1]}, installed);
            }
        }
    }
    for (std::size_t d = 0; d < n; ++d) {
        if (s.decls[d].what == declared::object && s.decls[d].filescope &&
            c.is(s.decls[d].name, "IntrTable")) {
            installed.push_back(static_cast<int>(d));
        }
    }
    std::vector<bool> reached(n, false);
    spread(g, installed, reached);
    std::vector<int> rest;
    for (int f : s.definitions) {
        handler[static_cast<std::size_t>(f)] = reached[static_cast<std::size_t>(f)];
        if (!handler[static_cast<std::size_t>(f)]) {
            rest.push_back(f);
        }
    }
    std::vector<bool> elsewhere(n, false);
    spread(g, rest, elsewhere);
    for (int f : s.definitions) {
        outside[static_cast<std::size_t>(f)] = elsewhere[static_cast<std::size_t>(f)];
    }
}

// The variables whose addresses the pointer variables `work` are given
// (`&v`, an array `a`), through copies of other pointers too; a parameter
// only by the calls in handlers.
void pointees(const reach &g, std::vector<int> work, const std::vector<bool> &handler,
              std::vector<int> &targets) {
    const ctext &c = g.c;
    std::vector<bool> seen(g.s.decls.size(), false);
    while (!work.empty()) {
        const auto at = static_cast<std::size_t>(work.back());
        work.pop_back();
        if (seen[at]) {
            continue;
        }
        seen[at] = true;
        for (const range &r : g.values[at]) {
            const int f = g.s.function(r.first);
            if (g.s.decls[at].parameter && (f < 0 || !handler[static_cast<std::size_t>(f)])) {
                continue;
            }
            for (std::size_t j = r.first; j < r.second; ++j) {
                const int e = c.is(j + 1, "(") ? -1 : g.node(j);
                if (e < 0 || g.defined(e) || g.decl(e).what != declared::object) {
                    continue;
                }
                const declaration &x = g.decl(e);
                if ((j > 0 && c.is(j - 1, "&") && unary(g.p, j - 1)) || x.array) {
                    targets.push_back(e);
                } else if (x.pointer || x.elementpointer) {
                    work.push_back(e);
                }
            }
        }
    }
}

}  // namespace

void irqflags(program &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    p.irqflag.assign(s.decls.size(), false);
    if (!c.paired || s.definitions.empty()) {
        return;
    }
    const std::size_t n = s.decls.size();
    reach g{p,
            c,
            s,
            {},
            std::vector<std::vector<range>>(n),
            std::vector<std::vector<int>>(n),
            std::vector<std::uint8_t>(n, 0),
            std::vector<std::uint8_t>(n, 0),
            std::vector<std::uint32_t>(n, 0)};
    std::vector<bool> handler(n, false);
    std::vector<bool> outside(n, false);
    findhandlers(g, handler, outside);
    const auto flag = [&](int d) {
        const declaration &v = s.decls[static_cast<std::size_t>(d)];
        if (v.what == declared::object && (v.filescope || v.isstatic) && !v.isvolatile) {
            p.irqflag[static_cast<std::size_t>(d)] = true;
        }
    };
    // What the handlers write, and the pointers they write through.
    std::vector<int> pointers;
    for (int f : s.definitions) {
        if (!handler[static_cast<std::size_t>(f)]) {
            continue;
        }
        const std::size_t body = s.decls[static_cast<std::size_t>(f)].body;
        for (std::size_t i = body; i < c.match[body]; ++i) {
            const bool op = assignment(c.at(i));
            const bool step = c.is(i, "++") || c.is(i, "--");
            if (!op && !step) {
                continue;
            }
            // The variable at the root of what is written: `v`, `v[i]`, `v.m`;
            // or the pointer written through: `*p`, `(*p)`, `p[i]`, `p->m`.
            std::size_t root = none;
            bool through = false;
            if (op || (step && i > 0 && !unary(p, i))) {
                const std::size_t start = postfixstart(p, i - 1);
                if (start != none && c.name(start)) {
                    root = start;
                } else if (start != none && c.is(start, "(") && c.is(start + 1, "*") &&
                           c.name(start + 2)) {
                    root = start + 2;
                    through = true;
                }
            } else if (c.name(i + 1)) {
                root = i + 1;
            } else if (c.is(i + 1, "*") && c.name(i + 2)) {
                root = i + 2;
                through = true;
            }
            if (root == none) {
                continue;
            }
            through = through || (root > 0 && c.is(root - 1, "*") && unary(p, root - 1));
            const int d = s.bind[root];
            if (d < 0 || s.decls[static_cast<std::size_t>(d)].what != declared::object) {
                continue;
            }
            if (!through) {
                flag(d);
            }
            if (through || (!s.decls[static_cast<std::size_t>(d)].array &&
                            (c.is(root + 1, "[") || c.is(root + 1, "->")))) {
                pointers.push_back(d);
            }
        }
    }
    std::vector<int> targets;
    pointees(g, pointers, handler, targets);
    for (int t : targets) {
        flag(t);
    }
    // Their reads elsewhere.
    for (std::size_t i = 0; i < c.size(); ++i) {
        const int d = s.bind[i];
        if (d < 0 || !p.irqflag[static_cast<std::size_t>(d)] || unevaluated(p, i)) {
            continue;
        }
        const declaration &v = s.decls[static_cast<std::size_t>(d)];
        const int f = s.function(i);
        if (s.declares[i] != 0 || f < 0 ||
            (handler[static_cast<std::size_t>(f)] && !outside[static_cast<std::size_t>(f)]) ||
            (i > 0 && c.is(i - 1, "&") && unary(p, i - 1)) || (v.array && !c.is(i + 1, "["))) {
            continue;
        }
        const std::string name(c.at(i));
        const int owner = p.r.add(construct::irqflag, i, i);
        p.r.replace(owner, i, i + 1,
                    {literal("(*(volatile __typeof__(" + name + ") *)&" + name + ")")});
    }
}
