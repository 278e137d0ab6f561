// The compile's private folder on POSIX: made by mkdtemp in $TMPDIR (or
// /tmp), mode 0700, so no name in it can be planted; Ctrl+C, SIGQUIT,
// SIGTERM and SIGHUP are noted and passed on to the cross tools, and end
// this program at the next check, after the folder is gone. The tools get
// it as their TMPDIR, so that what they leave goes with it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "crossexec.h"
#include "scratch.h"

namespace {

const int endings[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction before[4];
bool handling = false;
volatile sig_atomic_t asked = 0;
std::string made;

void onending(int signal) {
    if (asked == 0) {
        asked = signal;
    }
    endcross(signal);
}

}  // namespace

bool makescratch(std::string &folder) {
    // The signals are noted before the folder exists: it is never there
    // without someone to remove it.
    struct sigaction note = {};
    note.sa_handler = onending;
    sigemptyset(&note.sa_mask);
    for (std::size_t i = 0; i < 4; ++i) {
        sigaction(endings[i], nullptr, &before[i]);
        // A signal that this program was started to ignore stays ignored.
        if (before[i].sa_handler != SIG_IGN) {
            sigaction(endings[i], &note, nullptr);
        }
    }
    handling = true;
    const char *temporary = std::getenv("TMPDIR");
    for (const std::string &base :
         {std::string(temporary != nullptr && temporary[0] == '/' ? temporary : ""),
          std::string("/tmp")}) {
        if (base.empty()) {
            continue;
        }
        std::string name = base + "/quillfen-XXXXXX";
        if (mkdtemp(&name[0]) != nullptr) {
            made = folder = name;
            // The tools' own temporary files go there too, and with it.
            setenv("TMPDIR", name.c_str(), 1);
            return true;
        }
    }
    removescratch();
    return false;
}

void removescratch() {
    if (!made.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        made.clear();
    }
    if (handling) {
        for (std::size_t i = 0; i < 4; ++i) {
            sigaction(endings[i], &before[i], nullptr);
        }
        handling = false;
    }
}

void endifasked() {
    const int signal = asked;
    if (signal == 0) {
        return;
    }
    // A tool started after the signal came has not been told yet.
    reapcross(signal);
    removescratch();
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
    _exit(128 + signal);
}

bool placefile(const std::string &from, const std::string &to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    // Another file system: a new file beside `to` (a name that mkstemp
    // makes, so nothing planted is followed), renamed over it.
    std::string beside = to + ".XXXXXX";
    const int out = mkstemp(&beside[0]);
    if (out < 0) {
        return false;
    }
    const int in = open(from.c_str(), O_RDONLY);
    bool ok = in >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = write(out, buffer, static_cast<std::size_t>(got)) == got;
    }
    // The object's mode as GCC gives it: what the umask leaves of 0666.
    const mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(out, 0666 & ~mask) == 0;
    if (in >= 0) {
        close(in);
    }
    ok = close(out) == 0 && ok;
    if (ok && std::rename(beside.c_str(), to.c_str()) == 0) {
        return true;
    }
    unlink(beside.c_str());
    return false;
}
