#include "delay.h"

#include <windows.h>

void waitms(unsigned int ms) { Sleep(ms); }
