// Starting the cross tool on POSIX: found at the path the configuration
// found, or on PATH, it replaces this process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "crossexec.h"
#include "searchfolders.h"

namespace {

// Where the project's configuration found each tool.
const char *configuredpath(const std::string &tool) {
    if (tool == "arm-none-eabi-gcc") {
        return QF_CROSS_GCC;
    }
    if (tool == "arm-none-eabi-objcopy") {
        return QF_CROSS_OBJCOPY;
    }
    return "";
}

bool isprogram(const std::string &path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) &&
           access(path.c_str(), X_OK) == 0;
}

std::string findcross(const char *tool) {
    const char *configured = configuredpath(tool);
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

char folderseparator() { return '/'; }

std::vector<std::string> programarguments(int argc, char **argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

namespace {

// The ARM C library package that this system has, by its headers: Debian 12
// and 13 ship newlib, Debian testing picolibc. With neither, both are named.
const char *clibrarypackages() {
    std::error_code ec;
    if (std::filesystem::exists("/usr/arm-none-eabi/include/picolibc.h", ec)) {
        return "picolibc-arm-none-eabi";
    }
    if (std::filesystem::exists("/usr/lib/arm-none-eabi/include/newlib.h", ec)) {
        return "libnewlib-arm-none-eabi";
    }
    return "libnewlib-arm-none-eabi\n(where the release has no libnewlib-arm-none-eabi: "
           "picolibc-arm-none-eabi instead)";
}

}  // namespace

int runcross(const char *tool, const std::vector<std::string> &args) {
    std::string program = findcross(tool);
    if (program.empty()) {
        std::fprintf(stderr,
                     "The ARM cross toolchain is not installed: %s was not found.\n"
                     "Install it with: sudo apt-get install gcc-arm-none-eabi "
                     "binutils-arm-none-eabi %s\n",
                     tool, clibrarypackages());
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

int runcrossandwait(const char *tool, const std::vector<std::string> &args, bool quiet) {
    // Ctrl+C ends the tool; this program stays to clean up after it, as
    // system() does.
    struct sigaction ignore = {};
    struct sigaction oldint = {};
    struct sigaction oldquit = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldint);
    sigaction(SIGQUIT, &ignore, &oldquit);
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        sigaction(SIGINT, &oldint, nullptr);
        sigaction(SIGQUIT, &oldquit, nullptr);
        if (quiet) {
            int nowhere = open("/dev/null", O_WRONLY);
            if (nowhere >= 0) {
                dup2(nowhere, STDOUT_FILENO);
                dup2(nowhere, STDERR_FILENO);
            }
        }
        _exit(runcross(tool, args));
    }
    int status = 0;
    int result = 126;
    if (child < 0) {
        std::fprintf(stderr, "%s cannot be started: %s\n", tool, std::strerror(errno));
    } else {
        pid_t ended;
        while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended == child) {
            result = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        }
    }
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGQUIT, &oldquit, nullptr);
    return result;
}
