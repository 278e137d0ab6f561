/*
 * Implements the wait by suspending the calling thread with Sleep.
 */
#include <windows.h>

#include "delay.h"

void waitms(unsigned int ms) { Sleep(ms); }
