// gbafix.exe under Wine, in a folder that Wine sees through its drive Z:.
// Wine runs as the test's user, so a file that root must not write is made
// immutable as well as read-only.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "gbafixrun.h"

namespace fs = std::filesystem;

std::string placegbafix(const std::string &folder) {
    std::string tool = folder + "/gbafix.exe";
    fs::copy_file(QF_GBAFIX, tool);
    return tool;
}

runresult rungbafix(const std::string &tool, const std::string &folder,
                    const std::vector<std::string> &args, bool) {
    usewine(QF_WINEPREFIX);
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.timeoutms = 30000;
    options.args = {tool};
    options.args.insert(options.args.end(), args.begin(), args.end());
    return runin("/usr/bin/wine", folder, options);
}

bool forbidwriting(const std::string &file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return geteuid() != 0 || std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) == 0;
}

void allowwriting(const std::string &file) {
    if (geteuid() == 0 && fs::exists(file)) {
        std::system(("chattr -i '" + file + "' 2>/dev/null").c_str());
    }
}
