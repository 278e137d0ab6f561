// Functions that the source calls before any declaration and defines later
// with types of their own: GCC 3 warned and used the definition's types,
// today's GCC stops at the definition. The source is compiled again with
// the definition's prototype before the first call (oldcompile.cpp).
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "cscope.h"
#include "oldsource.h"

std::vector<latecall> latecalls(const std::string &preprocessed) {
    std::vector<latecall> calls;
    const ctext c = readc(preprocessed);
    if (!c.paired || c.files.size() < 2) {
        return calls;
    }
    const cscope s = readscopes(c);
    const int mainfile = 1;  // the first line marker names the source itself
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
    for (int id : s.definitions) {
        const ::declaration &d = s.decls[static_cast<std::size_t>(id)];
        const std::size_t i = d.name;
        if (c.tokens[i].file != mainfile || !c.is(i + 1, "(") || start[i] == i) {
            continue;
        }
        // Its first appearance, when that is a call before the definition.
        const std::size_t first = firstuse[c.at(i)];
        if (first >= i || first == 0 || !c.is(first + 1, "(") || c.tokens[first].file != mainfile ||
            !((c.tokens[first - 1].what == kind::punct && !c.is(first - 1, "*")) ||
              c.is(first - 1, "return"))) {
            continue;
        }
        // The prototype: the definition up to its parameters' ')'.
        const std::size_t from = c.tokens[start[i]].begin;
        const std::size_t to = c.tokens[c.match[i + 1]].end;
        std::string prototype = preprocessed.substr(from, to - from);
        if (prototype.find('#') != std::string::npos) {
            continue;
        }
        std::replace(prototype.begin(), prototype.end(), '\n', ' ');
        // It goes before the top-level declaration of the first call, which
        // must start its line.
        const token &caller = c.tokens[start[first]];
        const std::size_t linebegin = preprocessed.rfind('\n', caller.begin);
        const std::size_t before = linebegin == std::string::npos ? 0 : linebegin + 1;
        if (caller.file != mainfile ||
            preprocessed.find_first_not_of(" \t", before) != caller.begin) {
            continue;
        }
        calls.push_back({std::string(c.at(i)), prototype + ";", c.tokens[first].line,
                         c.tokens[i].line, caller.line});
    }
    return calls;
}

std::string withprototypes(const std::string &source, const std::vector<latecall> &calls,
                           const std::string &name) {
    std::string quoted;
    for (char ch : name) {
        if (ch == '\\' || ch == '"') {
            quoted += '\\';
        }
        quoted += ch;
    }
    // A byte-order mark stays the file's first bytes, where GCC takes it
    // for one.
    const std::string mark = "\xEF\xBB\xBF";
    const bool marked = source.compare(0, mark.size(), mark) == 0;
    std::string out = (marked ? mark : std::string()) + "#line 1 \"" + quoted + "\"\n";
    long line = 1;
    std::size_t at = marked ? mark.size() : 0;
    while (at <= source.size()) {
        std::string inserted;
        for (const latecall &call : calls) {
            if (call.insertline == line) {
                inserted += call.prototype + "\n";
            }
        }
        if (!inserted.empty()) {
            out += inserted + "#line " + std::to_string(line) + " \"" + quoted + "\"\n";
        }
        const std::size_t end = source.find('\n', at);
        if (end == std::string::npos) {
            out.append(source, at, std::string::npos);
            break;
        }
        out.append(source, at, end + 1 - at);
        at = end + 1;
        ++line;
    }
    return out;
}
