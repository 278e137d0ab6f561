// The host's own gbafix; unprivileged runs go through setpriv as nobody.
#include <unistd.h>

#include <filesystem>

#include "gbafixrun.h"

namespace fs = std::filesystem;

std::string placegbafix(const std::string &folder) {
    // Open to every user, so an unprivileged run can reach it and could
    // even replace a file in it by renaming.
    fs::permissions(folder, fs::perms::all);
    std::string tool = folder + "/gbafix";
    fs::copy_file(QF_GBAFIX, tool);
    fs::permissions(tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return tool;
}

runresult rungbafix(const std::string &tool, const std::string &folder,
                    const std::vector<std::string> &args, bool unprivileged) {
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.timeoutms = 10000;
    if (unprivileged && geteuid() == 0) {
        options.args = {"--reuid=65534", "--regid=65534", "--clear-groups", tool};
        options.args.insert(options.args.end(), args.begin(), args.end());
        return runin("/usr/bin/setpriv", folder, options);
    }
    options.args = args;
    return runin(tool, folder, options);
}

bool forbidwriting(const std::string &file) {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return true;
}

void allowwriting(const std::string &) {}
