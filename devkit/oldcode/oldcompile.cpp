/*
 * Three compiler jobs run at once in a scratch folder: the source as written, its preprocessing,
 * and a compile that takes the rewritten text through a feed. The preprocessed text becomes an
 * oldprogram, which supplies that feed and later tells which constructs an error hits. The exit
 * status comes from the source as written, or from a copy with prototypes when that one passes a
 * syntax check. A failed rewrite therefore costs warnings, never the status. What GCC says about
 * the source goes to a file first, because which compile counts is known only after the waits.
 */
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
#include "oldsource.h"
#include "scratch.h"

namespace {

const char *const gcc = "arm-none-eabi-gcc";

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

// What a tool said, where this program says it.
void replay(const std::string &path) {
    std::string said;
    if (readwhole(path, said) && !said.empty()) {
        passon(said);
    }
}

// Every "from" of the text's line markers as "to".
void renamemarkers(std::string &text, const std::string &from, const std::string &to) {
    // The quotes belong to the pattern, so "a.c" is not found inside "data.c".
    const std::string quotedfrom = "\"" + from + "\"";
    const std::string quotedto = "\"" + to + "\"";
    std::size_t at = 0;
    while ((at = text.find(quotedfrom, at)) != std::string::npos) {
        const std::size_t line = text.rfind('\n', at);
        const std::size_t begin = line == std::string::npos ? 0 : line + 1;
        // Only lines that start with '#' are changed; the same name in a string literal of the
        // program stays as it is.
        if (text[begin] == '#') {
            text.replace(at, quotedfrom.size(), quotedto);
            // The search goes on after the new name, so a `to` that contains `from` is not
            // replaced again and the loop ends.
            at += quotedto.size();
        } else {
            at += quotedfrom.size();
        }
    }
}

// A name as a line marker writes it.
std::string markername(const std::string &path) {
    // The inverse of markedname(): C:\a.c becomes C:\\a.c, which is the form renamemarkers() has
    // to look for.
    std::string quoted;
    for (char c : path) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

// The object of the rewritten text, in place of the object as written when
// it compiles; the constructs left out say so, one warning each.
struct second {
    // The first three members are references, so the object must not outlive the arguments and the
    // gccline it was made from.
    const std::vector<std::string> &user;
    const gccline &line;
    const std::string &devkit;
    char separator;
    std::string folder;

    std::string file(const char *name) const { return folder + separator + name; }

    // Compiles from a file, unlike the first attempt, which is fed. Each call overwrites
    // rewritten.i, so one job must be waited for before the next is started. `dropped` may grow:
    // rewritten() sizes it and can mark more constructs.
    crossjob start(const oldprogram &p, std::vector<bool> &dropped) const {
        const std::string text = rewritten(p, dropped);
        crossjob job;
        // Set ahead of the write, so a job that could not be started does not carry the status of
        // a success.
        job.status = 1;
        if (!writewhole(file("rewritten.i"), text)) {
            return job;
        }
        return startcross(
            gcc,
            gccargs(devkit, separator,
                    passarguments(line, "-c", file("rewritten.i"), file("rewritten.o"))),
            file("rewritten.txt"));
    }

    // Waits for the started compile, then compiles again without the
    // constructs on the lines of its errors, a few times at most.
    void finish(const oldprogram &p, crossjob &job, std::vector<bool> &dropped) const {
        bool compiled = waitcross(job) == 0;
        endifasked();
        // At most four further compiles after the first. Each round either drops at least one more
        // construct or leaves the loop.
        for (int round = 0; round < 4 && !compiled; ++round) {
            // Fresh in each round: if the messages cannot be read it stays empty, no error lines
            // are found, and the loop ends.
            std::string said;
            readwhole(file("rewritten.txt"), said);
            if (!dropfailing(p, errorlines(said), dropped)) {
                break;
            }
            // With every construct dropped there is nothing left to gain from the rewrite, and the
            // object as written stays.
            if (std::find(dropped.begin(), dropped.end(), false) == dropped.end()) {
                break;
            }
            crossjob again = start(p, dropped);
            compiled = waitcross(again) == 0;
            endifasked();
        }
        if (compiled) {
            // A failure to put the object in place counts like a failed compile, since the user
            // then still has the object as written.
            compiled = placefile(file("rewritten.o"), line.object);
        }
        if (!compiled) {
            // None of the rewrite reached the object, so each construct gets its warning,
            // including those that were never at fault.
            std::fill(dropped.begin(), dropped.end(), true);
        }
        warn(p, dropped);
    }

    static void warn(const oldprogram &p, const std::vector<bool> &dropped) {
        // Pairs of a construct's first token and its warning: sorting them gives the order of the
        // text, whatever order the passes added them in.
        std::vector<std::pair<std::size_t, std::string>> warnings;
        for (std::size_t i = 0; i < dropped.size(); ++i) {
            if (dropped[i]) {
                warnings.emplace_back(p.r.constructs[i].first, keptwarning(p, static_cast<int>(i)));
            }
        }
        std::stable_sort(warnings.begin(), warnings.end());
        std::string last;
        for (const auto &warning : warnings) {
            if (warning.second != last) {
                std::fputs(warning.second.c_str(), stderr);
            }
            last = warning.second;
        }
        std::fflush(stderr);
    }
};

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
    // Without a plain compile of one file there is nothing to rewrite, and GCC gets the user's
    // arguments directly.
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
    second two{user, line, devkit, separator, folder};
    auto args = [&](const std::vector<std::string> &a) { return gccargs(devkit, separator, a); };

    // The compile as written, with what it says kept for later, the
    // preprocessing for the rewrite, and the compile of the rewritten text,
    // which starts up while the text is made: side by side.
    crossjob written = startcross(gcc, args(user), two.file("written.txt"));
    crossjob pre = startcross(
        gcc, args(passarguments(line, "-E", line.source, two.file("source.i"))), std::string());
    crossjob rewrite =
        startfedcross(gcc, args(passarguments(line, "-c", "-", two.file("rewritten.o"))),
                      two.file("rewritten.txt"));
    oldprogram program;
    // The order matters: source.i is complete only after the wait, and it is read only if
    // preprocessing succeeded.
    const bool preprocessed = waitcross(pre) == 0 && readwhole(two.file("source.i"), program.text);
    endifasked();
    std::vector<bool> dropped;
    if (preprocessed) {
        readold(program);
    }
    // Either branch must run, since the rewrite job is already started and is waiting for its
    // text. Constructs are also empty when the brackets do not pair, so that case stops the job
    // here too.
    if (preprocessed && !program.r.constructs.empty()) {
        feedcross(rewrite, rewritten(program, dropped));
    } else {
        stopcross(rewrite);
    }
    // This status is what the user gets unless the copy below takes over; finish() cannot change
    // it.
    int status = waitcross(written);
    endifasked();

    // Calls before declarations that GCC refuses: compiled from a copy of the
    // source with the definitions' prototypes, when that compiles.
    std::string original;
    const std::vector<latecall> calls = status != 0 && preprocessed && !line.dependencies
                                            ? latecalls(program.text)
                                            : std::vector<latecall>();
    // The copy keeps the source's file name but lies in the scratch folder, so the source itself
    // is never written to.
    const std::string copy =
        two.file(std::filesystem::path(line.source).filename().string().c_str());
    const std::string sourcefolder = std::filesystem::path(line.source).parent_path().string();
    auto copyargs = [&](const std::vector<std::string> &a) {
        // The source's folder first for its "..." includes, as for the source.
        std::vector<std::string> withfolder = {"-iquote",
                                               sourcefolder.empty() ? "." : sourcefolder};
        withfolder.insert(withfolder.end(), a.begin(), a.end());
        return args(withfolder);
    };
    if (!calls.empty() && readwhole(line.source, original) &&
        writewhole(copy, withprototypes(original, calls, line.source))) {
        // A trial without output. If the copy fails as well, nothing has been printed or
        // overwritten, and the messages for the real source are replayed further down.
        crossjob check =
            startcross(gcc, copyargs(passarguments(line, "-fsyntax-only", copy, "")), "");
        if (waitcross(check) == 0) {
            for (const latecall &call : calls) {
                std::fprintf(stderr,
                             "%s:%ld: warning: '%s' is called before it is declared; the call is "
                             "built with the types of its definition on line %ld\n",
                             line.source.c_str(), call.callline, call.name.c_str(),
                             call.definitionline);
            }
            std::fflush(stderr);
            // This job was fed text without the prototypes, so its object is of no use; the
            // rewrite starts over from the copy.
            stopcross(rewrite);
            // Writes to the same written.txt, which replaces the errors of the first compile: the
            // user sees only what GCC says about the copy.
            crossjob fromcopy = startcross(gcc, copyargs(withinput(user, line, copy, line.object)),
                                           two.file("written.txt"));
            status = waitcross(fromcopy);
            replay(two.file("written.txt"));
            endifasked();
            crossjob copypre = startcross(
                gcc, copyargs(passarguments(line, "-E", copy, two.file("source.i"))), "");
            oldprogram fromcopied;
            if (status == 0 && waitcross(copypre) == 0 &&
                readwhole(two.file("source.i"), fromcopied.text)) {
                // The object names the source, not the copy.
                renamemarkers(fromcopied.text, markername(copy), markername(line.source));
                // Read after the renaming, because tokens hold offsets into the text and file
                // names taken from the markers, and both would be stale otherwise.
                readold(fromcopied);
                std::vector<bool> copydropped;
                crossjob again = two.start(fromcopied, copydropped);
                two.finish(fromcopied, again, copydropped);
            } else {
                waitcross(copypre);
            }
            // This path returns early, so it has to remove the scratch folder itself.
            removescratch();
            return status;
        }
    }

    // Reached when there were no late calls or the copy did not help: the messages are those of
    // the source as written.
    replay(two.file("written.txt"));
    if (status != 0) {
        // Nothing to replace: the rewritten compile is not needed.
        stopcross(rewrite);
    } else if (!preprocessed || !program.c.paired) {
        // The rewrite job needs no stop here: both conditions left the constructs empty, and it
        // was stopped where it would have been fed.
        unread(line.source);
    } else if (!program.r.constructs.empty()) {
        two.finish(program, rewrite, dropped);
    }
    removescratch();
    return status;
}
