// Starting the cross tool on POSIX: found at the path the configuration
// found, or on PATH, and started in a process group of its own that ends
// with this program (processes.h).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "crossexec.h"
#include "processes.h"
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

namespace {

std::string notinstalled(const char *tool) {
    return std::string("The ARM cross toolchain is not installed: ") + tool +
           " was not found.\nInstall it with: sudo apt-get install gcc-arm-none-eabi "
           "binutils-arm-none-eabi " +
           clibrarypackages() + "\n";
}

// A message where the tool's output goes: standard error, a file (which it
// makes anew, as the tool's start would have), or nowhere.
void sayfor(const std::string &output, bool inherit, const std::string &message) {
    if (inherit) {
        std::fputs(message.c_str(), stderr);
        return;
    }
    if (output.empty()) {
        return;
    }
    const int fd =
        open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const ssize_t written = write(fd, message.data(), message.size());
        static_cast<void>(written);
        close(fd);
    }
}

// The tool started with its output into `output`, nowhere when that is
// empty, or to this program's own streams (and its terminal) with
// `inherit`; with `fed` its standard input is a pipe from this program.
crossjob startjob(const char *tool, const std::vector<std::string> &args, const std::string &output,
                  bool inherit, bool fed) {
    crossjob job;
    job.status = 127;
    const std::string program = findcross(tool);
    if (program.empty()) {
        sayfor(output, inherit, notinstalled(tool));
        return job;
    }
    job.status = 126;
    int pipes[2] = {-1, -1};
    // Close-on-exec: no other tool keeps the pipe open, so the reader sees
    // its end when this program closes it.
    if (fed && pipe2(pipes, O_CLOEXEC) != 0) {
        sayfor(output, inherit, program + " cannot be started: " + std::strerror(errno) + "\n");
        return job;
    }
    programstart start;
    start.path = program;
    start.args = args;
    start.input = pipes[0];
    if (!inherit) {
        start.output = output.empty() ? "/dev/null" : output;
        start.errorstoo = true;
        start.newfile = !output.empty();
    }
    start.terminal = inherit;
    std::fflush(nullptr);
    int error = 0;
    const pid_t child = startprogram(start, error);
    if (fed) {
        close(pipes[0]);
    }
    if (child < 0) {
        if (fed) {
            close(pipes[1]);
        }
        sayfor(output, inherit, program + " cannot be started: " + std::strerror(error) + "\n");
        return job;
    }
    job.process = child;
    job.input = fed ? pipes[1] : -1;
    job.started = true;
    job.status = 0;
    return job;
}

}  // namespace

int runcross(const char *tool, const std::vector<std::string> &args) {
    crossjob job = startjob(tool, args, std::string(), true, false);
    return waitcross(job);
}

int runcrossandwait(const char *tool, const std::vector<std::string> &args) {
    return runcross(tool, args);
}

crossjob startcross(const char *tool, const std::vector<std::string> &args,
                    const std::string &output) {
    return startjob(tool, args, output, false, false);
}

crossjob startowncross(const char *tool, const std::vector<std::string> &args) {
    return startjob(tool, args, std::string(), true, false);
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

int waitcross(crossjob &job) {
    if (!job.started) {
        return job.status;
    }
    const int status = waitprogram(static_cast<pid_t>(job.process));
    job.started = false;
    job.status = status < 0 ? 126 : status;
    return job.status;
}

void endcross(int how) { endprograms(how); }

void atcrossending(void (*cleanup)()) { atending(cleanup); }

void passon(const std::string &said) {
    std::fflush(stderr);
    std::fwrite(said.data(), 1, said.size(), stderr);
    std::fflush(stderr);
}
