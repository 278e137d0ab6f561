#include "names.h"

// Windows itself finds files by these names.
void preparenames() {}
