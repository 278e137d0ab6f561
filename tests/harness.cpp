/*
 * Runs a program in a child process, on a pseudo-terminal or a pipe, and gathers what it prints,
 * when it printed it and how it ended. The parent loops over poll and read until the output ends,
 * the program is gone or the time is up, and answers key prompts on the way. The child's side sets
 * up input, folder, environment and user before it starts the program. Around this stand helpers
 * that build and remove temporary folders, list and read files, and prepare the environment for
 * Wine, which later children inherit.
 */
#include "harness.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Without an onoutput callback, runin counts this exact text in the output to learn how many keys
// are due.
const std::string promptstext = "Press any key to continue . . . ";

int countof(const std::string &text, const std::string &what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// In the child: set up standard input and the folder, then start.
[[noreturn]] void startchild(const std::string &exe, const std::string &folder,
                             const runoptions &options, int inputfd) {
    // With interminal no branch applies: forkpty has already made the terminal the child's
    // standard input.
    if (options.input == indevnull) {
        int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDIN_FILENO);
        close(fd);
    } else if (options.input == inclosed) {
        close(STDIN_FILENO);
    } else if (options.input == inpipe) {
        dup2(inputfd, STDIN_FILENO);
        close(inputfd);
    }
    // Nothing of the test's own goes with it: any descriptor beyond the
    // standard three that a tool finds open comes from the program.
    close_range(3, ~0u, 0);
    // Closed only after the input is set up, so that opening /dev/null above can't land on a freed
    // output descriptor.
    if (options.closeoutput) {
        close(STDOUT_FILENO);
    }
    if (options.closeerror) {
        close(STDERR_FILENO);
    }
    // 126 here and 127 below tell a folder that can't be entered from a program that can't be
    // started.
    if (chdir(folder.c_str()) != 0) {
        _exit(126);
    }
    if (!options.path.empty()) {
        setenv("PATH", options.path.c_str(), 1);
    }
    // The tester's own locale must not affect the result, so a run without a locale option has
    // none of the three set.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        unsetenv(variable);
    }
    if (!options.locale.empty()) {
        setenv("LC_ALL", options.locale.c_str(), 1);
    }
    std::vector<std::string> words;
    // Only root can change to another user. Elsewhere the program keeps the test's user, which is
    // unprivileged already. The closing -- keeps setpriv from reading the program's words as its
    // own options.
    if (options.asnobody && geteuid() == 0) {
        words = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    words.push_back(exe);
    words.insert(words.end(), options.args.begin(), options.args.end());
    // These pointers lead into the strings of words, so words must not grow or change once they
    // are taken.
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output that
    // the fork copied from the test.
    _exit(127);
}

// A program that waits for a key has the terminal out of echo mode. Wine's
// console switches it only when its read begins, after the prompt is shown:
// a key typed before that would be echoed by the terminal itself.
bool readerwaits(int terminal) {
    // On Linux the master side of a pseudo-terminal reports the mode that the program set on its
    // own side, so the test can see the change from outside.
    struct termios mode;
    return tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & ECHO) == 0;
}

// Compares the flags and control characters one by one, as a memcmp over the whole struct would
// also compare padding.
bool sametermios(const struct termios &a, const struct termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

// Serves both the deadline in runin and the arrival times, so the two can be compared.
long long nowms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives the time of the read that completed the first occurrence of the text, or -1 if it never
// came. Each arrival holds the output's length after a read: for a text of 5 characters at offset
// 10, arrivals of length 12 and 20 give the time of the second, since 12 is below 15.
long long runresult::seenat(const std::string &text) const {
    std::size_t at = output.find(text);
    if (at == std::string::npos) {
        return -1;
    }
    for (const auto &arrival : arrivals) {
        if (arrival.first >= at + text.size()) {
            return arrival.second;
        }
    }
    return -1;
}

// If a pipe or the fork can't be made, the result comes back with its default values. Otherwise
// the child is reaped before the return, also after a timeout.
runresult runin(const std::string &exe, const std::string &folder, const runoptions &options) {
    runresult result;
    int reader = -1;
    pid_t pid = -1;
    int inputfds[2] = {-1, -1};
    if (options.input == inpipe) {
        if (pipe(inputfds) != 0) {
            return result;
        }
        // Small enough to fit the pipe's buffer: written now, then closed.
        if (write(inputfds[1], options.inputdata.data(), options.inputdata.size()) < 0) {
            return result;
        }
        // Closed before the fork, so the child inherits no writing end and finds the end of input
        // right after the data.
        close(inputfds[1]);
    }
    struct termios before;
    if (options.terminal) {
        // A fixed 40 rows by 120 columns, so line wrapping does not depend on the terminal the
        // tests run in.
        struct winsize size = {40, 120, 0, 0};
        pid = forkpty(&reader, nullptr, nullptr, &size);
        if (pid == 0) {
            startchild(exe, folder, options, inputfds[0]);
        }
        tcgetattr(reader, &before);
    } else {
        // Both output streams share one pipe, so the result holds them in the order they were
        // written.
        int fds[2];
        if (pipe(fds) != 0) {
            return result;
        }
        pid = fork();
        if (pid == 0) {
            int out = fds[1];
            if (!options.outputpath.empty()) {
                // The output goes to the file instead. Once the child has closed its pipe ends,
                // the parent reads end of output, and the wait after the loop collects the status.
                out = open(options.outputpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            }
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            runoptions piped = options;
            // Without a terminal the child would otherwise read the test's own standard input.
            if (piped.input == interminal) {
                piped.input = indevnull;
            }
            startchild(exe, folder, piped, inputfds[0]);
        }
        // While the parent held this writing end open, read would never report the end of output.
        close(fds[1]);
        reader = fds[0];
    }
    if (inputfds[0] >= 0) {
        close(inputfds[0]);
    }
    if (pid < 0) {
        return result;
    }

    long long deadline = nowms() + options.timeoutms;
    int answered = 0;
    int heldkeys = 0;  // asked for by onoutput, not yet sent
    int wstatus = 0;
    bool reaped = false;
    bool typedctrlc = false;
    for (;;) {
        // The limit covers the whole run and is not extended by new output.
        long long left = deadline - nowms();
        if (left <= 0) {
            result.timedout = true;
            kill(pid, SIGKILL);
            break;
        }
        // The file's appearance is the signal that the program has got far enough. The flag is set
        // only when the byte was written, so a failed write is tried again on the next turn.
        if (!options.ctrlcwhen.empty() && !typedctrlc) {
            struct stat st;
            if (stat(options.ctrlcwhen.c_str(), &st) == 0) {
                typedctrlc = write(reader, "\x03", 1) == 1;
            }
        }
        // Keys that onoutput asked for are kept back until echo is off, then all sent at once. In
        // this mode prompts counts the keys sent, not the prompt texts found.
        if (heldkeys > 0 && readerwaits(reader)) {
            for (; heldkeys > 0; --heldkeys) {
                ++result.prompts;
                while (write(reader, "x", 1) < 0 && errno == EINTR) {
                }
            }
        }
        // While a key is held, look at the terminal's mode often.
        long long wait = heldkeys > 0 ? 5 : 100;
        struct pollfd pfd = {reader, POLLIN, 0};
        // Never waits past the deadline: with 30 ms left and a wait of 100, poll gets 30.
        int ready = poll(&pfd, 1, static_cast<int>(left < wait ? left : wait));
        if (ready <= 0) {
            // Quiet for a while: done once the program has ended, even if a
            // process that it left behind still holds the terminal open.
            if (!reaped && waitpid(pid, &wstatus, WNOHANG) == pid) {
                // The loop does not end yet. One more quiet poll must follow, so output written
                // just before the program ended is still read.
                reaped = true;
            } else if (reaped) {
                break;
            }
            continue;
        }
        char buffer[65536];
        ssize_t n = read(reader, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;  // end of output (EIO on a terminal whose last user left)
        }
        // A terminal turns each newline into a carriage return and a newline. Dropping the former
        // lets the tests compare plain lines, and the lengths in arrivals count the text without
        // it.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\r') {
                result.output.push_back(buffer[i]);
            }
        }
        result.arrivals.emplace_back(result.output.size(), nowms());
        // Searches the whole output, as the text may be split over two reads. A snapshot that is
        // no longer empty keeps later reads from replacing it.
        if (!options.snapshotat.empty() && result.snapshot.empty() &&
            result.output.find(options.snapshotat) != std::string::npos) {
            result.snapshot = listing(folder);
        }
        if (options.onoutput) {
            // The callback gets the raw bytes of this read, carriage returns included, and returns
            // how many keys to send. The prompt handling below is skipped, so no prompt is
            // answered twice.
            heldkeys += options.onoutput(std::string(buffer, static_cast<std::size_t>(n)));
            continue;
        }
        // Counted afresh over all output, since a prompt can arrive in pieces. With 2 found and 1
        // answered, the loop below answers one more.
        result.prompts = countof(result.output, promptstext);
        while (options.terminal && answered < result.prompts) {
            struct termios waiting;
            if (tcgetattr(reader, &waiting) == 0 && !sametermios(before, waiting)) {
                result.pausechangedtermios = true;
            }
            // Ctrl-C is typed, so the terminal itself raises the signal for its foreground
            // processes. Other signals go straight to the child alone.
            if (options.signalatprompt == SIGINT) {
                ++answered;
                while (write(reader, "\x03", 1) < 0 && errno == EINTR) {
                }
            } else if (options.signalatprompt != 0) {
                ++answered;
                kill(pid, options.signalatprompt);
            } else if (write(reader, "x", 1) == 1) {
                ++answered;
            }
        }
    }
    // Must come before the close below, since the mode is read through this descriptor.
    if (options.terminal) {
        struct termios after;
        result.termioskept = tcgetattr(reader, &after) == 0 && sametermios(before, after);
    }
    // Closing the terminal's master side hangs it up, so a program still using it is not left
    // waiting for a reader while the parent waits for it to end.
    close(reader);
    while (!reaped && waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        // Follows the shell's convention: a program killed at the deadline by SIGKILL, signal 9,
        // gives 137.
        result.status = 128 + WTERMSIG(wstatus);
    }
    return result;
}

std::string makefolder(const std::string &in) {
    const char *base = std::getenv("TMPDIR");
    std::string folder = in.empty() ? (base != nullptr && *base != '\0' ? base : "/tmp") : in;
    std::string pattern = folder + "/qf.XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy that ends in a zero
    // byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        return std::string();
    }
    return name.data();
}

void removefolder(const std::string &folder) {
    std::error_code ec;
    // Folders made unreadable or read-only by a test get their rights back first.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The rights are added before the iterator steps into the folder. Links are left out,
        // because the change would reach the folder they point to.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(folder, ec);
}

namespace {

// Errors are not reported here; a failed copy shows only when a test uses the program.
void copyprogram(const std::string &from, const fs::path &to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    fs::permissions(to,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
}

}  // namespace

// Builds an installed tree in a new folder: programs in bin, the devkit under share and an empty
// project. Without tools, the devkit's folders exist but hold no programs.
prefix makeprefix(bool withtools) {
    prefix p;
    p.root = makefolder();
    p.project = p.root + "/project";
    p.quillfen = p.root + "/bin/Quillfen";
    p.launcher = p.root + "/bin/launcher";
    std::error_code ec;
    // Reachable by the unprivileged user of the tests that drop root.
    fs::permissions(p.root,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
    fs::create_directories(p.project, ec);
    copyprogram(QF_QUILLFEN, p.quillfen);
    copyprogram(QF_LAUNCHER, p.launcher);
    fs::path devkit = fs::path(p.root) / "share/quillfen/drive_c/devkitadv";
    fs::create_directories(devkit / "bin", ec);
    fs::create_directories(devkit / "tools", ec);
    if (withtools) {
        copyprogram(QF_FAKETOOL, devkit / "bin/gcc");
        copyprogram(QF_FAKETOOL, devkit / "bin/objcopy");
        copyprogram(QF_FAKETOOL, devkit / "tools/gbafix");
    }
    return p;
}

// Gives relative paths in sorted order, so two listings compare equal whatever order the file
// system returns. Folders end in a slash; a link to a folder does not and is not entered.
std::set<std::string> listing(const std::string &folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // By the names' text: a folder may lie deeper than a path can reach.
        std::string name = it->path().lexically_relative(folder).string();
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            name += '/';
        }
        names.insert(name);
    }
    return names;
}

// Changes the environment of the test process itself, so it holds for every later run as well.
void usewine(const std::string &prefix) {
    const std::string tmp = prefix + ".tmp";
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // An empty value disables both libraries, so Wine does not offer to install Mono or Gecko.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // Debian's Wine 10 aborts whenever TMPDIR is set; the server folder is
    // named in the prefix (wineprefix.sh).
    unsetenv("TMPDIR");
    setenv("XDG_CONFIG_HOME", (tmp + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp + "/cache").c_str(), 1);
}

void writefile(const std::string &path, const std::string &text) {
    // The stream is a temporary that closes at the end of this statement, so the content is in the
    // file before a program is started on it.
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file reads as an empty string, the same as an empty file.
std::string readfile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns each line of the log into one start: four fields split at spaces, then the rest of the
// line, spaces included, as the arguments. With no log the list is empty, meaning that no tool was
// started.
std::vector<toolstart> toolstarts(const std::string &project) {
    std::vector<toolstart> starts;
    std::istringstream in(readfile(project + "/fake.log"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        toolstart start;
        fields >> start.role >> start.at >> start.pid >> start.extrafds;
        std::getline(fields >> std::ws, start.args);
        if (!start.args.empty() && start.args.back() == '\r') {
            start.args.pop_back();  // written by a Windows program
        }
        starts.push_back(start);
    }
    return starts;
}
