/*
 * Turns program arguments, version folder names and install folders into strings and lists,
 * working only on its parameters. Ordering versions takes three steps: the digit runs are pulled
 * out of both names, compared pairwise as text, and ties fall to the count of numbers and then to
 * the names. The list of places built here is also what the message text is made from.
 */
#include "crosssearch.h"

#include <vector>

std::string quotedargument(const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        return arg;
    }
    std::string quoted = "\"";
    // Backslashes are held back until the next character shows how many to write: for a\"b the one
    // held becomes three before the quote.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote escape it and themselves; elsewhere
        // they are plain characters.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Backslashes at the end now stand before the closing quote, so one becomes two; otherwise it
    // would escape that quote.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

namespace {

// The runs of digits in a name, without leading zeros.
std::vector<std::string> numbersin(const std::string &name) {
    std::vector<std::string> numbers;
    for (std::size_t at = 0; at < name.size();) {
        if (name[at] < '0' || name[at] > '9') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') {
            ++end;
        }
        std::size_t first = name.find_first_not_of('0', at);
        // A run of zeros alone becomes an empty string, which keeps its position and compares
        // below every other number.
        numbers.push_back(first < end ? name.substr(first, end - first) : std::string());
        at = end;
    }
    return numbers;
}

// -1, 0 or 1 as number a is smaller than, equal to or greater than b.
int comparenumbers(const std::string &a, const std::string &b) {
    // Without leading zeros the longer number is the greater, so "10" beats "9" and no run of
    // digits can overflow.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

}  // namespace

bool newerversion(const std::string &a, const std::string &b) {
    std::vector<std::string> na = numbersin(a);
    std::vector<std::string> nb = numbersin(b);
    for (std::size_t i = 0; i < na.size() && i < nb.size(); ++i) {
        int order = comparenumbers(na[i], nb[i]);
        if (order != 0) {
            return order > 0;
        }
    }
    if (na.size() != nb.size()) {
        return na.size() > nb.size();
    }
    // With equal numbers the name that sorts first counts as newer; identical names give false, as
    // a sort's comparison needs.
    return a < b;
}

std::vector<toolplace> toolplaces(const std::vector<std::string> &programfiles) {
    std::vector<toolplace> places;
    // The vendor loop is the outer one, so the first name is listed under each folder before the
    // second name.
    for (const char *vendor : {"Arm GNU Toolchain arm-none-eabi", "GNU Arm Embedded Toolchain"}) {
        for (const std::string &folder : programfiles) {
            places.push_back({folder + "\\" + vendor, true});
        }
    }
    for (const char *folder :
         {"C:\\devkitPro\\devkitARM\\bin", "C:\\msys64\\mingw64\\bin", "C:\\msys64\\ucrt64\\bin"}) {
        places.push_back({folder, false});
    }
    return places;
}

std::string toolplacelist(const std::vector<toolplace> &places) {
    std::string list;
    for (const toolplace &place : places) {
        list += "  " + place.folder + (place.versions ? "\\<version>\\bin\n" : "\n");
    }
    return list;
}
