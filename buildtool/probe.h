// Opening a failed step's input file to tell whether it is there.
#pragma once

#include <cstdio>

// Opens the file for reading as a stream, or gives nullptr. Only a regular
// file counts, and the open never waits (a FIFO would wait for a writer).
std::FILE *openprobe(const char *file);
