// A gcc command line read once, into what it asks for: what GCC is to do,
// its inputs, its output, and the rest of the options.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class gccmode {
    link,        // no option that stops before the link
    compile,     // -c
    assemble,    // -S
    check,       // -fsyntax-only
    preprocess,  // -E, or -M / -MM (dependencies only)
};

struct gccline {
    gccmode mode = gccmode::link;
    std::vector<std::string> inputs;  // the files named, in order
    std::string output;               // the value of -o (joined or not), or ""
    // The options for another run on other files: everything but the
    // inputs, -o, -c and what writes dependency files.
    std::vector<std::string> options;
    bool dependencies = false;  // -MD or -MMD: a dependency file beside the object
    // A compile of one C file that writes nothing beside its object but
    // dependencies: the source and the object's name.
    bool rewritable = false;
    std::string source;
    std::string object;
    std::size_t sourceat = 0;  // the source's index in the user's arguments
};

gccline readgccline(const std::vector<std::string> &user);

// The user's arguments with `input` in place of the source, writing
// `object`.
std::vector<std::string> withinput(const std::vector<std::string> &user, const gccline &line,
                                   const std::string &input, const std::string &object);

// The arguments of another run: the options, then `stage` ("-E",
// "-fsyntax-only", or "-c" of preprocessed text), no warnings, `output`
// (none when empty) and `input`.
std::vector<std::string> passarguments(const gccline &line, const std::string &stage,
                                       const std::string &input, const std::string &output);
