/*
 * Pure string work that lets command texts, program names and console output written for Windows
 * be handled on a POSIX system. A command text is first split into words; the kind of its program
 * word then tells which of the two path mappings fits it, and patterns can be matched against file
 * names. For output, the character set taken from a locale name decides how names are cleaned for
 * a terminal and which bytes draw the face. Nothing is kept between calls: each result depends on
 * the arguments alone.
 */
#include "standin.h"

#include <cstddef>

namespace {

bool isblank(char c) { return c == ' ' || c == '\t'; }

// Done by hand rather than with std::tolower, so the result does not depend on the locale and a
// negative char is no problem.
char lowerascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isseparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string lowercase(std::string text) {
    for (char &c : text) {
        c = lowerascii(c);
    }
    return text;
}

// One pass over the text, with flags for the state. An error returns at once and leaves the words
// read so far in place, so error must be looked at before words.
splitcommand splittext(const std::string &text) {
    splitcommand out;
    std::string word;
    bool inword = false;  // a word has begun, even an empty quoted one
    bool inquote = false;
    bool totarget = false;  // the word being read is a redirection target
    bool redirected = false;
    std::string target;

    // Does nothing when no word has begun, so a run of blanks gives no empty words, while "" does
    // give one. Only the first word after ">" becomes the target: "a >nul b" gives the words a and
    // b.
    auto endword = [&]() {
        if (!inword) {
            return;
        }
        if (totarget) {
            target = word;
            totarget = false;
        } else {
            out.words.push_back(word);
        }
        word.clear();
        inword = false;
    };

    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '\\') {
            std::size_t count = 0;
            while (i < n && text[i] == '\\') {
                ++count;
                ++i;
            }
            inword = true;
            // Before a quote each pair of backslashes gives one, and an odd one left over makes
            // the quote literal. Three and a quote give one backslash and a literal quote; two and
            // a quote give one backslash, and the quote opens or closes quoting.
            if (i < n && text[i] == '"') {
                word.append(count / 2, '\\');
                if (count % 2 == 1) {
                    word.push_back('"');
                } else {
                    inquote = !inquote;
                }
            } else {
                word.append(count, '\\');
                // The inner loop stopped on the first character after the run; stepping back keeps
                // the for loop's ++i from skipping it.
                --i;
            }
            continue;
        }
        if (c == '"') {
            inword = true;
            // Inside quotes a doubled quote is one literal quote and quoting goes on: "a""b" reads
            // as a"b.
            if (inquote && i + 1 < n && text[i + 1] == '"') {
                word.push_back('"');
                ++i;
            } else {
                inquote = !inquote;
            }
            continue;
        }
        if (!inquote && isblank(c)) {
            endword();
            continue;
        }
        if (!inquote && c == '>') {
            endword();
            if (redirected || (i + 1 < n && text[i + 1] == '>')) {
                out.error = "only one redirection, >nul, is supported";
                return out;
            }
            redirected = true;
            totarget = true;
            continue;
        }
        if (!inquote && (c == '<' || c == '|' || c == '&')) {
            out.error = std::string("the operator ") + c + " is not supported";
            return out;
        }
        word.push_back(c);
        inword = true;
    }
    // The last word has no blank after it to end it.
    endword();
    if (redirected) {
        // totarget is still set when no word followed the ">"; an empty target comes from a quoted
        // empty word.
        if (totarget || target.empty()) {
            out.error = "the redirection has no target";
        } else if (lowercase(target) != "nul") {
            out.error = "only the redirection >nul is supported, not >" + target;
        } else {
            out.tonul = true;
        }
    }
    return out;
}

namekind classifyname(const std::string &word) {
    // Tested before the separators, or "C:\x" would count as a relativename. "C:x" without a
    // separator is a driveroot too, and an empty word falls through to barename.
    if (word.size() >= 2 && word[1] == ':') {
        return lowerascii(word[0]) == 'c' ? driveroot : otherdrive;
    }
    if (!word.empty() && isseparator(word[0])) {
        return driveroot;
    }
    for (char c : word) {
        if (isseparator(c)) {
            return relativename;
        }
    }
    return barename;
}

// Works on the text alone, part by part. With root "/r", "C:\a\..\..\b" pushes a, pops it, ignores
// the second "..", pushes b and gives "/r/b". A word without parts gives the root itself.
std::string mapdrivepath(const std::string &root, const std::string &word) {
    std::size_t start = (word.size() >= 2 && word[1] == ':') ? 2 : 0;
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end, which acts as a final separator and stores the last part.
    for (std::size_t i = start; i <= word.size(); ++i) {
        if (i < word.size() && !isseparator(word[i])) {
            part.push_back(word[i]);
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string path = root;
    for (const std::string &p : parts) {
        path += '/';
        path += p;
    }
    return path;
}

// Unlike mapdrivepath, this leaves "." and ".." parts in the path.
std::string maprelativepath(const std::string &word) {
    std::string path = word;
    for (char &c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

bool namematches(const std::string &pattern, const std::string &name) {
    // Greedy matching with one backtrack point: the last "*" seen.
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t star = std::string::npos;
    std::size_t mark = 0;
    while (s < name.size()) {
        // The star is tested before the literal comparison, since a POSIX file name may itself
        // contain "*" and would otherwise use the star up as a plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = s;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lowerascii(pattern[p]) == lowerascii(name[s]))) {
            ++p;
            ++s;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // For "*ab" and "aab", b fails against the second a, mark goes from 0 to 1, and "ab"
            // then matches from there.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    // With the name used up, stars left over match nothing, but a "?" or a letter left over makes
    // the match fail.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// The low four bits are the text colour, the next four the background, and bit 8 of each picks the
// bright range. 0x1E has text 14, giving 90 + 3, and background 1, giving 40 + 4: "0;93;44". The
// leading 0 clears attributes set earlier.
std::string sgrsequence(unsigned short attr) {
    // Windows: blue 1, green 2, red 4; ANSI: red 1, green 2, blue 4.
    auto ansi = [](unsigned int nibble) {
        return ((nibble & 1u) << 2) | (nibble & 2u) | ((nibble & 4u) >> 2);
    };
    unsigned int fg = attr & 0x0Fu;
    unsigned int bg = (attr >> 4) & 0x0Fu;
    unsigned int fgcode = ((fg & 8u) ? 90u : 30u) + ansi(fg);
    unsigned int bgcode = ((bg & 8u) ? 100u : 40u) + ansi(bg);
    return "\x1b[0;" + std::to_string(fgcode) + ";" + std::to_string(bgcode) + "m";
}

std::string localecodeset(const std::string &name) {
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    // Without an "@", find gives npos and the length stays huge, which substr cuts to the end of
    // the name.
    return name.substr(dot + 1, name.find('@', dot) - (dot + 1));
}

namespace {

// A character set's name as iconv matches names: "utf8" is "UTF-8".
std::string codesetkey(const std::string &codeset) {
    std::string key;
    for (char c : codeset) {
        if (c != '-' && c != '_' && c != '.') {
            key.push_back(lowerascii(c));
        }
    }
    return key;
}

// The length of the UTF-8 sequence at text[i], or 0 where none starts: a
// lead byte with its continuation bytes, no overlong form, no surrogate,
// nothing past U+10FFFF.
std::size_t utf8length(const std::string &text, std::size_t i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // C0 and C1 could only start overlong forms, and lead bytes from F5 up would go past U+10FFFF.
    std::size_t n = b < 0x80                 ? 1
                    : b >= 0xC2 && b <= 0xDF ? 2
                    : b >= 0xE0 && b <= 0xEF ? 3
                    : b >= 0xF0 && b <= 0xF4 ? 4
                                             : 0;
    if (n == 0 || i + n > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const unsigned char b1 = static_cast<unsigned char>(n > 1 ? text[i + 1] : 0);
    // The second byte settles what the lead byte cannot: overlong after E0 and F0, surrogates
    // after ED, too large after F4.
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) ||
        (b == 0xF4 && b1 > 0x8F)) {
        return 0;
    }
    return n;
}

}  // namespace

std::string terminalname(const std::string &name, const std::string &codeset) {
    const std::string key = codesetkey(codeset);
    const bool utf8 = key == "utf8";
    // An empty key, from a locale name without a character set, is treated as ASCII.
    const bool ascii = key.empty() || key == "ansix341968" || key == "ascii" || key == "usascii";
    const bool latin = key.compare(0, 7, "iso8859") == 0;
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        if (b < 0x20 || b == 0x7F) {
            out.push_back('?');
            ++i;
        } else if (b < 0x80) {
            out.push_back(name[i]);
            ++i;
        } else if (utf8) {
            const std::size_t n = utf8length(name, i);
            // U+0080 to U+009F are the C1 controls.
            if (n == 0 || (b == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F)) {
                out.push_back('?');
                // A bad byte is skipped alone, so that a valid character right after it survives;
                // a C1 control is skipped whole and gives a single '?'.
                i += n == 0 ? 1 : n;
            } else {
                out.append(name, i, n);
                i += n;
            }
        } else if (ascii || (latin && b <= 0x9F)) {
            out.push_back('?');
            ++i;
        } else {
            out.push_back(name[i]);
            ++i;
        }
    }
    return out;
}

std::string terminalface(const std::string &codeset) {
    const std::string key = codesetkey(codeset);
    if (key == "utf8") {
        return "\xE2\x98\xBB";
    }
    if (key == "gb18030") {
        return "\x81\x37\xA8\x33";
    }
    return ":)";
}

// Names belong through terminalname before they are put into the line: it turns a 0x02 in them
// into '?', which would otherwise show here as a face.
std::string terminaltext(const std::string &text, const std::string &face) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\x02') {
            out += face;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
