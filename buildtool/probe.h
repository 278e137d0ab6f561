// Opening a failed step's input file to tell whether it is there.
#pragma once

#include <cstdio>

// Opens the file for reading as a stream, or gives nullptr. Only a regular
// file counts, and the open never waits (a FIFO would wait for a writer). On
// Linux a name that no file has is found as Windows finds it: an entry of the
// current folder that differs from it only in letter case, when it is the
// only such entry.
std::FILE *openprobe(const char *file);
