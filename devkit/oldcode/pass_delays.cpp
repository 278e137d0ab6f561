// Delay loops run every pass, at the pace of GCC 3's ARM code on the
// cartridges of the time (26 to 32 cycles a pass from ROM at the wait states
// after reset, which is what today's compiled loop takes as well): a loop
// whose condition and body do nothing seen (plain variables, numbers,
// operators) and whose values are read by nobody after it.
//
//   for (i = 0; i < 30000; i++);   ->  for (i = 0; i < 30000; i++) __asm__ __volatile__("\n...\n");
//
// The asm keeps the loop and adds no instruction: its text is 200 empty
// lines. GCC counts an asm as one instruction per line, so to GCC the loop
// is too large to unroll, peel or copy: a short delay (`for (i = 0; i < 10;
// i++);`, `wait(8)` over `while (n--);`) stays a loop of its passes, and
// every shape compiles to the same two or three instructions a pass as a
// long one. (The function that holds it looks that much larger to the
// inliner as well.)
//
// A loop whose results are used is work, and keeps all of -O3: a counter
// read after the loop, a global that another function reads. A loop with
// no condition, or a constant one, waits for ever and needs nothing.
#include <string>
#include <vector>

#include "passes.h"

namespace {

bool assignmentoperator(std::string_view t) {
    return t == "=" || t == "+=" || t == "-=" || t == "*=" || t == "/=" || t == "%=" || t == "&=" ||
           t == "^=" || t == "|=" || t == "<<=" || t == ">>=";
}

struct loop {
    std::size_t first;           // for, while or do
    std::size_t last;            // its last token
    std::size_t init = notoken;  // a for's first clause [init, initend)
    std::size_t initend = notoken;
    std::size_t cond = notoken;  // the condition [cond, condend)
    std::size_t condend = notoken;
    std::size_t step = notoken;  // a for's third clause [step, stepend)
    std::size_t stepend = notoken;
    std::size_t body = notoken;  // the body [body, bodylast]
    std::size_t bodylast = notoken;
};

struct delays {
    passview &p;
    const ctext &c;
    const cscope &s;
    std::vector<std::vector<std::size_t>> uses;  // per declaration, the tokens naming it
    // Per declaration, the `for (v = E; ...)` statements that set it first:
    // the tokens [from, to] after their first clause.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> reset;

    // Whether tokens [b, e) do nothing seen.
    bool unseen(std::size_t b, std::size_t e) const {
        for (std::size_t i = b; i < e; ++i) {
            const token &t = c.tokens[i];
            if (t.what == kind::number) {
                continue;
            }
            if (t.what == kind::literal) {
                return false;
            }
            if (t.what == kind::word) {
                if (iskeyword(c.at(i)) || c.is(i + 1, "(")) {
                    return false;
                }
                // A name the reader does not know (a type it does not
                // know, such as `volatile _Float32x a;`, leaves the
                // variable unknown) may be anything: not a delay.
                const int d = s.bind[i];
                if (d < 0) {
                    return false;
                }
                const declaration &v = s.decls[static_cast<std::size_t>(d)];
                if (v.what == declared::enumconstant) {
                    continue;
                }
                if (v.what != declared::object || v.isvolatile || v.array ||
                    p.irqflag[static_cast<std::size_t>(d)]) {
                    return false;
                }
                continue;
            }
            const std::string_view q = c.at(i);
            if (q == "[" || q == "." || q == "->" || q == "#" || q == "##" ||
                (q == "(" && i > b && c.is(i - 1, ")"))) {
                return false;
            }
            if ((q == "*" || q == "&") && unary(p, i)) {
                return false;
            }
        }
        return true;
    }

    // The declarations that tokens [b, e) assign.
    void assigned(std::size_t b, std::size_t e, std::vector<int> &out) const {
        for (std::size_t i = b; i < e; ++i) {
            const int d = s.bind[i];
            if (d < 0 || s.decls[static_cast<std::size_t>(d)].what != declared::object) {
                continue;
            }
            if (assignmentoperator(c.at(i + 1)) || c.is(i + 1, "++") || c.is(i + 1, "--") ||
                (i > b && (c.is(i - 1, "++") || c.is(i - 1, "--")))) {
                out.push_back(d);
            }
        }
    }

    // Whether declaration d is named in tokens [b, e).
    bool names(int d, std::size_t b, std::size_t e) const {
        for (std::size_t i = b; i < e; ++i) {
            if (s.bind[i] == d) {
                return true;
            }
        }
        return false;
    }

    // Whether the value that the loop leaves in d is read by anyone: a use
    // outside the loop that is neither a plain assignment to it nor inside
    // a for that sets it first (a for around the loop does not: its
    // condition and step read what the loop left).
    bool read(int d, const loop &l) const {
        const declaration &v = s.decls[static_cast<std::size_t>(d)];
        if (v.name >= l.first && v.name <= l.last) {
            return false;  // declared in the loop
        }
        const int function = s.function(l.first);
        const bool local = !v.filescope && !v.isstatic;
        for (std::size_t u : uses[static_cast<std::size_t>(d)]) {
            if ((u >= l.first && u <= l.last) || s.declares[u] != 0) {
                continue;
            }
            if (local && s.function(u) != function) {
                continue;
            }
            if (c.is(u + 1, "=")) {
                const std::size_t end = assignmentend(c, u + 2);
                if (!names(d, u + 2, end)) {
                    continue;  // overwritten
                }
            }
            bool covered = false;
            for (const auto &[from, to] : reset[static_cast<std::size_t>(d)]) {
                const bool around = l.first >= from && l.first <= to;
                covered = covered || (!around && u >= from && u <= to);
            }
            if (!covered) {
                return true;
            }
        }
        return false;
    }

    bool isdelay(const loop &l) const {
        long long value = 0;
        if (l.cond == notoken || l.cond >= l.condend ||
            constantvalue(c, l.cond, l.condend, value)) {
            return false;  // for ever, or never again
        }
        if (!unseen(l.cond, l.condend) || (l.step != notoken && !unseen(l.step, l.stepend)) ||
            !unseen(l.body, l.bodylast + 1)) {
            return false;
        }
        std::vector<int> written;
        if (l.init != notoken) {
            assigned(l.init, l.initend, written);
        }
        assigned(l.cond, l.condend, written);
        if (l.step != notoken) {
            assigned(l.step, l.stepend, written);
        }
        assigned(l.body, l.bodylast + 1, written);
        for (int d : written) {
            if (read(d, l)) {
                return false;
            }
        }
        return true;
    }

    void keep(const loop &l) {
        std::string pace = "__asm__ __volatile__(\"";
        for (int line = 0; line < 200; ++line) {
            pace += "\\n";
        }
        pace += "\")";
        const int owner = p.r.add(construct::delay, l.first, l.last);
        if (c.is(l.body, ";")) {
            p.r.before(owner, l.body, pace);
        } else if (c.is(l.body, "{")) {
            p.r.after(owner, l.body, pace + ";");
        } else {
            p.r.before(owner, l.body, "{" + pace + ";");
            p.r.after(owner, l.bodylast, "}");
        }
    }
};

}  // namespace

void delayloops(passview &p) {
    const ctext &c = p.c;
    const cscope &s = p.s;
    if (!c.paired) {
        return;
    }
    delays w{p, c, s, std::vector<std::vector<std::size_t>>(s.decls.size()),
             std::vector<std::vector<std::pair<std::size_t, std::size_t>>>(s.decls.size())};
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (s.bind[i] >= 0) {
            w.uses[static_cast<std::size_t>(s.bind[i])].push_back(i);
        }
        // for (v = E; ...) with E not naming v.
        if (c.is(i, "for") && c.is(i + 1, "(") && s.bind[i + 2] >= 0 && c.is(i + 3, "=")) {
            const std::size_t end = assignmentend(c, i + 4);
            const std::size_t last = statementlast(c, c.match[i + 1] + 1);
            if (c.is(end, ";") && last != notoken && !w.names(s.bind[i + 2], i + 4, end)) {
                w.reset[static_cast<std::size_t>(s.bind[i + 2])].emplace_back(end + 1, last);
            }
        }
    }
    std::vector<bool> dotail(c.size(), false);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const std::string_view word = c.at(i);
        if (!c.word(i) || s.function(i) < 0) {
            continue;
        }
        loop l{i, notoken};
        if (word == "do") {
            l.body = i + 1;
            l.bodylast = statementlast(c, i + 1);
            if (l.bodylast == notoken || !c.is(l.bodylast + 1, "while") ||
                !c.is(l.bodylast + 2, "(")) {
                continue;
            }
            const std::size_t open = l.bodylast + 2;
            dotail[l.bodylast + 1] = true;
            l.cond = open + 1;
            l.condend = c.match[open];
            l.last = c.match[open] + 1;
        } else if ((word == "while" && !dotail[i]) || word == "for") {
            if (!c.is(i + 1, "(")) {
                continue;
            }
            const std::size_t close = c.match[i + 1];
            if (word == "for") {
                std::size_t first = i + 2;
                while (first < close && !c.is(first, ";")) {
                    first = c.is(first, "(") ? c.match[first] + 1 : first + 1;
                }
                std::size_t second = first + 1;
                while (second < close && !c.is(second, ";")) {
                    second = c.is(second, "(") ? c.match[second] + 1 : second + 1;
                }
                if (second >= close) {
                    continue;
                }
                l.init = i + 2;
                l.initend = first;
                l.cond = first + 1;
                l.condend = second;
                l.step = second + 1;
                l.stepend = close;
            } else {
                l.cond = i + 2;
                l.condend = close;
            }
            l.body = close + 1;
            l.bodylast = statementlast(c, l.body);
            if (l.bodylast == notoken) {
                continue;
            }
            l.last = l.bodylast;
        } else {
            continue;
        }
        if (w.isdelay(l)) {
            w.keep(l);
        }
    }
}
