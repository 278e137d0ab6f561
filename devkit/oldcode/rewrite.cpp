#include "rewrite.h"

#include <algorithm>
#include <cctype>
#include <utility>

int rewrite::add(construct what, std::size_t first, std::size_t last) {
    constructs.push_back({what, first, last});
    return static_cast<int>(constructs.size()) - 1;
}

namespace {

bool wordchar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_' || ch == '$';
}

}  // namespace

void rewrite::before(int owner, std::size_t i, std::string what) {
    // Kept apart from a word just before it.
    const std::size_t at = c->tokens[i].begin;
    if (at > 0 && !what.empty() && wordchar(c->text[at - 1]) && wordchar(what[0])) {
        what.insert(0, " ");
    }
    edits.push_back({at, at, {literal(std::move(what))}, owner});
}

void rewrite::after(int owner, std::size_t i, std::string what) {
    const std::size_t at = c->tokens[i].end;
    if (at < c->text.size() && !what.empty() && wordchar(c->text[at]) && wordchar(what.back())) {
        what += " ";
    }
    edits.push_back({at, at, {literal(std::move(what))}, owner});
}

void rewrite::replace(int owner, std::size_t first, std::size_t last, std::vector<piece> pieces) {
    edits.push_back({c->tokens[first].begin, c->tokens[last - 1].end, std::move(pieces), owner});
}

piece literal(std::string what) {
    piece p;
    p.text = std::move(what);
    return p;
}

piece original(std::size_t first, std::size_t last) {
    piece p;
    p.first = first;
    p.last = last;
    return p;
}

namespace {

struct node {
    const edit *e;
    std::vector<std::size_t> children;  // into the nodes, in text order
};

bool insertion(const edit &e) { return e.from == e.to; }

// Whether edit b lies inside the text [from, to): an insertion anywhere
// from its start to its end, a replacement within it.
bool within(const edit &b, std::size_t from, std::size_t to) {
    return from <= b.from && b.to <= to;
}

struct renderer {
    const rewrite &r;
    std::vector<bool> &dropped;
    std::vector<node> nodes;
    bool failed = false;

    void copy(std::string &out, std::size_t from, std::size_t to, bool flat, int owner) {
        const std::string_view t = r.c->text.substr(from, to - from);
        if (!flat) {
            out.append(t);
            return;
        }
        // A repeated run goes on the line where it is repeated: its line
        // ends become blanks; a directive cannot be repeated so.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\n') {
                const std::size_t next = t.find_first_not_of(" \t", i + 1);
                if (next != std::string_view::npos && t[next] == '#') {
                    dropped[static_cast<std::size_t>(owner)] = true;
                    failed = true;
                }
                out += ' ';
            } else {
                out += t[i];
            }
        }
    }

    // The text [from, to) with the nodes among `candidates` that lie in it.
    void range(std::string &out, std::size_t from, std::size_t to,
               const std::vector<std::size_t> &candidates, bool flat, int owner) {
        std::size_t cursor = from;
        for (std::size_t n : candidates) {
            const edit &e = *nodes[n].e;
            if (!within(e, from, to) || e.from < cursor) {
                continue;
            }
            copy(out, cursor, e.from, flat, owner);
            emit(out, n, flat);
            cursor = e.to;
        }
        copy(out, cursor, to, flat, owner);
    }

    void emit(std::string &out, std::size_t n, bool flat) {
        const edit &e = *nodes[n].e;
        // Runs of the source that this edit has written already: a run that
        // shares tokens with one of them is written again.
        std::vector<std::pair<std::size_t, std::size_t>> seen;
        for (const piece &p : e.pieces) {
            if (p.first == notoken) {
                out += p.text;
                continue;
            }
            bool again = false;
            for (const auto &[first, last] : seen) {
                again = again || (p.first < last && first < p.last);
            }
            seen.emplace_back(p.first, p.last);
            if (p.first < p.last) {
                range(out, r.c->tokens[p.first].begin, r.c->tokens[p.last - 1].end,
                      nodes[n].children, flat || again, e.owner);
            }
        }
    }
};

}  // namespace

std::string render(const rewrite &r, std::vector<bool> &dropped, std::string_view prologue) {
    dropped.resize(r.constructs.size(), false);
    // Each attempt that fails leaves out at least one more construct.
    for (std::size_t attempt = 0; attempt <= r.constructs.size(); ++attempt) {
        renderer w{r, dropped, {}, false};
        std::vector<const edit *> active;
        for (const edit &e : r.edits) {
            if (!dropped[static_cast<std::size_t>(e.owner)]) {
                active.push_back(&e);
            }
        }
        // In text order; at one place insertions first, then the widest.
        std::stable_sort(active.begin(), active.end(), [](const edit *a, const edit *b) {
            if (a->from != b->from) {
                return a->from < b->from;
            }
            if (insertion(*a) != insertion(*b)) {
                return insertion(*a);
            }
            return a->to > b->to;
        });
        std::vector<std::size_t> top;
        std::vector<std::size_t> open;  // the replacements that enclose the current place
        for (const edit *e : active) {
            while (!open.empty() && w.nodes[open.back()].e->to <= e->from) {
                open.pop_back();
            }
            if (!open.empty()) {
                // Inside the innermost open replacement, or crossing it.
                const edit &o = *w.nodes[open.back()].e;
                if (e->to > o.to || (e->from == o.from && e->to == o.to)) {
                    dropped[static_cast<std::size_t>(e->owner)] = true;
                    w.failed = true;
                    continue;
                }
            }
            w.nodes.push_back({e, {}});
            const std::size_t id = w.nodes.size() - 1;
            (open.empty() ? top : w.nodes[open.back()].children).push_back(id);
            if (!insertion(*e)) {
                open.push_back(id);
            }
        }
        if (w.failed) {
            continue;
        }
        std::string out;
        out.reserve(r.c->text.size() + r.c->text.size() / 8 + prologue.size());
        // The prologue after the first line, the source's first line marker.
        std::size_t first = r.c->text.find('\n');
        first = first == std::string_view::npos ? 0 : first + 1;
        if (!prologue.empty()) {
            // No edit lies in the first line: it is a line marker.
            w.range(out, 0, first, top, false, -1);
            out.append(prologue);
            w.range(out, first, r.c->text.size(), top, false, -1);
        } else {
            w.range(out, 0, r.c->text.size(), top, false, -1);
        }
        if (!w.failed) {
            return out;
        }
    }
    // Nothing placeable: the text as it is.
    std::fill(dropped.begin(), dropped.end(), true);
    return std::string(r.c->text);
}
