// The pure parts of finding and starting the cross tool on Windows: nothing
// here touches the system, so unit tests on any host reach them.
#pragma once

#include <string>

// One argument as a Windows command line must carry it to a program whose C
// runtime splits the line: bare when it holds no blank, tab or quote and is
// not empty; otherwise quoted, with a quote escaped by a backslash and the
// backslashes right before a quote (the closing one included) doubled.
std::string quotedargument(const std::string &arg);

// Whether toolchain version folder `a` ("14.2.rel1", "13.3 Rel1", "9.2") is
// newer than `b`: the numbers in the names compared one by one as numbers,
// a longer run of equal numbers newer; equal numbers order by name.
bool newerversion(const std::string &a, const std::string &b);
