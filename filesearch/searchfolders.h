// The folders in which the build tool's interpreter stand-in and the kit's
// wrappers look for a program on POSIX.
#pragma once

#include <string>
#include <vector>

// The folders of a PATH value in which programs are looked for: only
// absolute ones, so that neither an empty entry nor "." ever names the
// current folder.
std::vector<std::string> searchfolders(const std::string &path);
