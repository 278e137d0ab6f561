// The compile step's temporary files: a private folder made for each
// compile, outside the project, that goes with the compile however it ends
// (Ctrl+C, SIGTERM or SIGHUP included), with the cross tools it started
// (crossexec.h). One interface, one file per host behind it.
#pragma once

#include <string>

// Makes the folder (new, private to this user, in the system's folder for
// temporary files), which from then on is that folder for this program and
// the tools it starts; false when none can be made. At most one at a time.
bool makescratch(std::string &folder);

// Removes the folder and everything in it.
void removescratch();

// Nothing any more: a signal (Ctrl+C, SIGTERM, SIGHUP), or on Windows the
// console closing, ends the tools, removes the folder and ends this program
// wherever it comes. Kept for its callers.
void endifasked();

// Puts the file `from` (in the folder) in place of `to`, as one rename:
// `to` is replaced, a link there is replaced and not followed.
bool placefile(const std::string &from, const std::string &to);
