// Preprocessed C rewritten so that it compiles at -O3 as programs of the
// GCC 3 days expected: accesses through fixed hardware addresses happen as
// written, and loops that only wait stay. Pure text in, text out; the same
// on every host.
#pragma once

#include <cstdint>
#include <string>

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
