// Preprocessed C rewritten so that it compiles at -O3 as programs of the
// GCC 3 days expected: accesses through fixed hardware addresses happen as
// written, and loops that only wait stay. Pure text in, text out; the same
// on every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether a load or store at this address reaches hardware that must see it
// as written: the I/O registers (and mGBA's debug registers among them), the
// BIOS's words at the top of IWRAM and their mirror, and SRAM.
bool hardwareaddress(std::uint32_t address);

// The preprocessed text with, inserted and nothing else changed (the line
// numbers stay):
//  - `volatile` in a pointer cast `(TYPE *)` of an integer constant (a
//    literal, or literals in parentheses) that is a hardware address, and
//    in the declaration of a pointer variable defined with such a cast;
//  - an empty `__asm__ __volatile__("")` in the body of a for, while or do
//    loop whose body does nothing seen (empty, or only assignments to plain
//    variables), so that the loop runs as written.
// What it does not understand it leaves as it is. Gives the text unchanged
// when there is nothing to do.
std::string oldsource(const std::string &preprocessed);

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

// The functions of the preprocessed text's source (the file its first line
// marker names) that are called before they are declared.
std::vector<latecall> latecalls(const std::string &preprocessed);

// The source with each call's prototype on a line of its own before its
// insertline, followed by a #line directive, and a #line at the top: every
// line of the source keeps its number and the file name `name`.
std::string withprototypes(const std::string &source, const std::vector<latecall> &calls,
                           const std::string &name);
