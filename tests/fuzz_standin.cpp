// libFuzzer target: hostile command texts for the interpreter stand-in's
// splitting, drive mapping and name matching. Any crash, overflow or
// undefined behaviour is a failure, and so is a drive path that maps
// outside drive C.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "standin.h"

namespace {

const std::string root = "/q/share/quillfen/drive_c";

// Unlike assert, this stays active when NDEBUG is defined; libFuzzer reports the abort as a crash.
void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// An empty part counts too, except at the end: "a//b" gives true, "a/" and "" give false.
bool hasdotcomponent(const std::string &path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(start, end - start);
        if (part == "." || part == ".." || (part.empty() && end < path.size())) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    splitcommand split = splittext(text);
    for (const std::string &word : split.words) {
        if (classifyname(word) == driveroot) {
            std::string mapped = mapdrivepath(root, word);
            check(mapped.compare(0, root.size(), root) == 0);
            std::string below = mapped.substr(root.size());
            check(below.empty() || below[0] == '/');
            check(!hasdotcomponent(below.empty() ? below : below.substr(1)));
        }
        maprelativepath(word);
    }
    std::size_t half = size / 2;
    std::string pattern = text.substr(0, half);
    std::string name = text.substr(half);
    namematches(pattern, name);
    if (pattern.find_first_of("*?") == std::string::npos) {
        check(namematches(pattern, pattern));
        check(namematches(pattern, lowercase(pattern)));
    }
    check(namematches("*", name));
    if (size >= 2) {
        std::string sgr = sgrsequence(static_cast<unsigned short>(data[0] | (data[1] << 8)));
        check(sgr.compare(0, 4, "\x1b[0;") == 0 && sgr.back() == 'm');
    }
    // Any locale name gives one of the faces, and no 0x02 is left.
    std::string face = terminalface(localecodeset(name));
    check(face == "\xE2\x98\xBB" || face == "\x81\x37\xA8\x33" || face == ":)");
    std::string shown = terminaltext(text, face);
    check(shown.size() >= text.size() && shown.find('\x02') == std::string::npos);
    // A name for a terminal holds no control code, and is plain ASCII for
    // an ASCII terminal.
    for (const char *codeset : {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"}) {
        const std::string named = terminalname(text, codeset);
        for (std::size_t i = 0; i < named.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(named[i]);
            check(b >= 0x20 && b != 0x7F);
            check(codeset[0] != 'A' || b < 0x80);
            check(codeset[0] != 'I' || b < 0x80 || b > 0x9F);
            check(codeset[0] != 'U' || b != 0xC2 || i + 1 >= named.size() ||
                  static_cast<unsigned char>(named[i + 1]) > 0x9F);
        }
    }
    return 0;
}
