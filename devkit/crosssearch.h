// The pure parts of finding and starting the cross tool on Windows: nothing
// here touches the system, so unit tests on any host reach them.
#pragma once

#include <string>
#include <vector>

// One argument as a Windows command line must carry it to a program whose C
// runtime splits the line: bare when it holds no blank, tab or quote and is
// not empty; otherwise quoted, with a quote escaped by a backslash and the
// backslashes right before a quote (the closing one included) doubled.
std::string quotedargument(const std::string &arg);

// Whether toolchain version folder `a` ("14.2.rel1", "13.3 Rel1", "9.2") is
// newer than `b`: the numbers in the names compared one by one as numbers,
// a longer run of equal numbers newer; equal numbers order by name.
bool newerversion(const std::string &a, const std::string &b);

// A place where a Windows installer puts the cross toolchain: a bin folder,
// or a folder of version folders, each with its bin (`versions`).
struct toolplace {
    std::string folder;
    bool versions;
};

// The places searched after PATH, in this order, for the system's Program
// Files folders: each version under the roots of Arm's installers (the
// current name and the one before 2022, under each Program Files folder),
// newest version first across all of them; then devkitARM and MSYS2's two.
std::vector<toolplace> toolplaces(const std::vector<std::string> &programfiles);

// The places as the "not found" message names them, one indented line each,
// a folder of versions as FOLDER\<version>\bin.
std::string toolplacelist(const std::vector<toolplace> &places);
