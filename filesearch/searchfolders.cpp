/*
 * Splits the text at colons from left to right, keeping absolute entries in order, duplicates
 * included.
 */
#include "searchfolders.h"

#include <cstddef>

std::vector<std::string> searchfolders(const std::string &path) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start && path[start] == '/') {
            folders.push_back(path.substr(start, end - start));
        }
        // After the last entry this is size() + 1, which ends the loop.
        start = end + 1;
    }
    return folders;
}
