// Run command on POSIX: a small stand-in for cmd.exe that knows del, cls and
// pause and starts programs directly, never through /bin/sh.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "codeset.h"
#include "processes.h"
#include "searchfolders.h"
#include "shell.h"
#include "standin.h"

namespace {

const int notfoundstatus = 9009;  // cmd.exe's status for an unknown command

// A standard descriptor that was closed when the program started is opened
// on /dev/null, so that no file opened later takes its number: a tool would
// otherwise write its messages into whatever file that is.
bool openstandarddescriptors() {
    // Upward order matters: open gives the lowest free number, so with 0 and 1 both closed, 0 is
    // filled before 1 is tried and each descriptor lands in its own place.
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                close(opened);
            }
        }
    }
    return true;
}

// Initialized for its side effect, while the static objects are set up, so the descriptors are in
// place before runcommand opens a folder or starts a program.
const bool standarddescriptors = openstandarddescriptors();

// A name or path in a message on standard error: as it is into a pipe or a
// file; on a terminal in its character set, never as control codes.
std::string shown(const std::string &name) {
    if (isatty(STDERR_FILENO) != 1) {
        return name;
    }
    static const std::string codeset = terminalcodeset();
    return terminalname(name, codeset);
}

// Gives an empty path when the link cannot be read; findbare tests for that.
std::filesystem::path programfolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// A program in /opt/x/bin gives /opt/x/share/quillfen/drive_c.
std::string drivec() {
    return (programfolder().parent_path() / "share" / "quillfen" / "drive_c").string();
}

// Writes to standard output through the stream, unless it goes to nul.
void say(bool tonul, const char *text) {
    if (!tonul) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
}

int del(const std::vector<std::string> &words) {
    if (words.size() < 2) {
        std::fprintf(stderr, "del: no file name pattern given\n");
        return 1;
    }
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].find_first_of("/\\:") != std::string::npos) {
            std::fprintf(stderr, "del: only names in the current folder are supported: %s\n",
                         shown(words[i]).c_str());
            return 1;
        }
    }
    DIR *dir = opendir(".");
    if (dir == nullptr) {
        std::fprintf(stderr, "del: cannot read the current folder: %s\n", std::strerror(errno));
        return 1;
    }
    std::vector<std::string> names;
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (namematches(words[i], name)) {
                names.push_back(name);
                break;
            }
        }
    }
    closedir(dir);

    int status = 0;
    for (const std::string &name : names) {
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            continue;  // gone meanwhile, or a folder: folders are never removed
        }
        if (unlink(name.c_str()) != 0) {
            std::fprintf(stderr, "del: cannot remove %s: %s\n", shown(name).c_str(),
                         std::strerror(errno));
            status = 1;
        }
    }
    return status;
}

int cls(bool tonul) {
    if (!tonul && isatty(STDOUT_FILENO)) {
        // Cursor home, clear the screen, clear the scrollback. Only a terminal gets these bytes,
        // so redirected output stays free of them.
        say(false, "\x1b[H\x1b[2J\x1b[3J");
    }
    return 0;
}

// At file scope because pausesignal, as a signal handler, receives nothing but the signal number.
// pause must fill it before it installs that handler.
struct termios pausesaved;
const int pausesignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction pauseoldactions[sizeof pausesignals / sizeof pausesignals[0]];

// A signal that ends the wait: put the terminal back, then die of it.
void pausesignal(int sig) {
    tcsetattr(STDIN_FILENO, TCSANOW, &pausesaved);
    // The signal is blocked while its handler runs, so the raised one arrives on return and meets
    // the default action. The parent then sees a real death by signal.
    signal(sig, SIG_DFL);
    raise(sig);
}

int pause(bool tonul) {
    // With a pipe or file as input this is false: no handler or terminal mode is touched, and the
    // read below just takes one byte.
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &pausesaved) == 0;
    const std::size_t count = sizeof pausesignals / sizeof pausesignals[0];
    if (tty) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = pausesignal;
        sigemptyset(&action.sa_mask);
        // The handlers go in before the terminal changes; a signal between the two steps would
        // otherwise leave it without echo.
        for (std::size_t i = 0; i < count; ++i) {
            sigaction(pausesignals[i], &action, &pauseoldactions[i]);
        }
        struct termios raw = pausesaved;
        // Without ICANON a key arrives before Enter, and without ECHO it is not shown. ISIG is
        // left alone, so Ctrl+C still raises SIGINT and reaches pausesignal.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    say(tonul, "Press any key to continue . . . ");
    char key;
    // Only an interrupted read is repeated; end of input returns 0 and ends the wait.
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &pausesaved);
        for (std::size_t i = 0; i < count; ++i) {
            sigaction(pausesignals[i], &pauseoldactions[i], nullptr);
        }
    }
    say(tonul, "\n");
    return 0;
}

bool isprogram(const std::filesystem::path &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Finds a bare name beside the running program, then in the absolute
// folders of PATH; the current folder is never searched.
std::string findbare(const std::string &name) {
    std::filesystem::path own = programfolder() / name;
    // When the program's folder is unknown, own is the bare name alone, and testing it would
    // search the current folder.
    if (!own.parent_path().empty() && isprogram(own)) {
        return own.string();
    }
    const char *path = std::getenv("PATH");
    for (const std::string &folder : searchfolders(path != nullptr ? path : "")) {
        std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isprogram(candidate)) {
            return candidate.string();
        }
    }
    return std::string();
}

int notrecognized(const std::string &word, const std::string &where) {
    std::fprintf(stderr,
                 "'%s' is not recognized as an internal or external command,\n"
                 "operable program or batch file (%s).\n",
                 shown(word).c_str(), shown(where).c_str());
    return notfoundstatus;
}

int runprogram(const std::vector<std::string> &words, bool tonul) {
    const std::string &word = words[0];
    std::string path;
    switch (classifyname(word)) {
        case otherdrive:
            return notrecognized(word, std::string("there is no drive ") + word.substr(0, 2));
        case driveroot:
            path = mapdrivepath(drivec(), word);
            break;
        case relativename:
            path = maprelativepath(word);
            break;
        case barename:
            path = findbare(word);
            if (path.empty()) {
                return notrecognized(
                    word, "looked in " + programfolder().string() + " and the folders of PATH");
            }
            break;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return notrecognized(word, "no program at " + path);
    }

    // In a process group of its own, with the terminal while it runs: a
    // signal to this program ends it with everything it started.
    programstart start;
    start.path = path;
    start.args.assign(words.begin() + 1, words.end());
    if (tonul) {
        start.output = "/dev/null";
    }
    start.terminal = true;
    int err = 0;
    const pid_t pid = startprogram(start, err);
    if (pid < 0) {
        std::fprintf(stderr, "'%s' cannot be run: %s: %s\n", shown(word).c_str(),
                     shown(path).c_str(), std::strerror(err));
        return notfoundstatus;
    }
    const int status = waitprogram(pid);
    return status < 0 ? 1 : status;
}

}  // namespace

int runcommand(const char *text) {
    std::fflush(stdout);
    splitcommand cmd = splittext(text);
    if (!cmd.error.empty()) {
        std::fprintf(stderr, "The command cannot be run: %s: %s\n", cmd.error.c_str(),
                     shown(text).c_str());
        return 1;
    }
    if (cmd.words.empty()) {
        return 0;
    }
    std::string name = lowercase(cmd.words[0]);
    if (name == "del" || name == "erase") {
        return del(cmd.words);
    }
    if (name == "cls") {
        return cls(cmd.tonul);
    }
    if (name == "pause") {
        return pause(cmd.tonul);
    }
    return runprogram(cmd.words, cmd.tonul);
}
