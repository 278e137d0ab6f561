// File names as a Windows build resolves them, for the cross compiler that
// drive C's gcc starts: one interface, one file per host behind it.
#pragma once

// Sets up this process's environment so that the cross compiler and every
// process it starts find files by their Windows names where no file has the
// name as written: "\" between folders, and any letter case in the project
// folder and in the kit's and the C library's include folders.
// On Linux it loads winnames.so, beside this program, into them; Windows
// resolves such names itself, and there it does nothing.
void preparenames();
