// Runs a program under a pseudo-terminal or into a pipe, answers its pause
// prompts with a key, and lays out temporary prefixes with fake toolchains.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

enum inputmode { interminal, indevnull, inclosed, inpipe };

struct runoptions {
    std::vector<std::string> args;
    bool terminal = true;  // false: standard output and error into a pipe
    inputmode input = interminal;
    std::string inputdata;     // for inpipe: what the pipe holds before its end
    std::string outputpath;    // not on a terminal: standard output and error to this file
    bool closeoutput = false;  // start with standard output closed
    bool closeerror = false;   // start with standard error closed
    bool asnobody = false;     // as root: run as the unprivileged user 65534
    int signalatprompt = 0;    // at a prompt send this signal instead of a key
                               // (SIGINT as Ctrl+C typed on the terminal)
    std::string ctrlcwhen;     // type Ctrl+C once this file exists
    std::string path;          // PATH for the program; empty keeps the test's own
    std::string snapshotat;    // on first sight of this text, list the folder
    int timeoutms = 60000;
    // The locale the program gets (LC_ALL), whatever the test's own: by
    // default a UTF-8 one; empty for none at all, as on a minimal system.
    std::string locale = "C.UTF-8";
    // Called with each piece of raw output on a terminal; returns how many
    // keys to send, each once the terminal is out of echo mode (its reader
    // waits for a key). Without it, each "Press any key" prompt gets one.
    std::function<int(const std::string &raw)> onoutput;
};

struct runresult {
    std::string output;  // what was shown, with the terminal's "\r" dropped
    int status = -1;     // exit status, or 128 + signal number
    bool timedout = false;
    int prompts = 0;                   // pause prompts seen (and answered on a terminal)
    bool pausechangedtermios = false;  // seen while a prompt waited
    bool termioskept = true;           // the terminal's settings at the end are those at the start
    std::set<std::string> snapshot;
    std::vector<std::pair<std::size_t, long long>> arrivals;  // output size, ms

    // When the first occurrence of text had fully arrived (ms since the
    // epoch), or -1 if it never did.
    long long seenat(const std::string &text) const;
};

runresult runin(const std::string &exe, const std::string &folder, const runoptions &options);

long long nowms();

// A fresh temporary folder in `in` (empty: TMPDIR, or /tmp), removed by
// removefolder.
std::string makefolder(const std::string &in = std::string());
void removefolder(const std::string &folder);

// <root>/bin/Quillfen and launcher, fake tools in
// <root>/share/quillfen/drive_c/devkitadv, and an empty <root>/project.
struct prefix {
    std::string root;
    std::string project;
    std::string quillfen;
    std::string launcher;
};
prefix makeprefix(bool withtools = true);

// Every entry below the folder, relative, folders with a trailing "/".
std::set<std::string> listing(const std::string &folder);

// Sets this process's environment for Wine programs of the prefix, as
// wineprefix.sh does: Wine's server folder and menu folders go to
// PREFIX.tmp, not to /tmp or the home folder. It unsets TMPDIR.
void usewine(const std::string &prefix);

void writefile(const std::string &path, const std::string &text);
std::string readfile(const std::string &path);

// The lines of fake.log in a project folder: each start of a fake tool.
struct toolstart {
    std::string role;
    long long at = 0;  // ms since the epoch
    long pid = 0;
    int extrafds = 0;  // descriptors open beyond the standard three
    std::string args;
};
std::vector<toolstart> toolstarts(const std::string &project);
