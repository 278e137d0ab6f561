#include <chrono>
#include <thread>

#include "delay.h"

// sleep_for resumes after a signal handler has run, so the whole wait is kept.
void waitms(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
