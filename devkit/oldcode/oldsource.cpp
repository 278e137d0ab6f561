/*
 * Turns a preprocessed text into a list of separate rewrites and, after a failed compile, picks
 * which ones to give up. readold fills an oldprogram, rewritten renders the constructs still
 * wanted, errorlines reads the positions out of GCC's output, and dropfailing marks the constructs
 * standing there for the next rendering. The shared state is `dropped`, one flag per entry of
 * p.r.constructs, so a flag's index is the construct's number. keptwarning takes that same number.
 */
#include "oldsource.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "passes.h"

// The order matters, as each step reads the one before. p.r.c points into p itself, so a copied or
// moved oldprogram would still refer to the old one's tokens.
void readold(oldprogram &p) {
    p.c = readc(p.text);
    p.s = readscopes(p.c);
    p.r = rewrite();
    p.r.c = &p.c;
    // Without paired brackets no pass runs, as they step through c.match; the construct list stays
    // empty.
    if (!p.c.paired) {
        return;
    }
    passview pass{p.c, p.s, p.r, {}};
    // Before delayloops, which looks up pass.irqflag by declaration: a loop waiting on such a
    // variable is no delay.
    irqflags(pass);
    accesses(pass);
    sramaccesses(pass);
    delayloops(pass);
    inlines(pass);
}

std::string rewritten(const oldprogram &p, std::vector<bool> &dropped) {
    // Keeps marks from earlier rounds; an empty vector comes to mean that nothing is dropped.
    dropped.resize(p.r.constructs.size(), false);
    bool sram = false;
    for (std::size_t i = 0; i < p.r.constructs.size(); ++i) {
        sram = sram || (!dropped[i] && p.r.constructs[i].what == construct::sram);
    }
    return render(p.r, dropped, sram ? sramhelpers() : "");
}

std::string markedname(const std::string &marked) {
    std::string name;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // The backslash goes and the character after it stays, whatever it is: `C:\\a.c` gives
        // `C:\a.c`. A lone backslash at the end is kept.
        if (marked[i] == '\\' && i + 1 < marked.size()) {
            ++i;
        }
        name += marked[i];
    }
    return name;
}

namespace {

// A construct as its text names it: its tokens, blanks between them as one,
// cut short when long.
std::string constructname(const oldprogram &p, const constructinfo &k) {
    std::string name;
    for (char ch : p.c.span(k.first, k.last)) {
        const bool blank = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
        if (!blank) {
            name += ch;
        } else if (!name.empty() && name.back() != ' ') {
            name += ' ';
        }
    }
    // 45 characters and the dots make 48, so a name of exactly 48 stays whole.
    if (name.size() > 48) {
        name.resize(45);
        name += "...";
    }
    return name;
}

}  // namespace

std::string keptwarning(const oldprogram &p, int id) {
    const constructinfo &k = p.r.constructs[static_cast<std::size_t>(id)];
    const token &t = p.c.tokens[k.first];
    const std::string where =
        markedname(p.c.files[static_cast<std::size_t>(t.file)]) + ":" + std::to_string(t.line);
    const std::string name = constructname(p, k);
    switch (k.what) {
        case construct::access:
            return where + ": warning: this hardware access ('" + name +
                   "') is built as today's GCC builds it: it may be moved, merged with another or "
                   "left out\n";
        case construct::sram:
            return where + ": warning: this SRAM access ('" + name +
                   "') is built as today's GCC builds it: it may read or write more than one byte "
                   "at a time\n";
        case construct::delay:
            return where + ": warning: this delay loop ('" + name +
                   "') is built as today's GCC builds it: it may take less time, or none\n";
        case construct::inlined:
            return where + ": warning: this extern inline function ('" + name +
                   "') is built as today's GCC builds it with -fgnu89-inline: without an external "
                   "definition\n";
        case construct::irqflag:
            return where + ": warning: this read of '" + name +
                   "' is built as today's GCC builds it: a change that an interrupt handler makes "
                   "may go unseen\n";
    }
    return where + ": warning: built as today's GCC builds it\n";
}

// The files and lines of GCC's errors: "FILE:LINE:COLUMN: error: ..." (or
// without the column); FILE may hold colons of its own (C:\...).
std::set<std::pair<std::string, long>> errorlines(const std::string &said) {
    std::set<std::pair<std::string, long>> lines;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t at = line.find(": error: ");
        if (at == std::string::npos) {
            at = line.find(": fatal error: ");
        }
        if (at == std::string::npos) {
            continue;
        }
        // Back over ":COLUMN" and ":LINE".
        std::string head = line.substr(0, at);
        // Filled from the right: `main.c:12:5` gives 5, then 12, and `main.c:12` gives 12 alone,
        // so the last one read is the line. Stopping at two leaves further colons to the file
        // name.
        long numbers[2] = {0, 0};
        int count = 0;
        while (count < 2) {
            const std::size_t colon = head.rfind(':');
            // The test for an empty tail is needed: find_first_not_of finds nothing there either,
            // and it would pass for a number.
            if (colon == std::string::npos || colon + 1 == head.size() ||
                head.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
                break;
            }
            numbers[count++] = std::strtol(head.c_str() + colon + 1, nullptr, 10);
            head.resize(colon);
        }
        // A message with no number before it, such as a linker's, names no line and is left out.
        if (count > 0) {
            lines.emplace(head, numbers[count - 1]);
        }
    }
    return lines;
}

// Leaves out the constructs that stand on the lines of these errors, the
// outermost first (all of them on a line that failed before). False when
// none does.
bool dropfailing(const oldprogram &p, const std::set<std::pair<std::string, long>> &errors,
                 const std::set<std::pair<std::string, long>> &before, std::vector<bool> &dropped) {
    std::vector<std::size_t> failing;
    std::vector<bool> again;  // on a line that failed before
    // Indexes `dropped` without resizing it, so rewritten() must have sized it first.
    for (std::size_t i = 0; i < p.r.constructs.size(); ++i) {
        const constructinfo &k = p.r.constructs[i];
        const token &first = p.c.tokens[k.first];
        const token &last = p.c.tokens[k.last];
        const std::string file = markedname(p.c.files[static_cast<std::size_t>(first.file)]);
        for (const auto &[name, line] : errors) {
            // When the construct ends in another file, its last line can't be compared, so every
            // line from its first on counts.
            if (!dropped[i] && name == file && line >= first.line &&
                (line <= last.line || last.file != first.file)) {
                failing.push_back(i);
                again.push_back(before.count({name, line}) != 0);
                break;
            }
        }
    }
    for (std::size_t n = 0; n < failing.size(); ++n) {
        const std::size_t i = failing[n];
        const constructinfo &k = p.r.constructs[i];
        bool nested = false;
        for (std::size_t j : failing) {
            const constructinfo &o = p.r.constructs[j];
            // Only a strictly larger range encloses: two constructs over the same tokens are both
            // outermost and go together. With a loop at tokens 10 to 30 and an access at 15 to 18,
            // the loop goes first.
            nested = nested || (j != i && o.first <= k.first && k.last <= o.last &&
                                (o.first != k.first || o.last != k.last));
        }
        if (!nested || again[n]) {
            dropped[i] = true;
        }
    }
    // Some failing construct is always outermost, so true means at least one new mark, and
    // repeated rounds come to an end.
    return !failing.empty();
}
