// Preprocessed C rewritten so that it compiles at -O3 as programs of the
// GCC 3 days expected (the passes in pass_*.cpp):
//  - accesses through fixed hardware addresses happen as written
//    (pass_accesses.cpp), SRAM's byte by byte (pass_sram.cpp);
//  - variables that interrupt handlers change are read afresh
//    (pass_irqflags.cpp);
//  - delay loops run every pass, at GCC 3's pace (pass_delays.cpp).
// Each change is a construct of its own, which can be left out while the
// rest stays; every line keeps its number. Pure text in, text out: the same
// on every host.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cscope.h"
#include "ctext.h"
#include "rewrite.h"

// A function that the source calls before any declaration of it and defines
// later (GCC 3 warned and used the definition; today's GCC stops at the
// definition when its types differ from the implicit `int name()`).
struct latecall {
    std::string name;
    std::string prototype;  // the definition's head, with ';'
    long callline;          // the first call's line in the source
    long definitionline;
    long insertline;  // where the top-level declaration making the first call starts
};

// One preprocessed text and what the passes make of it. Set `text`, then
// call readold(); the other members refer to `text`.
struct oldprogram {
    std::string text;
    ctext c;
    cscope s;
    rewrite r;
};

void readold(oldprogram &p);

// The text with the constructs that are not dropped (and the helpers they
// need); constructs that cannot be placed are added to `dropped`.
std::string rewritten(const oldprogram &p, std::vector<bool> &dropped);

// The preprocessed text with every construct.
std::string oldsource(const std::string &preprocessed);

// The warning for a construct built as today's GCC builds it, in GCC's
// format: "main.c:12: warning: ...".
std::string keptwarning(const oldprogram &p, int construct);

// The files and lines of GCC's errors in what it said: "FILE:LINE:COLUMN:
// error: ..." (or without the column); FILE may hold colons of its own.
std::set<std::pair<std::string, long>> errorlines(const std::string &said);

// Leaves out the constructs that stand on the lines of these errors, the
// outermost first: one nested in another gets its chance again without it.
// False when none stands there.
bool dropfailing(const oldprogram &p, const std::set<std::pair<std::string, long>> &errors,
                 std::vector<bool> &dropped);

// The file name that a line marker writes (escapes and all) as GCC prints it.
std::string markedname(const std::string &marked);

// The functions of the preprocessed text's source (the file its first line
// marker names) that are called before they are declared.
std::vector<latecall> latecalls(const std::string &preprocessed);

// The source with each call's prototype on a line of its own before its
// insertline, followed by a #line directive, and a #line at the top: every
// line of the source keeps its number and the file name `name`.
std::string withprototypes(const std::string &source, const std::vector<latecall> &calls,
                           const std::string &name);
