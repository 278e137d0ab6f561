/*
 * Compiles one C source with arm-none-eabi-gcc and, where the command allows it, compiles it again
 * from rewritten preprocessed text, whose object then replaces the first one. A command that
 * rewritablecompile turns down goes to GCC as it stands. Otherwise the source is preprocessed,
 * perhaps exchanged for a copy with prototypes added, and compiled with the user's own arguments;
 * only then does oldsource's text go through a command line built by passarguments. The user's
 * compile alone decides the returned status: when a later step fails, its object stays in place.
 */
#include "oldcompile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "crossexec.h"
#include "gccargs.h"
#include "oldsource.h"

namespace {

// GCC's options whose value is the next argument.
bool takesvalue(const std::string &arg) {
    // Only the separate spelling is matched: `-I inc` takes the next argument, `-Iinc` is complete
    // in itself. A value not skipped here would be counted as an input file by rewritablecompile.
    static const char *const options[] = {"-o",
                                          "-I",
                                          "-D",
                                          "-U",
                                          "-include",
                                          "-imacros",
                                          "-isystem",
                                          "-idirafter",
                                          "-iquote",
                                          "-iprefix",
                                          "-isysroot",
                                          "-imultilib",
                                          "-iwithprefix",
                                          "-iwithprefixbefore",
                                          "-MF",
                                          "-MT",
                                          "-MQ",
                                          "-x",
                                          "-Xlinker",
                                          "-Xassembler",
                                          "-Xpreprocessor",
                                          "-L",
                                          "-l",
                                          "-T",
                                          "-u",
                                          "-e",
                                          "-aux-info",
                                          "-dumpbase",
                                          "-dumpdir",
                                          "-dumpbase-ext",
                                          "--param",
                                          "-A",
                                          "-z"};
    for (const char *option : options) {
        if (arg == option) {
            return true;
        }
    }
    return false;
}

// Searching backwards from position 0 can only match at the start, so the rest of the text is not
// scanned.
bool startswith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// Options that write files of their own beside the object, or change what
// GCC reads: with them the second run is left out.
bool writesmore(const std::string &arg) {
    for (const char *prefix : {"-save-temps", "-fdump-", "-fstack-usage", "-fcallgraph-info",
                               "-aux-info", "-fprofile", "-ftest-coverage", "--coverage", "-Wp,",
                               "-Wa,", "-x", "-flto", "-E", "-S", "-M", "-fsyntax-only"}) {
        // The prefix `-M` would catch the dependency options too, so those spelled exactly like
        // this are let through. A joined form such as `-MFa.d` is not, and rules the second run
        // out.
        if (startswith(arg, prefix) && arg != "-MD" && arg != "-MMD" && arg != "-MP" &&
            arg != "-MF" && arg != "-MT" && arg != "-MQ" && arg != "-MG") {
            return true;
        }
    }
    return false;
}

bool readwhole(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    // An empty file gives empty text and true: copying no characters marks `contents` as failed,
    // not `in`.
    return !in.bad();
}

bool writewhole(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that an error in writing out the last buffered bytes counts as
    // well.
    out.close();
    return !out.fail();
}

}  // namespace

bool rewritablecompile(const std::vector<std::string> &user, std::string &source,
                       std::string &object) {
    bool compile = false;
    std::vector<std::string> inputs;
    object.clear();
    for (std::size_t i = 0; i < user.size(); ++i) {
        const std::string &arg = user[i];
        if (arg == "-c") {
            compile = true;
        } else if (writesmore(arg)) {
            // Tested before takesvalue, because `-x` and `-aux-info` are in both lists and must
            // end the search here.
            return false;
        } else if (arg == "-o" && i + 1 < user.size()) {
            object = user[++i];
        } else if (takesvalue(arg)) {
            ++i;
        } else if (arg.empty() || arg == "-" || arg[0] != '-') {
            // A lone `-` and an empty argument count as inputs, so that the name test below turns
            // them down.
            inputs.push_back(arg);
        }
    }
    // At least three characters means a name before the `.c`, and keeps `size() - 2` from wrapping
    // around.
    if (!compile || inputs.size() != 1 || inputs[0].size() < 3 ||
        inputs[0].compare(inputs[0].size() - 2, 2, ".c") != 0 || object == "-") {
        return false;
    }
    source = inputs[0];
    if (object.empty()) {
        // GCC's own name: the source's, in the current folder, with .o.
        std::string name = std::filesystem::path(source).filename().string();
        // `src/main.c` gives `main.o`: the folder was taken off above.
        object = name.substr(0, name.size() - 2) + ".o";
    }
    return true;
}

std::vector<std::string> passarguments(const std::vector<std::string> &user,
                                       const std::string &stage, const std::string &input,
                                       const std::string &output) {
    // The user's options without the source, the output, `-c` and the dependency options. For `-O2
    // -MD -c a.c -o a.o`, stage `-c`, this gives `-O2 -c -w -o <output> -x cpp-output <input>`.
    std::vector<std::string> args;
    for (std::size_t i = 0; i < user.size(); ++i) {
        const std::string &arg = user[i];
        // These stand before the takesvalue case, which would otherwise keep them along with their
        // values.
        if (arg == "-MF" || arg == "-MT" || arg == "-MQ" || arg == "-o") {
            ++i;
        } else if (arg == "-MD" || arg == "-MMD" || arg == "-MP" || arg == "-MG" || arg == "-c") {
        } else if (takesvalue(arg)) {
            args.push_back(arg);
            if (i + 1 < user.size()) {
                args.push_back(user[++i]);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            args.push_back(arg);
        }
    }
    args.insert(args.end(), {stage, "-w"});
    if (!output.empty()) {
        args.insert(args.end(), {"-o", output});
    }
    if (stage == "-c") {
        // `-x` applies to the files after it, so it has to come before the input.
        args.insert(args.end(), {"-x", "cpp-output"});
    }
    args.push_back(input);
    return args;
}

namespace {

// The user's arguments with `input` in place of the source, writing `object`.
std::vector<std::string> withinput(const std::vector<std::string> &user, const std::string &input,
                                   const std::string &object) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < user.size(); ++i) {
        const std::string &arg = user[i];
        if (arg == "-o") {
            ++i;
        } else if (takesvalue(arg)) {
            args.push_back(arg);
            if (i + 1 < user.size()) {
                args.push_back(user[++i]);
            }
        } else if (arg.empty() || arg[0] != '-') {
            // Happens once, since rewritablecompile accepts only a single input.
            args.push_back(input);
        } else {
            args.push_back(arg);
        }
    }
    // Needed even when the user gave no `-o`: GCC would name the object after the copy.
    args.insert(args.end(), {"-o", object});
    return args;
}

bool writesdependencies(const std::vector<std::string> &user) {
    for (const std::string &arg : user) {
        // A dependency file made from the copy would list the copy as the prerequisite, so
        // compileasold makes none for these commands.
        if (arg == "-MD" || arg == "-MMD") {
            return true;
        }
    }
    return false;
}

// Every "from" of the text's line markers as "to".
void renamemarkers(std::string &text, const std::string &from, const std::string &to) {
    // With the quotes included, a longer path that merely ends in this name does not match.
    const std::string quotedfrom = "\"" + from + "\"";
    const std::string quotedto = "\"" + to + "\"";
    std::size_t at = 0;
    while ((at = text.find(quotedfrom, at)) != std::string::npos) {
        const std::size_t line = text.rfind('\n', at);
        const std::size_t begin = line == std::string::npos ? 0 : line + 1;
        // Only a line that starts with `#` is changed; the same quoted text elsewhere is stepped
        // over.
        if (text[begin] == '#') {
            text.replace(at, quotedfrom.size(), quotedto);
            at += quotedto.size();
        } else {
            at += quotedfrom.size();
        }
    }
}

std::string markername(const std::string &path) {
    // GCC escapes names in line markers this way: `C:\a.c` stands there as `C:\\a.c`.
    std::string quoted;
    for (char c : path) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted;
}

}  // namespace

int compileasold(const std::string &devkit, char separator, const std::vector<std::string> &user) {
    const char *const gcc = "arm-none-eabi-gcc";
    std::string source;
    std::string object;
    if (!rewritablecompile(user, source, object)) {
        return runcross(gcc, gccargs(devkit, separator, user));
    }
    auto quietly = [&](const std::vector<std::string> &args) {
        return runcrossandwait(gcc, gccargs(devkit, separator, args), true) == 0;
    };
    // The second run's files, beside the object and the source; always
    // removed.
    const std::string preprocessed = object + ".qf-pass.i";
    const std::string rewritten = object + ".qf-pass.o";
    // Beside the source, so that its quoted includes are looked up from the same folder.
    const std::string copy = source + ".qf-proto.c";
    std::string text;
    bool haspreprocessed =
        quietly(passarguments(user, "-E", source, preprocessed)) && readwhole(preprocessed, text);

    // Calls before declarations that GCC refuses: compiled from a copy of the
    // source with the definitions' prototypes, when that compiles.
    std::string input = source;
    const std::vector<latecall> calls = haspreprocessed ? latecalls(text) : std::vector<latecall>();
    // The tests run from left to right and stop at the first that fails: the source must be
    // refused as it is, and the copy accepted, before the copy is used.
    std::string original;
    if (!calls.empty() && !writesdependencies(user) &&
        !quietly(passarguments(user, "-fsyntax-only", source, "")) && readwhole(source, original) &&
        writewhole(copy, withprototypes(original, calls, source)) &&
        quietly(passarguments(user, "-fsyntax-only", copy, ""))) {
        input = copy;
        for (const latecall &call : calls) {
            std::fprintf(stderr,
                         "%s:%ld: warning: '%s' is called before it is declared; the call is "
                         "built with the types of its definition on line %ld\n",
                         source.c_str(), call.callline, call.name.c_str(), call.definitionline);
        }
        std::fflush(stderr);
    }

    // The run that reports to the user and writes any dependency file, as passarguments drops
    // those options and silences warnings.
    const int status = runcrossandwait(
        gcc, gccargs(devkit, separator, input == source ? user : withinput(user, input, object)),
        false);
    if (status == 0 && input != source) {
        // The earlier text came from the source and lacks the prototypes, so the copy is
        // preprocessed afresh.
        haspreprocessed =
            quietly(passarguments(user, "-E", copy, preprocessed)) && readwhole(preprocessed, text);
        // The object names the source, not the copy.
        renamemarkers(text, markername(copy), markername(source));
    }
    if (status == 0 && haspreprocessed) {
        const std::string old = oldsource(text);
        // Unchanged text from the source itself would only give the same object again, so that run
        // is skipped. After a copy it is made regardless, for the sake of the renamed markers.
        if ((old != text || input != source) && writewhole(preprocessed, old) &&
            quietly(passarguments(user, "-c", preprocessed, rewritten))) {
            std::error_code ec;
            // Reached only once the second object is complete; if the rename fails, the first
            // object remains.
            std::filesystem::rename(rewritten, object, ec);
        }
    }
    // Some of these files may never have been made; the error code keeps a failed removal from
    // throwing, and it is ignored.
    std::error_code ec;
    std::filesystem::remove(preprocessed, ec);
    std::filesystem::remove(rewritten, ec);
    std::filesystem::remove(copy, ec);
    return status;
}
