/*
 * Holds a tool's messages in a pseudo-terminal when standard error is a terminal, and in a file
 * otherwise or when the terminal cannot be set up. holdoutput makes the choice; waitheld reads it
 * back from the sign of `terminal` and gathers the bytes in `said`, which showheld passes on.
 * releaseheld has to come after waitheld, which still reads from a descriptor that it closes.
 */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "heldoutput.h"

// A terminal made for the tool stands in for this program's: nothing needs
// to wait for what its messages will be.
bool showsstraight() { return false; }

heldoutput holdoutput(const std::string &file, bool) {
    heldoutput held;
    held.output = file;
    if (isatty(STDERR_FILENO) == 0) {
        return held;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *name =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    const int tool = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios mode = {};
    // On failure `held` still names the file and both descriptors are -1, so waitheld reads the
    // file.
    if (tool < 0 || tcgetattr(tool, &mode) != 0) {
        if (tool >= 0) {
            close(tool);
        }
        if (master >= 0) {
            close(master);
        }
        return held;
    }
    // Bytes as the tool writes them (no "\r" added), at the user's width.
    mode.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(tool, TCSANOW, &mode);
    winsize size = {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) {
        ioctl(tool, TIOCSWINSZ, &size);
    }
    // Copied into a string, as a later ptsname call may overwrite its buffer.
    held.output = name;
    held.terminal = master;
    held.toolterminal = tool;
    return held;
}

namespace {

void drain(int from, std::string &into, int timeout) {
    pollfd ready = {from, POLLIN, 0};
    // The timeout bounds each wait, not the whole loop; a hangup with nothing left to read ends it
    // too.
    while (poll(&ready, 1, timeout) > 0 && (ready.revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        into.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

int waitheld(crossjob &job, heldoutput &held) {
    if (held.terminal < 0) {
        const int status = waitcross(job);
        std::ifstream in(held.output, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        held.said = contents.str();
        return status;
    }
    // Read while it runs (a full terminal would stop it), until it has
    // ended; then what is left.
    const int master = static_cast<int>(held.terminal);
    while (job.started) {
        drain(master, held.said, 20);
        siginfo_t ended = {};
        // WNOWAIT leaves the ended tool for waitcross to collect. With WNOHANG, a tool still
        // running gives 0 and si_pid stays 0.
        const int waited =
            waitid(P_PID, static_cast<id_t>(job.process), &ended, WEXITED | WNOHANG | WNOWAIT);
        if ((waited == 0 && ended.si_pid != 0) || (waited != 0 && errno != EINTR)) {
            break;
        }
    }
    // Timeout 0 takes what is already buffered, without waiting for more.
    drain(master, held.said, 0);
    return waitcross(job);
}

void showheld(const char *, const std::vector<std::string> &, const heldoutput &held) {
    passon(held.said);
}

// Setting each descriptor to -1 makes a second call harmless.
void releaseheld(heldoutput &held) {
    for (std::intptr_t *fd : {&held.terminal, &held.toolterminal}) {
        if (*fd >= 0) {
            close(static_cast<int>(*fd));
            *fd = -1;
        }
    }
}
