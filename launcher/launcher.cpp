// launcher: starts Quillfen in this window and folder, then waits for a key
// so that the result can be read before the window closes.
#include <cstring>

#include "shell.h"

char command[1024];

int main(int, char **) {
    std::strcpy(command, "Quillfen (C)");
    runcommand(command);
    runcommand("pause");
    return 0;
}
