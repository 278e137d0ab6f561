// Started programs on POSIX: posix_spawn into a process group of its own,
// so that one kill reaches the program and everything it started (GCC's
// driver and its cc1 and as). This program is their subreaper: what they
// leave behind when they end becomes its child, so that waiting until no
// child is left means that nothing of theirs runs any more.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "processes.h"

extern char **environ;

namespace {

const int endings[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The started programs not waited for yet, by process (and group) id.
// Changed only while every signal is blocked: the handler reads it.
std::vector<pid_t> running;

// The terminal while a started program has it, and that program.
int terminal = -1;
pid_t terminalholder = 0;

void (*endingcleanup)() = nullptr;

void blockall(sigset_t &before) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
}

void restore(const sigset_t &before) { sigprocmask(SIG_SETMASK, &before, nullptr); }

// Makes the group the terminal's foreground group. SIGTTOU blocked: this
// program may be in the background of it just now.
void giveterminal(int fd, pid_t group) {
    sigset_t ttou;
    sigset_t before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void takebackterminal() {
    if (terminal >= 0) {
        giveterminal(terminal, getpgrp());
        terminal = -1;
        terminalholder = 0;
    }
}

// The terminal among the standard descriptors whose foreground this
// program's group is, or -1.
int ownterminal() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (isatty(fd) && tcgetpgrp(fd) == getpgrp()) {
            return fd;
        }
    }
    return -1;
}

// Ends everything started, runs the cleanup and ends this program by the
// signal. Safe in a signal handler; never returns.
[[noreturn]] void endnow(int signal) {
    endprograms(signal);
    takebackterminal();
    if (endingcleanup != nullptr) {
        endingcleanup();
    }
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    _exit(128 + signal);
}

void onending(int signal) { endnow(signal); }

// On the first start: the ending signals are handled (those this program
// was started to ignore stay ignored, for its programs too), and what the
// started programs leave behind comes back to this program.
void prepare() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction handle = {};
    handle.sa_handler = onending;
    sigfillset(&handle.sa_mask);
    for (int signal : endings) {
        struct sigaction old = {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler != SIG_IGN) {
            sigaction(signal, &handle, nullptr);
        }
    }
}

bool ignored(int signal) {
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

}  // namespace

pid_t startprogram(const programstart &start, int &error) {
    prepare();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(start.path.c_str()));
    for (const std::string &arg : start.args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (start.input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, start.input, STDIN_FILENO);
    }
    if (!start.output.empty()) {
        const int flags = start.newfile ? O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW : O_WRONLY;
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, start.output.c_str(), flags,
                                         0600);
        if (start.errorstoo) {
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
    }
    // No signal between the start and the note of the program: the handler
    // must find every program to end it.
    sigset_t before;
    blockall(before);
    const int fd = start.terminal ? ownterminal() : -1;
    if (fd >= 0) {
        posix_spawn_file_actions_addtcsetpgrp_np(&actions, fd);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &before);
    pid_t pid = -1;
    error = posix_spawn(&pid, start.path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) {
        running.erase(std::remove(running.begin(), running.end(), 0), running.end());
        running.push_back(pid);
        if (fd >= 0) {
            terminal = fd;
            terminalholder = pid;
        }
    } else {
        pid = -1;
        // The child may have taken the terminal before its exec failed.
        if (fd >= 0) {
            giveterminal(fd, getpgrp());
        }
    }
    restore(before);
    return pid;
}

int waitprogram(pid_t program) {
    const bool holder = program == terminalholder;
    for (;;) {
        siginfo_t info = {};
        if (waitid(P_PID, static_cast<id_t>(program), &info,
                   WEXITED | WNOWAIT | (holder ? WSTOPPED : 0)) != 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (info.si_code != CLD_STOPPED) {
            break;
        }
        // Stopped from the terminal (Ctrl+Z): this program stops as its
        // shell's job, and when it goes on in the terminal's foreground, so
        // does the program.
        waitid(P_PID, static_cast<id_t>(program), &info, WSTOPPED);
        const int fd = terminal;
        takebackterminal();
        raise(SIGTSTP);
        sigset_t before;
        blockall(before);
        if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) {
            giveterminal(fd, program);
            terminal = fd;
            terminalholder = program;
        }
        restore(before);
        kill(-program, SIGCONT);
    }
    // Ended, and not yet reaped, so that its group cannot be another's yet:
    // whatever it left running ends with it.
    kill(-program, SIGKILL);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    sigset_t before;
    blockall(before);
    running.erase(std::remove(running.begin(), running.end(), program), running.end());
    if (holder) {
        takebackterminal();
    }
    restore(before);
    // What it left, if it came back to this program.
    while (waitpid(-program, nullptr, WNOHANG) > 0) {
    }
    if (!WIFSIGNALED(status)) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    const int signal = WTERMSIG(status);
    // Ended from the terminal, where it was in front: the user meant this
    // program as well.
    if (holder && (signal == SIGINT || signal == SIGQUIT) && !ignored(signal)) {
        endnow(signal);
    }
    return 128 + signal;
}

void endprograms(int signal) {
    for (pid_t &program : running) {
        if (program > 0) {
            kill(-program, signal);
            kill(-program, SIGCONT);
        }
    }
    // Until no child is left: the programs and, as their subreaper, all that
    // they started. One that lets the signal pass is killed after 5 s.
    const struct timespec millisecond = {0, 1000000};
    for (int waited = 0;;) {
        const pid_t ended = waitpid(-1, nullptr, waited <= 5000 ? WNOHANG : 0);
        if (ended < 0 && errno != EINTR) {
            break;
        }
        if (ended == 0 && ++waited <= 5000) {
            nanosleep(&millisecond, nullptr);
        } else if (ended == 0) {
            for (pid_t program : running) {
                if (program > 0) {
                    kill(-program, SIGKILL);
                }
            }
        }
    }
    for (pid_t &program : running) {
        program = 0;
    }
}

void atending(void (*cleanup)()) {
    prepare();
    endingcleanup = cleanup;
}
