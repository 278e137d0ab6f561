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
//   ((u32 *)0x3000000)[0x7FFC / 4] = ...; variable or parameter holding it,
//                                         an element's offset (the model's
//                                         folding of the store's address)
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
//   fp = pick();  fp();                   what a function returns
//
// (What a pointer, a table, a member, a parameter or a return holds is the
// model's: cmodel.h, pointsto.)
//
// What they write (a file-scope or static variable, a part of one) is such a
// variable, also through a pointer given its address (`*p = 1`, `p->m = 1`
// with `p = &v`, `bump(&v)` from a handler, `k = keys`). Inside a function
// that only handlers reach it stays as it is, since no other interrupt
// comes in while one runs; a function that the rest of the program calls
// too reads it afresh. Nothing else changes.
#include <cstdint>
#include <string>
#include <vector>

#include "passes.h"

namespace {

bool vectoraddress(const cvalue &v) {
    return v.what == cvalue::kind::constant && (v.bits == 0x03007FFCu || v.bits == 0x03FFFFFCu);
}

// The name that lvalue n is a part of (`T[1]`, `T[2].m`), or -1.
int rootname(const cmodel &m, int n) {
    for (int steps = 0; n >= 0 && steps < 64; ++steps) {
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        if (k.what == nodekind::name) {
            return n;
        }
        if (k.what != nodekind::paren && k.what != nodekind::index && k.what != nodekind::member &&
            k.what != nodekind::cast) {
            return -1;
        }
        n = k.a;
    }
    return -1;
}

struct handlers {
    const passview &p;
    const cmodel &m;
    std::vector<std::vector<int>> calls;  // per definition: what it calls
    std::vector<bool> handler;            // per declaration: a handler reaches it
    std::vector<bool> outside;            // ... and so does the rest of the program

    const declaration &decl(int d) const { return p.s.decls[static_cast<std::size_t>(d)]; }
    bool defined(int d) const {
        return decl(d).what == declared::function && !decl(d).parameter && decl(d).body != notoken;
    }
    bool live(std::size_t n) const { return m.live[n] != 0 && evaluated(m, static_cast<int>(n)); }
    int in(std::size_t n) const { return p.s.function(m.nodes[n].first); }

    // The definitions that call node n reaches.
    std::vector<int> callees(int n) const {
        std::vector<int> out;
        for (int f : calledfunctions(m, n)) {
            if (defined(f)) {
                out.push_back(f);
            }
        }
        return out;
    }

    void spread(std::vector<int> from, std::vector<bool> &reached) const {
        while (!from.empty()) {
            const auto at = static_cast<std::size_t>(from.back());
            from.pop_back();
            if (!reached[at]) {
                reached[at] = true;
                from.insert(from.end(), calls[at].begin(), calls[at].end());
            }
        }
    }

    // The functions that the handlers reach, and those that run outside
    // them too.
    void find() {
        const std::size_t nd = p.s.decls.size();
        calls.assign(nd, {});
        std::vector<int> installed;
        const auto install = [&](const std::vector<int> &what) {
            for (int f : what) {
                if (defined(f)) {
                    installed.push_back(f);
                }
            }
        };
        for (std::size_t n = 0; n < m.nodes.size(); ++n) {
            const cnode &k = m.nodes[n];
            if (!live(n)) {
                continue;
            }
            if (k.what == nodekind::assign && p.c.is(k.op, "=")) {
                const int root = rootname(m, k.a);
                if (vectoraddress(addressof(m, k.a)) ||
                    (root >= 0 &&
                     p.c.is(m.nodes[static_cast<std::size_t>(root)].first, "IntrTable"))) {
                    install(pointsto(m, k.b));
                }
            } else if (k.what == nodekind::call) {
                const int callee = inside(m, k.a);
                if (callee >= 0 &&
                    m.nodes[static_cast<std::size_t>(callee)].what == nodekind::name &&
                    p.c.is(m.nodes[static_cast<std::size_t>(callee)].first, "irqset") &&
                    k.nargs >= 2) {
                    install(pointsto(m, m.args[k.args + 1]));
                }
                const int f = in(n);
                if (f >= 0) {
                    const std::vector<int> to = callees(static_cast<int>(n));
                    calls[static_cast<std::size_t>(f)].insert(
                        calls[static_cast<std::size_t>(f)].end(), to.begin(), to.end());
                }
            }
        }
        for (std::size_t d = 0; d < nd; ++d) {
            if (decl(static_cast<int>(d)).what == declared::object &&
                decl(static_cast<int>(d)).filescope &&
                p.c.is(decl(static_cast<int>(d)).name, "IntrTable")) {
                install(m.holds[d]);
            }
        }
        handler.assign(nd, false);
        spread(installed, handler);
        std::vector<int> rest;
        for (int f : p.s.definitions) {
            if (!handler[static_cast<std::size_t>(f)]) {
                rest.push_back(f);
            }
        }
        outside.assign(nd, false);
        spread(rest, outside);
    }

    // What a pointer expression n points to where a handler writes through
    // it: a parameter's, what the calls in handlers give it.
    std::vector<int> pointed(int n) const {
        const int e = inside(m, n);
        const int d = e >= 0 && m.nodes[static_cast<std::size_t>(e)].what == nodekind::name
                          ? p.s.bind[m.nodes[static_cast<std::size_t>(e)].first]
                          : -1;
        if (d < 0 || !decl(d).parameter) {
            return pointsto(m, n);
        }
        std::vector<int> out;
        for (std::size_t c = 0; c < m.nodes.size(); ++c) {
            const cnode &k = m.nodes[c];
            if (k.what != nodekind::call || !live(c) || in(c) < 0 ||
                !handler[static_cast<std::size_t>(in(c))]) {
                continue;
            }
            for (int f : callees(static_cast<int>(c))) {
                const std::vector<int> &ps = m.parameters[static_cast<std::size_t>(f)];
                for (std::uint32_t j = 0; j < k.nargs && j < ps.size(); ++j) {
                    if (ps[j] == d) {
                        const std::vector<int> given = pointsto(m, m.args[k.args + j]);
                        out.insert(out.end(), given.begin(), given.end());
                    }
                }
            }
        }
        return out;
    }

    // The objects that a handler's store to lvalue n writes.
    std::vector<int> written(int n) const {
        n = inside(m, n);
        if (n < 0) {
            return {};
        }
        const cnode &k = m.nodes[static_cast<std::size_t>(n)];
        const auto pointer = [&](int e) {
            const typekind t =
                typeat(m, e < 0 ? -1 : m.nodes[static_cast<std::size_t>(e)].type).what;
            return t == typekind::pointer;
        };
        if (k.what == nodekind::index) {
            const int base = pointer(k.a) || !pointer(k.b) ? k.a : k.b;
            return pointer(base) ? pointed(base) : written(base);
        }
        if (k.what == nodekind::member) {
            return p.c.is(k.op, "->") ? pointed(k.a) : written(k.a);
        }
        if (k.what == nodekind::unary && p.c.is(k.op, "*")) {
            return pointed(k.a);
        }
        return designated(m, n);
    }
};

}  // namespace

void irqflags(passview &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    p.irqflag.assign(s.decls.size(), false);
    if (!c.paired || s.definitions.empty()) {
        return;
    }
    const cmodel &m = modelof(p);
    handlers h{p, m, {}, {}, {}};
    h.find();
    // What the handlers write: a file-scope or static variable, a part of
    // one, through a pointer too.
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const cnode &k = m.nodes[n];
        const bool step = (k.what == nodekind::postfix ||
                           (k.what == nodekind::unary && (c.is(k.op, "++") || c.is(k.op, "--"))));
        if ((k.what != nodekind::assign && !step) || !h.live(n) || h.in(n) < 0 ||
            !h.handler[static_cast<std::size_t>(h.in(n))]) {
            continue;
        }
        for (int d : h.written(k.a)) {
            const declaration &v = s.decls[static_cast<std::size_t>(d)];
            if (v.what == declared::object && (v.filescope || v.isstatic) && !v.isvolatile) {
                p.irqflag[static_cast<std::size_t>(d)] = true;
            }
        }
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
            (h.handler[static_cast<std::size_t>(f)] && !h.outside[static_cast<std::size_t>(f)]) ||
            (i > 0 && c.is(i - 1, "&") && unary(p, i - 1)) || (v.array && !c.is(i + 1, "["))) {
            continue;
        }
        const std::string name(c.at(i));
        const int owner = p.r.add(construct::irqflag, i, i);
        p.r.replace(owner, i, i + 1,
                    {literal("(*(volatile __typeof__(" + name + ") *)&" + name + ")")});
    }
}
