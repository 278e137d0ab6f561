// A stand-in for gcc, objcopy and gbafix in tests. Its role comes from the
// name it is started by (gcc with -c compiles, gcc without links, objcopy
// makes the image, gbafix fixes it up). Every start is logged to fake.log in
// the current folder as "ROLE START-MS PID EXTRA-FDS ARGS", EXTRA-FDS being
// the open descriptors beyond the standard three (-1 where unknown).
//
// fake.cfg there can give a role a fixed outcome, one line per role:
//   ROLE [deaf] [status=N] [make=KIND] [sleep=SECONDS] [bytes=N] [say=TEXT...]
// deaf: SIGINT and SIGTERM are ignored from then on;
// status: exit status (negative: die of that signal); make: what to leave
// as the role's output file (file, folder, fifo, dangling, unreadable);
// sleep: wait first; bytes: write that many bytes to standard output and to
// standard error; say: a line for standard output (the rest of the line).
// Without a line the role needs its input file and makes its output file.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string rolename(const char *argv0, int argc, char **argv) {
    std::string name = argv0;
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name = name.substr(0, dot);
    }
    if (name == "gcc") {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "-c") == 0) {
                return "compile";
            }
        }
        return "link";
    }
    if (name == "objcopy") {
        return "image";
    }
    if (name == "gbafix") {
        return "fixup";
    }
    return name;
}

bool opens(const char *file) {
    std::FILE *f = std::fopen(file, "rb");
    if (f != nullptr) {
        std::fclose(f);
    }
    return f != nullptr;
}

long pid() {
#ifdef _WIN32
    return 0;
#else
    return static_cast<long>(getpid());
#endif
}

// Open descriptors beyond 0, 1 and 2, not counting the one that lists them.
int extradescriptors() {
#ifdef _WIN32
    return -1;
#else
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int extra = 0;
    while (struct dirent *entry = readdir(dir)) {
        int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(dir)) {
            ++extra;
        }
    }
    closedir(dir);
    return extra;
#endif
}

bool make(const std::string &kind, const char *output) {
    if (kind == "file") {
        std::ofstream out(output);
        out << "fake output\n";
        return static_cast<bool>(out);
    }
#ifndef _WIN32
    if (kind == "folder") {
        return mkdir(output, 0755) == 0;
    }
    if (kind == "fifo") {
        return mkfifo(output, 0644) == 0;
    }
    if (kind == "dangling") {
        return symlink("nowhere", output) == 0;
    }
    if (kind == "unreadable") {
        std::ofstream(output) << "fake output\n";
        return chmod(output, 0) == 0;
    }
#endif
    return kind == "none";
}

void flood(std::FILE *stream, long bytes) {
    std::string line(99, 'x');
    line += '\n';
    for (long written = 0; written < bytes; written += static_cast<long>(line.size())) {
        std::fwrite(line.data(), 1, line.size(), stream);
    }
    std::fflush(stream);
}

}  // namespace

int main(int argc, char **argv) {
    std::string role = rolename(argv[0], argc, argv);
    long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    int extra = extradescriptors();
    {
        std::ofstream log("fake.log", std::ios::app);
        log << role << ' ' << now << ' ' << pid() << ' ' << extra;
        for (int i = 1; i < argc; ++i) {
            log << ' ' << argv[i];
        }
        log << '\n';
    }

    const char *input = "";
    const char *output = nullptr;
    if (role == "compile") {
        input = "main.c";
        output = "main.o";
    } else if (role == "link") {
        input = "main.o";
        output = "main.elf";
    } else if (role == "image") {
        input = "main.elf";
        output = "main.gba";
    } else if (role == "fixup") {
        input = "main.gba";
    }

    std::ifstream cfg("fake.cfg");
    std::string line;
    while (std::getline(cfg, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name != role) {
            continue;
        }
        int status = 0;
        std::string kind = "none";
        std::string word;
        while (in >> word) {
            std::string key = word.substr(0, word.find('='));
            std::string value = word.substr(key.size() + (key.size() < word.size() ? 1 : 0));
            if (key == "deaf") {
                std::signal(SIGINT, SIG_IGN);
                std::signal(SIGTERM, SIG_IGN);
            } else if (key == "status") {
                status = std::atoi(value.c_str());
            } else if (key == "make") {
                kind = value;
            } else if (key == "sleep") {
                std::this_thread::sleep_for(std::chrono::seconds(std::atoi(value.c_str())));
            } else if (key == "bytes") {
                long bytes = std::atol(value.c_str());
                flood(stdout, bytes);
                flood(stderr, bytes);
            } else if (key == "say") {
                std::string rest;
                std::getline(in, rest);
                std::printf("%s%s\n", value.c_str(), rest.c_str());
                std::fflush(stdout);
                break;
            }
        }
        if (output != nullptr && !make(kind, output)) {
            std::fprintf(stderr, "fake %s: cannot make %s\n", role.c_str(), output);
            return 1;
        }
        if (status < 0) {
            std::signal(-status, SIG_DFL);
            std::raise(-status);
        }
        return status;
    }

    if (!opens(input)) {
        std::fprintf(stderr, "fake %s: %s: No such file or directory\n", role.c_str(), input);
        return 1;
    }
    if (output != nullptr && !make("file", output)) {
        std::fprintf(stderr, "fake %s: cannot write %s\n", role.c_str(), output);
        return 1;
    }
    return 0;
}
