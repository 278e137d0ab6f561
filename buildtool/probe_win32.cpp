#include "probe.h"

// A folder or a device does not open as a file stream on Windows.
std::FILE *openprobe(const char *file) { return std::fopen(file, "r"); }
