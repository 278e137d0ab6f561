// How the header fix-up tests run the tool: the host's own build, or the
// Windows build under Wine. One file each, so that one table of cases
// checks both.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

// Copies the tool under test into the folder and gives its path there.
std::string placegbafix(const std::string &folder);

// Runs it in the folder; `unprivileged`: without the rights of root where
// the test has them.
runresult rungbafix(const std::string &tool, const std::string &folder,
                    const std::vector<std::string> &args, bool unprivileged);

// Makes the file one that the tool, run unprivileged, cannot write; false
// where that cannot be done here.
bool forbidwriting(const std::string &file);

// Undoes forbidwriting, so that the file can be removed.
void allowwriting(const std::string &file);
