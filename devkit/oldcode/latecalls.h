// Functions that a translation unit calls before any declaration of them
// and defines later with types of their own: GCC 3 warned and used the
// definition's types, today's GCC stops at the definition. The calls may
// stand in any file of the unit, headers included. The compile step's
// late-call copy (oldcompile.cpp) is the preprocessed text with the
// definitions' prototypes before the first calls.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cscope.h"
#include "ctext.h"

struct latecall {
    std::string name;
    // The definition's head as a declaration, with ';' (`int f();` for an
    // old-style definition), after forward declarations of the tags it
    // names; typedef names declared after the first call are spelled out.
    std::string prototype;
    std::string callfile;  // the first call's file and line, as GCC prints them
    long callline;
    std::string definitionfile;
    long definitionline;
    // Where it goes: before the top-level declaration that makes the first
    // call (at the start of its line when only blanks stand before it), as
    // an offset into the text; that line's number and the flags of its
    // file's line markers (" 3" for a system header).
    std::size_t insertat;
    long insertline;
    std::string insertfile;  // as the line markers write it
    std::string flags;
    // Its definition conflicts with the `int name()` that the call
    // declares (today's GCC stops there): its type is not int, or a
    // parameter's is one that the default promotions change.
    bool conflicting;
};

// The late calls of a preprocessed translation unit, read as ctext and
// cscope read it, or from its text.
std::vector<latecall> latecalls(const ctext &c, const cscope &s, const std::string &preprocessed);
std::vector<latecall> latecalls(const std::string &preprocessed);

// The preprocessed text with each call's prototype on a line of its own
// before its place, under a line marker that names no file of the user's,
// and a line marker after it that gives the line back its number: every
// token of the text keeps its file, line and column.
std::string withprototypes(const std::string &preprocessed, const std::vector<latecall> &calls);
