/*
 * Sorts a gcc command line into mode, output, inputs and options, and builds new command lines
 * from the result. One pass over the arguments collects the parts; the mode and whether the
 * compile can be rewritten are settled only after it, since a later argument can change both. New
 * lines come about in two ways: by swapping input and output in the user's own arguments, or from
 * the collected options alone. The first way relies on the source position, which is recorded only
 * for a rewritable line.
 */
#include "gccline.h"

#include <filesystem>

namespace {

// GCC's options whose value is the next argument when it is not joined.
bool takesvalue(const std::string &arg) {
    // Only the separate form matches, so "-Iinc" counts as one argument. An option missing here
    // would have its value taken for an input file, and a second input makes the line not
    // rewritable.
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

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startswith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

// Options that write files of their own beside the object, or change what
// GCC reads: with them the compile is left as it is.
bool writesmore(const std::string &arg) {
    for (const char *prefix :
         {"-save-temps", "-fdump-", "-fstack-usage", "-fcallgraph-info", "-aux-info", "-fprofile",
          "-ftest-coverage", "--coverage", "-Wp,", "-Wa,", "-x", "-flto"}) {
        if (startswith(arg, prefix)) {
            return true;
        }
    }
    return false;
}

// The dependency options that write a file beside the object, with their
// value when they take one: left out of other runs.
bool dependencyoption(const std::string &arg, bool &valued) {
    // Only the separate form sets valued: "-MF" "a.d" makes the caller skip one more argument,
    // while "-MFa.d" is recognised with valued false.
    valued = arg == "-MF" || arg == "-MT" || arg == "-MQ";
    return valued || arg == "-MD" || arg == "-MMD" || arg == "-MP" || arg == "-MG" ||
           ((startswith(arg, "-MF") || startswith(arg, "-MT") || startswith(arg, "-MQ")) &&
            arg.size() > 3);
}

}  // namespace

gccline readgccline(const std::vector<std::string> &user) {
    gccline line;
    bool c = false, s = false, e = false, check = false, other = false;
    std::size_t sourceat = 0;
    for (std::size_t i = 0; i < user.size(); ++i) {
        const std::string &arg = user[i];
        bool valued = false;
        if (arg == "-c") {
            // Neither -c nor -S goes into the options, because passarguments adds the stage of its
            // own run.
            c = true;
        } else if (arg == "-S") {
            s = true;
        } else if (arg == "-E" || arg == "-M" || arg == "-MM") {
            e = true;
            line.options.push_back(arg);
        } else if (arg == "-fsyntax-only") {
            check = true;
            line.options.push_back(arg);
        } else if (arg == "-o") {
            if (i + 1 < user.size()) {
                // The last -o wins; one at the very end without a value leaves the output as it
                // was.
                line.output = user[++i];
            }
        } else if (startswith(arg, "-o") && arg.size() > 2) {
            line.output = arg.substr(2);
        } else if (dependencyoption(arg, valued)) {
            line.dependencies = line.dependencies || arg == "-MD" || arg == "-MMD";
            if (valued) {
                // Steps over the value, which would otherwise be counted as an input.
                ++i;
            }
        } else if (takesvalue(arg)) {
            // Options with a separate value need this check too: -x and -aux-info are in both
            // lists.
            other = other || writesmore(arg);
            line.options.push_back(arg);
            if (i + 1 < user.size()) {
                line.options.push_back(user[++i]);
            }
        } else if (arg.empty() || arg == "-" || arg[0] != '-') {
            line.inputs.push_back(arg);
            // Holds the position of the last input, which is enough because a rewritable line has
            // exactly one.
            sourceat = i;
        } else {
            other = other || writesmore(arg);
            line.options.push_back(arg);
        }
    }
    // The order of the tests decides, not the order of the arguments: "-c -E" preprocesses, and -c
    // counts only when nothing stops the work earlier.
    line.mode = e       ? gccmode::preprocess
                : check ? gccmode::check
                : s     ? gccmode::assemble
                : c     ? gccmode::compile
                        : gccmode::link;
    const std::string &input = line.inputs.empty() ? std::string() : line.inputs[0];
    // The suffix test is case-sensitive, and output to "-" is ruled out because there is then no
    // object file to name.
    line.rewritable = line.mode == gccmode::compile && !other && line.inputs.size() == 1 &&
                      input.size() > 2 && input.compare(input.size() - 2, 2, ".c") == 0 &&
                      line.output != "-";
    if (line.rewritable) {
        line.source = input;
        line.sourceat = sourceat;
        line.object = line.output;
        if (line.object.empty()) {
            // GCC's own name: the source's, in the current folder, with .o.
            const std::string name = std::filesystem::path(input).filename().string();
            // "src/main.c" gives "main.o", without the source's folder.
            line.object = name.substr(0, name.size() - 2) + ".o";
        }
    }
    return line;
}

// Keeps the user's arguments in their order, dependency options included, and puts the new -o at
// the end. With "-c main.c -o main.o", input "a.i" and object "b.o", the result is "-c a.i -o
// b.o".
std::vector<std::string> withinput(const std::vector<std::string> &user, const gccline &line,
                                   const std::string &input, const std::string &object) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < user.size(); ++i) {
        if (user[i] == "-o") {
            ++i;
        } else if (startswith(user[i], "-o") && user[i].size() > 2) {
        } else if (i == line.sourceat) {
            // The source is found by position, not by text, so an option value that reads the same
            // stays untouched.
            args.push_back(input);
        } else {
            args.push_back(user[i]);
        }
    }
    args.insert(args.end(), {"-o", object});
    return args;
}

std::vector<std::string> passarguments(const gccline &line, const std::string &stage,
                                       const std::string &input, const std::string &output) {
    // These options already lack the inputs, -o, -c, -S and the dependency options, so a pass
    // writes no dependency file; -w then silences its warnings.
    std::vector<std::string> args = line.options;
    args.insert(args.end(), {stage, "-w"});
    // With an empty output no -o is passed, and GCC picks the destination itself.
    if (!output.empty()) {
        args.insert(args.end(), {"-o", output});
    }
    if (stage == "-c") {
        // Marks the input as C that is already preprocessed, whatever its file name; -x applies
        // only to files after it, so it must come before the input.
        args.insert(args.end(), {"-x", "cpp-output"});
    }
    args.push_back(input);
    return args;
}
