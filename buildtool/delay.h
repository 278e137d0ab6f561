// The fixed wait before each toolchain step.
#pragma once

// Blocks the calling thread for the given number of milliseconds.
void waitms(unsigned int ms);
