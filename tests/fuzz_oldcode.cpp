// libFuzzer target: any text through the compile step's C reader and its
// passes (readc, readscopes, readold, rewritten, latecalls). Any crash,
// overflow or undefined behaviour is a failure, and so is
//  - a line lost or added: the rewritten text has the lines of the input,
//    and one more for each line of the SRAM helpers' prologue when an SRAM
//    construct is in it;
//  - a change where no construct applies: with every construct left out the
//    text is the input, and a line that holds no construct's tokens reads
//    as it did.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "oldsource.h"
#include "passes.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> list(1);
    for (char c : text) {
        if (c == '\n') {
            list.emplace_back();
        } else {
            list.back() += c;
        }
    }
    return list;
}

// The line (from 0) of a byte offset of the text.
std::size_t lineof(const std::string &text, std::size_t offset) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    oldprogram p;
    p.text.assign(reinterpret_cast<const char *>(data), size);
    readold(p);
    std::vector<bool> dropped;
    const std::string out = rewritten(p, dropped);
    check(dropped.size() == p.r.constructs.size());

    // The prologue's lines, when an SRAM construct stayed in.
    bool sram = false;
    for (std::size_t i = 0; i < p.r.constructs.size(); ++i) {
        sram = sram || (!dropped[i] && p.r.constructs[i].what == construct::sram);
    }
    std::size_t prologue = 0;
    if (sram) {
        for (const char *c = sramhelpers(); *c != '\0'; ++c) {
            prologue += *c == '\n' ? 1 : 0;
        }
    }
    const std::vector<std::string> before = lines(p.text);
    std::vector<std::string> after = lines(out);
    check(after.size() == before.size() + prologue);
    if (prologue > 0) {
        // It follows the first line.
        after.erase(after.begin() + 1, after.begin() + 1 + static_cast<std::ptrdiff_t>(prologue));
    }

    // Lines that hold no construct's tokens read as they did.
    std::vector<bool> touched(before.size(), false);
    for (std::size_t i = 0; i < p.r.constructs.size(); ++i) {
        if (dropped[i]) {
            continue;
        }
        const constructinfo &k = p.r.constructs[i];
        const std::size_t first = lineof(p.text, p.c.tokens[k.first].begin);
        const std::size_t last = lineof(p.text, p.c.tokens[k.last].end);
        for (std::size_t l = first; l <= last && l < touched.size(); ++l) {
            touched[l] = true;
        }
    }
    for (std::size_t l = 0; l < before.size(); ++l) {
        if (!touched[l]) {
            check(after[l] == before[l]);
        }
    }

    // Every construct left out: the text as it came.
    std::vector<bool> allout(p.r.constructs.size(), true);
    check(rewritten(p, allout) == p.text);
    if (p.r.constructs.empty()) {
        check(oldsource(p.text) == p.text);
    }

    latecalls(p.text);
    return 0;
}
