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

// The warning for a construct built as today's GCC builds it, in GCC's
// format: "main.c:12: warning: ...", naming the construct by its text.
std::string keptwarning(const oldprogram &p, int construct);

// The files and lines of GCC's errors in what it said: "FILE:LINE:COLUMN:
// error: ..." (or without the column); FILE may hold colons of its own.
std::set<std::pair<std::string, long>> errorlines(const std::string &said);

// Leaves out the constructs that stand on the lines of these errors: the
// outermost first, so that one nested in another gets its chance again
// without it; on a line among `before` (one that failed already) all of
// them. False when none stands there.
bool dropfailing(const oldprogram &p, const std::set<std::pair<std::string, long>> &errors,
                 const std::set<std::pair<std::string, long>> &before, std::vector<bool> &dropped);

// The file name that a line marker writes (escapes and all) as GCC prints it.
std::string markedname(const std::string &marked);
