// The symbols that an object file of the ARM cross compiler (32-bit ELF,
// little-endian) defines for other objects: global and weak, in a section
// or common. Pure bytes in, names out.
#pragma once

#include <set>
#include <string>

// False when the bytes are no such object or its tables do not fit in it.
bool definedsymbols(const std::string &object, std::set<std::string> &names);
