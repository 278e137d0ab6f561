// Calls before declarations (latecalls.h): each function that the
// translation unit calls before declaring it and defines later, with a
// prototype made from the definition that can stand before the first call.
#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "cscope.h"
#include "ctext.h"
#include "latecalls.h"
#include "oldsource.h"

namespace {

// The file that line markers name for the region around offset `at`, with
// the flags that say a system header (3) or C code in C++ (4).
std::string regionflags(const std::string &text, std::size_t at) {
    std::size_t end = at;
    while (end > 0) {
        const std::size_t previous = text.rfind('\n', end - 1);
        const std::size_t begin = previous == std::string::npos ? 0 : previous + 1;
        if (text.compare(begin, 2, "# ") == 0) {
            const std::size_t close = text.rfind('"', text.find('\n', begin));
            std::string flags;
            if (close != std::string::npos && close > begin) {
                const std::size_t lineend = text.find('\n', close);
                const std::string rest = text.substr(close + 1, lineend - close - 1);
                for (const char *flag : {" 3", " 4"}) {
                    if ((rest + " ").find(std::string(flag) + " ") != std::string::npos) {
                        flags += flag;
                    }
                }
            }
            return flags;
        }
        if (previous == std::string::npos) {
            break;
        }
        end = previous;
    }
    return "";
}

struct prototyper {
    const ctext &c;
    const cscope &s;
    std::size_t before;  // the token that the prototype goes before
    std::set<std::string> tags;
    bool failed = false;

    // The type that the typedef at declaration d names, spelled out, when
    // its declarator is plain (`typedef unsigned char u8;`, `typedef struct
    // tag *P;`).
    void typedefname(const declaration &d, std::string &out, int depth) {
        std::size_t end = d.name + 1;
        if (depth > 8 || !(c.is(end, ";") || c.is(end, ","))) {
            failed = true;
            return;
        }
        for (std::size_t k = d.first; k < d.name; ++k) {
            if (c.is(k, "{") || c.is(k, ",") || c.is(k, "(") || c.is(k, "[")) {
                failed = true;
                return;
            }
        }
        tokens(d.first, d.name, out, depth + 1);
    }

    // Tokens [first, last) as text, with typedef names that are declared
    // only after `before` spelled out.
    void tokens(std::size_t first, std::size_t last, std::string &out, int depth) {
        for (std::size_t k = first; k < last && !failed; ++k) {
            if (c.is(k, "typedef")) {
                continue;
            }
            if ((c.is(k, "struct") || c.is(k, "union")) && c.name(k + 1) && !c.is(k + 2, "{")) {
                tags.insert(std::string(c.at(k)) + " " + std::string(c.at(k + 1)));
            }
            const int bound = s.bind[k];
            if (bound >= 0) {
                const declaration &d = s.decls[static_cast<std::size_t>(bound)];
                if (d.what == declared::typedefname && d.name >= before && d.name != k) {
                    typedefname(d, out, depth);
                    continue;
                }
            }
            out += c.at(k);
            out += ' ';
        }
    }
};

// Whether the words of a type [first, last) name one that the default
// promotions leave as it is: int, unsigned, long, double and their
// spellings (through typedefs too), or a pointer or array.
bool promoted(const ctext &c, const cscope &s, std::size_t first, std::size_t last, int depth) {
    for (std::size_t k = first; k < last; ++k) {
        if (c.is(k, "*") || c.is(k, "[")) {
            return true;
        }
    }
    bool type = false;
    for (std::size_t k = first; k < last; ++k) {
        const std::string_view w = c.at(k);
        if (w == "int" || w == "unsigned" || w == "signed" || w == "long" || w == "double") {
            type = true;
        } else if (c.name(k) && s.bind[k] >= 0 && depth < 8) {
            const declaration &d = s.decls[static_cast<std::size_t>(s.bind[k])];
            if (d.what != declared::typedefname || !promoted(c, s, d.first, d.name, depth + 1)) {
                return false;
            }
            type = true;
        } else if (w != "const" && w != "volatile" && w != "register" && w != "typedef") {
            return false;
        }
    }
    return type;
}

// Whether a definition [start, name ...) conflicts with the `int name()` that
// a call before it declares: its type is not int, or a parameter of its
// prototype (the one closing at `close`, none for an old-style list) is
// changed by the default promotions. Then today's GCC stops at it.
bool conflicting(const ctext &c, const cscope &s, std::size_t start, std::size_t name,
                 std::size_t close) {
    for (std::size_t k = start; k < name; ++k) {
        const std::string_view w = c.at(k);
        if (w == "__attribute__" && c.is(k + 1, "(")) {
            k = c.match[k + 1];
        } else if (w != "int" && w != "signed" && w != "static" && w != "extern" && w != "inline" &&
                   w != "__inline" && w != "__inline__") {
            return true;
        }
    }
    if (close == notoken || (c.is(name + 2, "void") && name + 3 == close)) {
        return false;
    }
    // Each parameter, its name left out.
    std::size_t from = name + 2;
    for (std::size_t k = from; k <= close; ++k) {
        if (c.is(k, "(") || c.is(k, "[")) {
            if (c.is(k, "(")) {
                return true;  // a function pointer: left to the copy
            }
            k = c.match[k];
            continue;
        }
        if (k == close || c.is(k, ",")) {
            std::size_t end = k;
            if (end > from && c.name(end - 1) && !typestart(c, s, end - 1)) {
                --end;  // the parameter's name
            }
            if (c.is(from, "...") || !promoted(c, s, from, end, 0)) {
                return true;
            }
            from = k + 1;
        }
    }
    return false;
}

}  // namespace

std::vector<latecall> latecalls(const std::string &preprocessed) {
    const ctext c = readc(preprocessed);
    if (!c.paired) {
        return {};
    }
    return latecalls(c, readscopes(c), preprocessed);
}

std::vector<latecall> latecalls(const ctext &c, const cscope &s, const std::string &preprocessed) {
    std::vector<latecall> calls;
    if (!c.paired || c.files.size() < 2) {
        return calls;
    }
    // Each name's first appearance, and each token's top-level declaration.
    std::unordered_map<std::string_view, std::size_t> firstuse;
    std::vector<std::size_t> start(c.size(), 0);
    std::size_t declaration = 0;
    int depth = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        start[i] = declaration;
        if (c.is(i, "{")) {
            ++depth;
        } else if (c.is(i, "}")) {
            --depth;
        }
        if (depth == 0 && (c.is(i, ";") || c.is(i, "}"))) {
            declaration = i + 1;
        }
        if (c.name(i) && !(i > 0 && (c.is(i - 1, ".") || c.is(i - 1, "->")))) {
            firstuse.emplace(c.at(i), i);
        }
    }
    std::set<std::string_view> seen;
    for (int id : s.definitions) {
        const ::declaration &d = s.decls[static_cast<std::size_t>(id)];
        const std::size_t i = d.name;
        if (!c.is(i + 1, "(") || start[i] == i || !seen.insert(c.at(i)).second) {
            continue;
        }
        // Its first appearance, when that is a call before the definition.
        const std::size_t first = firstuse[c.at(i)];
        if (first >= i || first == 0 || !c.is(first + 1, "(") ||
            !((c.tokens[first - 1].what == kind::punct && !c.is(first - 1, "*")) ||
              c.is(first - 1, "return"))) {
            continue;
        }
        // It goes before the top-level declaration of the first call: at the
        // start of its line, or right before it where the line holds more.
        const std::size_t caller = start[first];
        const token &head = c.tokens[caller];
        const std::size_t linebegin = preprocessed.rfind('\n', head.begin);
        std::size_t at = linebegin == std::string::npos ? 0 : linebegin + 1;
        if (preprocessed.find_first_not_of(" \t", at) != head.begin) {
            at = head.begin;
        }
        // The prototype: the definition up to its parameters' ')', or with
        // empty parentheses for an old-style one (names without types).
        const std::size_t close = c.match[i + 1];
        const bool namesonly =
            c.name(i + 2) && (c.is(i + 3, ",") || c.is(i + 3, ")")) && !typestart(c, s, i + 2);
        const bool oldstyle =
            namesonly || !(c.is(close + 1, "{") || c.is(close + 1, "__attribute__"));
        prototyper p{c, s, caller, {}, false};
        std::string text;
        p.tokens(start[i], oldstyle ? i + 2 : close, text, 0);
        text += ");";
        if (p.failed || text.find('#') != std::string::npos) {
            continue;
        }
        std::string forward;
        for (const std::string &tag : p.tags) {
            forward += tag + "; ";
        }
        std::replace(text.begin(), text.end(), '\n', ' ');
        const auto named = [&](const token &t) {
            return markedname(c.files[static_cast<std::size_t>(t.file)]);
        };
        calls.push_back({std::string(c.at(i)), forward + text, named(c.tokens[first]),
                         c.tokens[first].line, named(c.tokens[i]), c.tokens[i].line, at, head.line,
                         c.files[static_cast<std::size_t>(head.file)],
                         regionflags(preprocessed, at),
                         conflicting(c, s, start[i], i, oldstyle ? notoken : close)});
    }
    return calls;
}

std::string withprototypes(const std::string &preprocessed, const std::vector<latecall> &calls) {
    std::vector<const latecall *> order;
    for (const latecall &call : calls) {
        order.push_back(&call);
    }
    std::stable_sort(order.begin(), order.end(), [](const latecall *a, const latecall *b) {
        return a->insertat < b->insertat;
    });
    std::string out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const latecall &call = *order[k];
        out.append(preprocessed, copied, call.insertat - copied);
        copied = call.insertat;
        // Within a line: the rest of it goes on a line of its own, as far in
        // as it stood (tabs kept, a character of several bytes one blank),
        // so that its columns stay.
        const std::size_t linebegin =
            call.insertat == 0 ? std::string::npos : preprocessed.rfind('\n', call.insertat - 1);
        const std::size_t begin = linebegin == std::string::npos ? 0 : linebegin + 1;
        std::string indent;
        for (std::size_t i = begin; i < call.insertat; ++i) {
            const unsigned char ch = static_cast<unsigned char>(preprocessed[i]);
            if (ch == '\t') {
                indent += '\t';
            } else if ((ch & 0xC0) != 0x80) {
                indent += ' ';
            }
        }
        if (k == 0 || order[k - 1]->insertat != call.insertat) {
            out += std::string(begin == call.insertat ? "" : "\n") +
                   "# 1 \"<calls before their declarations>\"\n";
        }
        out += call.prototype + "\n";
        if (k + 1 == order.size() || order[k + 1]->insertat != call.insertat) {
            out += "# " + std::to_string(call.insertline) + " \"" + call.insertfile + "\"" +
                   call.flags + "\n" + indent;
        }
    }
    out.append(preprocessed, copied, std::string::npos);
    return out;
}
