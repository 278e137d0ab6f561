// The compile's private folder on POSIX: made by mkdtemp in $TMPDIR (or
// /tmp), mode 0700, so no name in it can be planted. When a signal ends
// this program (SIGINT, SIGQUIT, SIGTERM, SIGHUP), the cross tools end with
// everything they started, and then the folder goes (crossexec.h). The
// tools get it as their TMPDIR, so that what they leave goes with it.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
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

std::string made;
// The same name for the signal handler, which cannot use a std::string.
char madepath[PATH_MAX];

// Removes everything in the folder, the folders in it too, with nothing but
// system calls: safe in a signal handler.
void emptyfolder(int folder) {
    bool removed = true;
    while (removed) {
        removed = false;
        lseek(folder, 0, SEEK_SET);
        alignas(struct dirent64) char entries[4096];
        ssize_t got;
        while ((got = getdents64(folder, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const struct dirent64 *entry = reinterpret_cast<struct dirent64 *>(entries + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
                    continue;
                }
                if (unlinkat(folder, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                const int inner =
                    openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0) {
                    emptyfolder(inner);
                    close(inner);
                    removed = unlinkat(folder, name, AT_REMOVEDIR) == 0 || removed;
                }
            }
        }
    }
}

void removeonending() {
    if (madepath[0] == '\0') {
        return;
    }
    const int folder = open(madepath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        emptyfolder(folder);
        close(folder);
    }
    rmdir(madepath);
}

void blockall(sigset_t &before) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
}

}  // namespace

bool makescratch(std::string &folder) {
    // The folder is never there without someone to remove it: the signals
    // wait until it is noted.
    sigset_t before;
    blockall(before);
    atcrossending(removeonending);
    const char *temporary = std::getenv("TMPDIR");
    bool ok = false;
    for (const std::string &base :
         {std::string(temporary != nullptr && temporary[0] == '/' ? temporary : ""),
          std::string("/tmp")}) {
        if (base.empty() || base.size() + 16 >= sizeof madepath) {
            continue;
        }
        std::string name = base + "/quillfen-XXXXXX";
        if (mkdtemp(&name[0]) != nullptr) {
            made = folder = name;
            std::memcpy(madepath, name.c_str(), name.size() + 1);
            ok = true;
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ok) {
        // The tools' own temporary files go there too, and with it.
        setenv("TMPDIR", made.c_str(), 1);
    }
    return ok;
}

void removescratch() {
    if (!made.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        sigset_t before;
        blockall(before);
        made.clear();
        madepath[0] = '\0';
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
}

// A signal ends this program where it comes: nothing is left to do here.
void endifasked() {}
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
