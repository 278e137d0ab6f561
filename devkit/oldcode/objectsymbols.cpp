/*
 * Walks the section headers of a 32-bit little-endian ELF file to its symbol tables and collects
 * the names defined there for other objects. Offsets and sizes come from the bytes themselves, and
 * word() and half() check no bounds, so inside() has to pass for a range before they read from it.
 * After a false result the set may hold names found before the failure.
 */
#include "objectsymbols.h"

#include <cstdint>

namespace {

std::uint32_t word(const std::string &b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint32_t half(const std::string &b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Whether [at, at + size) lies in the bytes.
bool inside(const std::string &b, std::uint64_t at, std::uint64_t size) {
    // Subtracting avoids the overflow that at + size could have: of 100 bytes, at 90 and size 20
    // fail as 20 > 10.
    return at <= b.size() && size <= b.size() - at;
}

}  // namespace

bool definedsymbols(const std::string &b, std::set<std::string> &names) {
    names.clear();
    if (!inside(b, 0, 52) ||
        b.compare(0, 4,
                  "\x7F"
                  "ELF") != 0 ||
        b[4] != 1 || b[5] != 1) {
        return false;
    }
    const std::uint64_t sections = word(b, 0x20);
    const std::uint64_t entry = half(b, 0x2E);
    const std::uint64_t count = half(b, 0x30);
    // The last field read from a header ends at byte 40; larger entries are fine, as the walk
    // steps by `entry`.
    if (entry < 40 || !inside(b, sections, entry * count)) {
        return false;
    }
    bool table = false;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::size_t header = static_cast<std::size_t>(sections + k * entry);
        if (word(b, header + 4) != 2) {  // SHT_SYMTAB
            continue;
        }
        const std::uint64_t offset = word(b, header + 16);
        const std::uint64_t size = word(b, header + 20);
        const std::uint64_t link = word(b, header + 24);
        const std::uint64_t symbol = word(b, header + 36);
        // The minimum of 16 also keeps the loop below from standing still on a zero step.
        if (symbol < 16 || link >= count || !inside(b, offset, size)) {
            return false;
        }
        const std::size_t strings = static_cast<std::size_t>(sections + link * entry);
        const std::uint64_t stroffset = word(b, strings + 16);
        const std::uint64_t strsize = word(b, strings + 20);
        if (!inside(b, stroffset, strsize)) {
            return false;
        }
        table = true;
        for (std::uint64_t at = offset; at + 16 <= offset + size; at += symbol) {
            const std::size_t s = static_cast<std::size_t>(at);
            const std::uint64_t name = word(b, s);
            // The binding is the high four bits: 0x12 gives 1 (global), 0x22 gives 2 (weak).
            // Section index 0 means undefined; common symbols have a nonzero one and are kept.
            const unsigned binding = static_cast<unsigned char>(b[s + 12]) >> 4;
            const std::uint32_t shndx = half(b, s + 14);
            if ((binding != 1 && binding != 2) || shndx == 0 || name >= strsize) {
                continue;
            }
            const std::size_t from = static_cast<std::size_t>(stroffset + name);
            const std::size_t end = b.find('\0', from);
            // The name's end must lie in its string table, not merely somewhere in the file.
            if (end == std::string::npos || end >= stroffset + strsize) {
                return false;
            }
            names.insert(b.substr(from, end - from));
        }
    }
    // False without a symbol table; a table that defines nothing gives true and an empty set.
    return table;
}
