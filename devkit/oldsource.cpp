/*
 * Records the places to change in preprocessed C first and renders them all at once afterwards.
 * readold fills an oldprogram with tokens, scopes and what the passes find, and rewritten renders
 * it without the constructs flagged in dropped. A construct's index is its identity in both
 * dropped and keptwarning, so the list must keep its order between calls.
 */
#include "oldsource.h"

#include <string>

#include "passes.h"

const char *sramhelpers();

void readold(oldprogram &p) {
    p.c = readc(p.text);
    p.s = readscopes(p.c);
    p.r = rewrite();
    // This points into p itself, so a copy of p would still refer to the tokens of the original.
    p.r.c = &p.c;
    // With unpaired tokens no pass runs, the construct list stays empty and oldsource returns its
    // input.
    if (!p.c.paired) {
        return;
    }
    program pass{p.c, p.s, p.r, {}};
    irqflags(pass);
    accesses(pass);
    sramaccesses(pass);
    delayloops(pass);
    inlines(pass);
}

std::string rewritten(const oldprogram &p, std::vector<bool> &dropped) {
    // Flags already given stay and missing ones mean kept: {true} with three constructs becomes
    // {true, false, false}.
    dropped.resize(p.r.constructs.size(), false);
    bool sram = false;
    for (std::size_t i = 0; i < p.r.constructs.size(); ++i) {
        sram = sram || (!dropped[i] && p.r.constructs[i].what == construct::sram);
    }
    return render(p.r, dropped, sram ? sramhelpers() : "");
}

std::string oldsource(const std::string &preprocessed) {
    oldprogram p;
    p.text = preprocessed;
    readold(p);
    if (p.r.constructs.empty()) {
        return preprocessed;
    }
    std::vector<bool> dropped;
    return rewritten(p, dropped);
}

std::string markedname(const std::string &marked) {
    std::string name;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // The character after a backslash is taken literally, so a\\b gives a\b; a lone backslash
        // at the end stays.
        if (marked[i] == '\\' && i + 1 < marked.size()) {
            ++i;
        }
        name += marked[i];
    }
    return name;
}

std::string keptwarning(const oldprogram &p, int id) {
    // There is no range check: id must be an index into p.r.constructs.
    const constructinfo &k = p.r.constructs[static_cast<std::size_t>(id)];
    const token &t = p.c.tokens[k.first];
    const std::string where =
        markedname(p.c.files[static_cast<std::size_t>(t.file)]) + ":" + std::to_string(t.line);
    switch (k.what) {
        case construct::access:
            return where +
                   ": warning: this hardware access is built as today's GCC builds it: it may be "
                   "moved, merged with another or left out\n";
        case construct::sram:
            return where +
                   ": warning: this SRAM access is built as today's GCC builds it: it may read or "
                   "write more than one byte at a time\n";
        case construct::delay:
            return where +
                   ": warning: this delay loop is built as today's GCC builds it: it may take less "
                   "time, or none\n";
        case construct::inlined:
            return where +
                   ": warning: this extern inline function is built as today's GCC builds "
                   "it with -fgnu89-inline: without an external definition\n";
        case construct::irqflag:
            return where + ": warning: this read of '" + std::string(p.c.at(k.first)) +
                   "' is built as today's GCC builds it: a change that an interrupt handler makes "
                   "may go unseen\n";
    }
    return where + ": warning: built as today's GCC builds it\n";
}
