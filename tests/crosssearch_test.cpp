// The Windows kit's places for the cross toolchain: the "not found" message
// names exactly the places that the search goes through, in its order.
#include "crosssearch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

TEST(ToolPlaces, TheMessageNamesEachPlaceSearchedInOrder) {
    std::vector<toolplace> places = toolplaces({"C:\\Program Files (x86)", "D:\\Programs"});
    const std::vector<std::string> expected = {
        "  C:\\Program Files (x86)\\Arm GNU Toolchain arm-none-eabi\\<version>\\bin",
        "  D:\\Programs\\Arm GNU Toolchain arm-none-eabi\\<version>\\bin",
        "  C:\\Program Files (x86)\\GNU Arm Embedded Toolchain\\<version>\\bin",
        "  D:\\Programs\\GNU Arm Embedded Toolchain\\<version>\\bin",
        "  C:\\devkitPro\\devkitARM\\bin",
        "  C:\\msys64\\mingw64\\bin",
        "  C:\\msys64\\ucrt64\\bin",
    };
    EXPECT_EQ(lines(toolplacelist(places)), expected);

    // A place added to the list is named with the others.
    places.push_back({"C:\\tools\\arm", true});
    places.push_back({"C:\\tools\\bin", false});
    std::vector<std::string> named = lines(toolplacelist(places));
    ASSERT_EQ(named.size(), expected.size() + 2);
    EXPECT_EQ(named[expected.size()], "  C:\\tools\\arm\\<version>\\bin");
    EXPECT_EQ(named[expected.size() + 1], "  C:\\tools\\bin");
}

}  // namespace
