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
#include <utility>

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

namespace {

// The tools started and not yet waited for, for a signal handler.
volatile pid_t running[8];

// The tool started with its output into `output`, nowhere when that is
// empty, or to this program's own streams with `inherit`; with `fed` its
// standard input is a pipe from this program.
crossjob startjob(const char *tool, const std::vector<std::string> &args, const std::string &output,
                  bool inherit, bool fed) {
    crossjob job;
    int pipes[2] = {-1, -1};
    // Close-on-exec: no other tool keeps the pipe open, so the reader sees
    // its end when this program closes it.
    if (fed && pipe2(pipes, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "%s cannot be started: %s\n", tool, std::strerror(errno));
        job.status = 126;
        return job;
    }
    // No signal between the fork and the note of the child: a handler must
    // find every child to pass its signal on.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The child's own copy: none of these are its to end.
        for (volatile pid_t &slot : running) {
            slot = 0;
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (fed) {
            dup2(pipes[0], STDIN_FILENO);
        }
        if (!inherit) {
            const int fd = output.empty() ? open("/dev/null", O_WRONLY)
                                          : open(output.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
            if (fd >= 0) {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                if (fd > STDERR_FILENO) {
                    close(fd);
                }
            }
        }
        _exit(runcross(tool, args));
    }
    if (fed) {
        close(pipes[0]);
    }
    if (child < 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (fed) {
            close(pipes[1]);
        }
        std::fprintf(stderr, "%s cannot be started: %s\n", tool, std::strerror(errno));
        job.status = 126;
        return job;
    }
    for (volatile pid_t &slot : running) {
        if (slot == 0) {
            slot = child;
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    job.process = child;
    job.input = fed ? pipes[1] : -1;
    job.started = true;
    return job;
}

}  // namespace

crossjob startcross(const char *tool, const std::vector<std::string> &args,
                    const std::string &output) {
    return startjob(tool, args, output, false, false);
}

crossjob startfedcross(const char *tool, const std::vector<std::string> &args,
                       const std::string &output) {
    return startjob(tool, args, output, false, true);
}

bool feedcross(crossjob &job, const std::string &text) {
    if (job.input < 0) {
        return false;
    }
    // A tool that ended early closes the pipe: an error to see, not a signal.
    struct sigaction ignore = {};
    struct sigaction old = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    const int fd = static_cast<int>(job.input);
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t put = write(fd, text.data() + at, text.size() - at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        at += static_cast<std::size_t>(put);
    }
    close(fd);
    job.input = -1;
    sigaction(SIGPIPE, &old, nullptr);
    return at == text.size();
}

void stopcross(crossjob &job) {
    // With nothing to read it ends at once; killed, it could leave its
    // compiler writing a temporary file that nobody removes.
    if (job.input >= 0) {
        close(static_cast<int>(job.input));
        job.input = -1;
    }
    waitcross(job);
}

namespace {

void staying(int) {}

}  // namespace

int runcrossandwait(const char *tool, const std::vector<std::string> &args) {
    // Ctrl+C ends the tool; this program stays to clean up after it, as
    // system() does. A handler, not SIG_IGN: the tool starts with the
    // signals as they were.
    struct sigaction stay = {};
    struct sigaction oldint = {};
    struct sigaction oldquit = {};
    stay.sa_handler = staying;
    sigemptyset(&stay.sa_mask);
    for (auto [signal, old] : {std::pair{SIGINT, &oldint}, std::pair{SIGQUIT, &oldquit}}) {
        sigaction(signal, nullptr, old);
        if (old->sa_handler != SIG_IGN) {
            sigaction(signal, &stay, nullptr);
        }
    }
    crossjob job = startjob(tool, args, std::string(), true, false);
    const int status = waitcross(job);
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGQUIT, &oldquit, nullptr);
    return status;
}

int waitcross(crossjob &job) {
    if (!job.started) {
        return job.status;
    }
    const pid_t child = static_cast<pid_t>(job.process);
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    for (volatile pid_t &slot : running) {
        if (slot == child) {
            slot = 0;
        }
    }
    job.started = false;
    job.status = ended != child        ? 126
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : WEXITSTATUS(status);
    return job.status;
}

void endcross(int how) {
    for (volatile pid_t &slot : running) {
        const pid_t child = slot;
        if (child > 0) {
            kill(child, how);
        }
    }
}

void reapcross(int how) {
    endcross(how);
    for (volatile pid_t &slot : running) {
        const pid_t child = slot;
        if (child > 0) {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            slot = 0;
        }
    }
}

void passon(const std::string &said) {
    std::fflush(stderr);
    std::fwrite(said.data(), 1, said.size(), stderr);
    std::fflush(stderr);
}
