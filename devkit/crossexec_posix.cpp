#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "crossexec.h"
#include "standin.h"

namespace {

bool isprogram(const std::string &path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) &&
           access(path.c_str(), X_OK) == 0;
}

std::string findcross(const char *tool, const char *configured) {
    if (isprogram(configured)) {
        return configured;
    }
    const char *path = std::getenv("PATH");
    for (const std::string &folder : searchfolders(path != nullptr ? path : "")) {
        if (isprogram(folder + "/" + tool)) {
            return folder + "/" + tool;
        }
    }
    return std::string();
}

}  // namespace

std::string devkitfolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path().string();
}

int execcross(const char *tool, const char *configured, const std::vector<std::string> &args) {
    std::string program = findcross(tool, configured);
    if (program.empty()) {
        std::fprintf(stderr,
                     "The ARM cross toolchain is not installed: %s was not found.\n"
                     "Install it with: sudo apt-get install gcc-arm-none-eabi "
                     "binutils-arm-none-eabi libnewlib-arm-none-eabi\n",
                     tool);
        return 127;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(stderr, "%s cannot be started: %s\n", program.c_str(), std::strerror(errno));
    return 126;
}
