// Variables that an interrupt handler changes are read afresh wherever the
// rest of the program reads them, as GCC 3 loaded them: a wait on such a
// flag ends, a loop that tests it is not split on its value.
//
//   int vblanked;                        (set by the VBlank handler)
//   while (!vblanked);   ->  while (!(*(volatile __typeof__(vblanked) *)&vblanked));
//
// The handlers: functions written to the BIOS's vector at 0x03007FFC, put
// in IntrTable, or given to irqset; and the functions of the file that they
// call. What they write (a file-scope or static variable, a part of one) is
// such a variable; inside the handlers it stays as it is, since no other
// interrupt comes in while one runs.
#include <string>
#include <vector>

#include "passes.h"

namespace {

// The function definitions named in tokens [b, e).
void functionsnamed(const program &p, std::size_t b, std::size_t e, std::vector<bool> &handler) {
    for (std::size_t i = b; i < e && i < p.c.size(); ++i) {
        const int d = p.s.bind[i];
        if (d >= 0 && p.s.decls[static_cast<std::size_t>(d)].what == declared::function &&
            p.s.decls[static_cast<std::size_t>(d)].body != none) {
            handler[static_cast<std::size_t>(d)] = true;
        }
    }
}

// Whether tokens [b, e) hold the address of the BIOS's interrupt vector.
bool vectoraddress(const program &p, std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) {
        long long value = 0;
        if (p.c.number(i) && numbervalue(p.c.at(i), value) &&
            (value == 0x03007FFC || value == 0x03FFFFFC)) {
            return true;
        }
    }
    return false;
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

}  // namespace

void irqflags(program &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    p.irqflag.assign(s.decls.size(), false);
    if (!c.paired || s.definitions.empty()) {
        return;
    }
    std::vector<bool> handler(s.decls.size(), false);
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c.is(i, "=")) {
            // *(...)0x03007FFC = handler;  IntrTable[n] = handler;
            const std::size_t left = leftside(c, i);
            const bool table = c.is(left, "IntrTable");
            if (table || vectoraddress(p, left, i)) {
                functionsnamed(p, i + 1, assignmentend(c, i + 1), handler);
            }
        } else if (c.is(i, "irqset") && c.is(i + 1, "(")) {
            // irqset(mask, handler): the names after its first argument.
            const std::size_t second = assignmentend(c, i + 2);
            if (c.is(second, ",")) {
                functionsnamed(p, second + 1, c.match[i + 1], handler);
            }
        }
    }
    for (const declaration &d : s.decls) {
        if (c.at(d.name) == "IntrTable" && d.init != none) {
            functionsnamed(p, d.init, d.initend, handler);
        }
    }
    // And what they call, in the same file.
    std::vector<int> work;
    for (int f : s.definitions) {
        if (handler[static_cast<std::size_t>(f)]) {
            work.push_back(f);
        }
    }
    while (!work.empty()) {
        const std::size_t body = s.decls[static_cast<std::size_t>(work.back())].body;
        work.pop_back();
        for (std::size_t i = body; i < c.match[body]; ++i) {
            const int d = s.bind[i];
            if (d >= 0 && c.is(i + 1, "(") && !handler[static_cast<std::size_t>(d)] &&
                s.decls[static_cast<std::size_t>(d)].what == declared::function &&
                s.decls[static_cast<std::size_t>(d)].body != none) {
                handler[static_cast<std::size_t>(d)] = true;
                work.push_back(d);
            }
        }
    }
    // What the handlers write.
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
            // The variable at the root of what is written: `v`, `v[i]`, `v.m`.
            std::size_t root = none;
            if (op || (step && i > 0 && !unary(p, i))) {
                const std::size_t start = postfixstart(p, i - 1);
                root = start != none && c.name(start) ? start : none;
            } else if (c.name(i + 1)) {
                root = i + 1;
            }
            if (root == none || (root > 0 && c.is(root - 1, "*") && unary(p, root - 1))) {
                continue;
            }
            const int d = s.bind[root];
            if (d >= 0) {
                const declaration &v = s.decls[static_cast<std::size_t>(d)];
                if (v.what == declared::object && (v.filescope || v.isstatic) && !v.isvolatile) {
                    p.irqflag[static_cast<std::size_t>(d)] = true;
                }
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
        if (s.declares[i] != 0 || f < 0 || handler[static_cast<std::size_t>(f)] ||
            (i > 0 && c.is(i - 1, "&") && unary(p, i - 1)) || (v.array && !c.is(i + 1, "["))) {
            continue;
        }
        const std::string name(c.at(i));
        const int owner = p.r.add(construct::irqflag, i, i);
        p.r.replace(owner, i, i + 1,
                    {literal("(*(volatile __typeof__(" + name + ") *)&" + name + ")")});
    }
}
