// Starting a tool of the ARM cross toolchain for a program of drive C's
// devkitadv folder: one interface, one file per host behind it.
#pragma once

#include <string>
#include <vector>

// The folder of the devkitadv tree this program belongs to (<devkitadv>/bin/x
// gives <devkitadv>).
std::string devkitfolder();

// The separator of this host's folder names: '/' or '\\'.
char folderseparator();

// The program's arguments after its name. On Windows they come from the wide
// command line as UTF-8, so that a path in any script comes through whole.
std::vector<std::string> programarguments(int argc, char **argv);

// Runs the cross tool `tool` ("arm-none-eabi-gcc") with these arguments and
// this program's standard streams and folder, and gives the status to exit
// with: the tool's own, or non-zero after a message on standard error when
// the tool is nowhere to be found or cannot be started. On POSIX the process
// becomes the tool; on Windows it waits for the tool to end.
int runcross(const char *tool, const std::vector<std::string> &args);

// Runs the cross tool as runcross does, and waits for it on every host; with
// `quiet` its output goes nowhere. Gives its status, as runcross does.
int runcrossandwait(const char *tool, const std::vector<std::string> &args, bool quiet);
