#include "oldcompile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "crossexec.h"
#include "gccargs.h"
#include "gccline.h"
#include "heldoutput.h"
#include "latecalls.h"
#include "objectsymbols.h"
#include "oldsource.h"
#include "scratch.h"

namespace {

const char *const gcc = "arm-none-eabi-gcc";

// One compile of the user's: what it was asked, and the folder of its
// temporary files.
struct compilestep {
    // The first three members are references, so the object must not outlive the arguments and the
    // gccline it was made from.
    const std::vector<std::string> &user;
    const gccline &line;
    const std::string &devkit;
    char separator;
    std::string folder;
};

std::string scratchfile(const compilestep &s, const char *name) {
    return s.folder + s.separator + name;
}

std::vector<std::string> crossargs(const compilestep &s, const std::vector<std::string> &args) {
    return gccargs(s.devkit, s.separator, args);
}

// Binary mode keeps the bytes as they are on disk. An empty file succeeds with empty text: the
// failed insertion marks `contents`, not `in`, and only a read error makes the result false.
bool readwhole(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return !in.bad();
}

bool writewhole(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, since buffered bytes may reach the disk only here and a full disk
    // would otherwise go unnoticed.
    out.close();
    return !out.fail();
}

// The file `from` (in the temporary folder) in place of the object `to`:
// renamed there, or, where the folder refuses a new name but the object
// itself can be written (a shared folder of writable files), written into
// it. A link there is replaced, never followed.
bool putinplace(const std::string &from, const std::string &to) {
    if (placefile(from, to)) {
        return true;
    }
    std::error_code error;
    const std::filesystem::file_status there = std::filesystem::symlink_status(to, error);
    std::string object;
    if (error || !std::filesystem::is_regular_file(there) || !readwhole(from, object)) {
        return false;
    }
    return writewhole(to, object);
}

// Whether the rewritten object can stand for the object as written: it
// defines every symbol that one defines.
bool wholeobject(const std::string &rewritten, const std::string &written) {
    std::string a;
    std::string b;
    std::set<std::string> has;
    std::set<std::string> needs;
    return readwhole(rewritten, a) && readwhole(written, b) && definedsymbols(a, has) &&
           definedsymbols(b, needs) &&
           std::includes(has.begin(), has.end(), needs.begin(), needs.end());
}

// One warning for each construct built as written, in the order of the
// text; the same warning twice (the same text on one line) once.
void warnkept(const oldprogram &p, const std::vector<bool> &dropped) {
    std::vector<std::pair<std::size_t, std::string>> warnings;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (dropped[i]) {
            warnings.emplace_back(p.r.constructs[i].first, keptwarning(p, static_cast<int>(i)));
        }
    }
    std::stable_sort(warnings.begin(), warnings.end());
    std::set<std::string> shown;
    for (const auto &warning : warnings) {
        if (shown.insert(warning.second).second) {
            std::fputs(warning.second.c_str(), stderr);
        }
    }
    std::fflush(stderr);
}

// --- The rewritten flow: the program's rewritten text compiled quietly,
// its object in place of the object as written when it is whole. Where the
// text fails, the constructs on the lines of its errors are left out and it
// is compiled again, for as long as each round leaves out something.

struct rewrittencompile {
    std::string name;  // its files in the temporary folder: NAME.i, NAME.o, NAME.txt
    std::vector<bool> dropped;
    crossjob job;
    bool written = false;  // the text was written whole and its compile started
};

std::string scratchfile(const compilestep &s, const std::string &name, const char *extension) {
    return scratchfile(s, (name + extension).c_str());
}

rewrittencompile startrewritten(const compilestep &s, const oldprogram &p, const std::string &name,
                                std::vector<bool> dropped) {
    rewrittencompile r;
    r.name = name;
    const std::string text = rewritten(p, dropped);
    r.dropped = std::move(dropped);
    r.job.status = 1;
    if (std::find(r.dropped.begin(), r.dropped.end(), false) == r.dropped.end() ||
        !writewhole(scratchfile(s, name, ".i"), text)) {
        return r;
    }
    r.written = true;
    r.job = startcross(gcc,
                       crossargs(s, passarguments(s.line, "-c", scratchfile(s, name, ".i"),
                                                  scratchfile(s, name, ".o"))),
                       scratchfile(s, name, ".txt"));
    return r;
}

// Waits for a rewritten compile that is no longer wanted.
void dropcompile(rewrittencompile &r) {
    if (r.written) {
        waitcross(r.job);
        r.written = false;
        endifasked();
    }
}

// Waits for the started compile and goes on until one compiles or nothing
// more can be left out; then places the object and names what was built as
// written.
void finishrewritten(const compilestep &s, const oldprogram &p, rewrittencompile r) {
    bool compiled = r.written && waitcross(r.job) == 0;
    endifasked();
    std::set<std::pair<std::string, long>> failed;
    while (r.written && !compiled) {
        std::string said;
        readwhole(scratchfile(s, r.name, ".txt"), said);
        const std::set<std::pair<std::string, long>> errors = errorlines(said);
        std::vector<bool> dropped = r.dropped;
        if (!dropfailing(p, errors, failed, dropped)) {
            break;
        }
        failed.insert(errors.begin(), errors.end());
        r = startrewritten(s, p, r.name, std::move(dropped));
        compiled = r.written && waitcross(r.job) == 0;
        endifasked();
    }
    const std::string object = scratchfile(s, r.name, ".o");
    compiled = compiled && wholeobject(object, s.line.object) && putinplace(object, s.line.object);
    if (!compiled) {
        std::fill(r.dropped.begin(), r.dropped.end(), true);
    }
    warnkept(p, r.dropped);
}

// --- The compile as written: what the user asked, its messages held until
// it is known whether they are the ones to show.

struct writtencompile {
    crossjob job;
    heldoutput messages;
};

// With `standing`, its messages are shown whatever comes after.
writtencompile startwritten(const compilestep &s, bool standing) {
    writtencompile w;
    w.messages = holdoutput(scratchfile(s, "written.txt"), standing);
    w.job = w.messages.straight ? startowncross(gcc, crossargs(s, s.user))
                                : startcross(gcc, crossargs(s, s.user), w.messages.output);
    return w;
}

int finishwritten(writtencompile &w) {
    const int status = waitheld(w.job, w.messages);
    releaseheld(w.messages);
    endifasked();
    return status;
}

// --- The late-call copy: for a source that fails for calls before their
// definitions, the preprocessed text with the definitions' prototypes
// compiled as the user asked, its messages in place of the first's, its
// object in place; then its own rewritten flow. It starts beside the
// compile as written where a call's definition conflicts with what the call
// declares (that compile then fails), after it otherwise.

struct latecallcopy {
    std::vector<latecall> calls;
    oldprogram program;             // the copy's text, read
    std::vector<std::string> args;  // its compile's
    crossjob job;
    heldoutput messages;
    rewrittencompile rewrite;
    bool started = false;  // the copy was written whole and its compile started
};

void startlatecopy(const compilestep &s, const oldprogram &source, latecallcopy &l) {
    const std::string copy = scratchfile(s, "latecalls.i");
    l.program.text = withprototypes(source.text, l.calls);
    if (!writewhole(copy, l.program.text)) {
        return;
    }
    std::vector<std::string> args = withinput(s.user, s.line, copy, scratchfile(s, "latecalls.o"));
    const auto input = std::find(args.begin(), args.end(), copy);
    args.insert(input, {"-x", "cpp-output"});
    l.args = crossargs(s, args);
    l.messages = holdoutput(scratchfile(s, "latecalls.txt"));
    l.job = startcross(gcc, l.args, l.messages.output);
    l.started = true;
    readold(l.program);
    if (l.program.c.paired && !l.program.r.constructs.empty()) {
        l.rewrite = startrewritten(s, l.program, "latecallsrewritten", {});
    }
}

// Whether the copy compiled and now stands for the source; false (nothing
// shown) when it failed too.
bool finishlatecopy(const compilestep &s, latecallcopy &l) {
    if (!l.started) {
        return false;
    }
    const int status = waitheld(l.job, l.messages);
    releaseheld(l.messages);
    l.started = false;
    endifasked();
    if (status != 0 || !putinplace(scratchfile(s, "latecalls.o"), s.line.object)) {
        dropcompile(l.rewrite);
        return false;
    }
    for (const latecall &call : l.calls) {
        const std::string where =
            call.definitionfile == call.callfile
                ? "on line " + std::to_string(call.definitionline)
                : "at " + call.definitionfile + ":" + std::to_string(call.definitionline);
        std::fprintf(stderr,
                     "%s:%ld: warning: '%s' is called before it is declared; the call is built "
                     "with the types of its definition %s\n",
                     call.callfile.c_str(), call.callline, call.name.c_str(), where.c_str());
    }
    std::fflush(stderr);
    showheld(gcc, l.args, l.messages);
    if (l.rewrite.written) {
        finishrewritten(s, l.program, std::move(l.rewrite));
    }
    return true;
}

// Waits for a copy that is no longer wanted.
void droplatecopy(latecallcopy &l) {
    if (l.started) {
        waitheld(l.job, l.messages);
        releaseheld(l.messages);
        l.started = false;
        endifasked();
    }
    dropcompile(l.rewrite);
}

void unread(const std::string &source) {
    std::fprintf(stderr,
                 "%s: warning: the compile step could not read this file as C; it is built as "
                 "today's GCC builds it\n",
                 source.c_str());
    std::fflush(stderr);
}

}  // namespace

int compileasold(const std::string &devkit, char separator, const std::vector<std::string> &user) {
    const gccline line = readgccline(user);
    if (!line.rewritable) {
        return runcross(gcc, gccargs(devkit, separator, user));
    }
    std::string folder;
    if (!makescratch(folder)) {
        std::fprintf(stderr,
                     "%s: warning: no folder for the compile's temporary files could be made; "
                     "it is built as today's GCC builds it\n",
                     line.source.c_str());
        std::fflush(stderr);
        return runcross(gcc, gccargs(devkit, separator, user));
    }
    const compilestep s{user, line, devkit, separator, folder};

    // The compile as written beside the preprocessing for the rewrite; the
    // rewritten compile beside the first as soon as its text is made, and
    // only when the rewrite changes something. Where GCC must write its
    // messages itself to show them as its own, the compile as written
    // starts once it is known whether a late-call copy may replace them:
    // with the rewritten compile, so the build takes hardly longer.
    const bool waitforcalls = showsstraight();
    writtencompile written;
    if (!waitforcalls) {
        written = startwritten(s, false);
    }
    crossjob pre = startcross(
        gcc, crossargs(s, passarguments(line, "-E", line.source, scratchfile(s, "source.i"))),
        std::string());
    oldprogram program;
    const bool preprocessed =
        waitcross(pre) == 0 && readwhole(scratchfile(s, "source.i"), program.text);
    endifasked();
    if (preprocessed) {
        readold(program);
    }
    const bool rewriting = preprocessed && program.c.paired && !program.r.constructs.empty();
    // Calls before their definitions that today's GCC refuses: the copy
    // starts now, in place of the rewritten text, which would fail as well.
    latecallcopy late;
    if (preprocessed && program.c.paired && !line.dependencies) {
        late.calls = latecalls(program.c, program.s, program.text);
    }
    if (waitforcalls) {
        written = startwritten(s, late.calls.empty());
    }
    const bool refused = std::any_of(late.calls.begin(), late.calls.end(),
                                     [](const latecall &call) { return call.conflicting; });
    if (refused) {
        startlatecopy(s, program, late);
    }
    rewrittencompile rewrite;
    if (rewriting && !refused) {
        rewrite = startrewritten(s, program, "rewritten", {});
    }
    const int status = finishwritten(written);

    if (status != 0) {
        dropcompile(rewrite);
        if (!late.calls.empty() && !late.started && !refused) {
            startlatecopy(s, program, late);
        }
        if (finishlatecopy(s, late)) {
            removescratch();
            return 0;
        }
        showheld(gcc, crossargs(s, s.user), written.messages);
        removescratch();
        return status;
    }
    droplatecopy(late);
    showheld(gcc, crossargs(s, s.user), written.messages);
    if (!preprocessed || !program.c.paired) {
        unread(line.source);
    } else if (rewriting) {
        if (refused) {
            // The copy was not needed after all: the rewritten text now.
            rewrite = startrewritten(s, program, "rewritten", {});
        }
        finishrewritten(s, program, std::move(rewrite));
    }
    removescratch();
    return status;
}
