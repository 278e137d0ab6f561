// Quillfen: builds the main.c of the current folder into main.gba with the
// toolchain in C:\devkitadv, step by step, with a coloured report of each.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "delay.h"
#include "probe.h"
#include "shell.h"

// Holds the compile command, which is 52 characters and its terminator.
char temp[512];

// Tells whether a failed step's input file opens for reading, then pauses.
static void probereport(const char *file, const char *missingline, const char *presentline) {
    // The probe separates a missing input from one the tool rejected; the stream is only tested
    // for null, never read.
    std::FILE *fin = openprobe(file);
    setcolor(reportcolor);
    if (fin == nullptr) {
        messageline(missingline);
    } else {
        messageline(presentline);
    }
    // Set before the pause so that its prompt appears in this colour.
    setcolor(reportpausecolor);
    runcommand("pause");
    if (fin != nullptr) {
        std::fclose(fin);
    }
}

void codeerrorcheck() {
    probereport("main.c", "The main.c file doesn't exist. Compilation failed.",
                "Errors were found. The list is above.");
}

// Looks at main.o, the link step's input, not at the main.elf it should have made.
void elferrorcheck() {
    probereport("main.o", "The main.o file doesn't exist. Failed to make the main.elf file.",
                "There are problems with main.o. Please fix your source code.");
}

void gbaerrorcheck() {
    probereport("main.elf", "The main.elf file doesn't exist. Failed to make the main.elf file.",
                "There are problems with main.elf. Please fix your source code.");
}

int main(int, char **) {
    // Earlier outputs go first, so that a failed build cannot leave an old ROM that looks new and
    // the probes do not find a stale main.o or main.elf. Save files in the folder are deleted as
    // well.
    runcommand("del *.gba>nul");
    runcommand("del *.o>nul");
    runcommand("del *.elf>nul");
    runcommand("del *.sav>nul");
    settitle("Quillfen v1.9c");
    runcommand("CLS");

    setcolor(bannercolor);
    messageline("Quillfen v1.9c: turns main.c into a GBA ROM with the devkitadv toolchain.");
    messageline(
        "For this tool to work properly, your GBA Projects must all be organized in folders.");
    messageline("The source file MUST be named 'main.c.'");
    blankline();
    blankline();
    blankline();
    blankline();

    setcolor(announcecolor);
    messageline("The ROM source code is being checked. Please wait a moment...");
    setcolor(toolcolor);
    waitms(3000);
    // strcpy has to come first, as it starts the string anew and strcat appends to it.
    std::strcpy(temp, "C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork ");
    std::strcat(temp, "main.c");
    int ret = runcommand(temp);
    // A nonzero result counts as failure: the matching check reports and pauses, then main returns
    // 1, so no later step runs on a missing input.
    if (ret != 0) {
        codeerrorcheck();
        return 1;
    }
    setcolor(successcolor);
    messageline("No errors were found. In the process, an .O file was created.");
    blankline();

    setcolor(announcecolor);
    messageline("Making an .elf file from the .o file...");
    setcolor(toolcolor);
    waitms(3000);
    int ret2 = runcommand("C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o");
    if (ret2 != 0) {
        elferrorcheck();
        return 1;
    }
    setcolor(successcolor);
    messageline("ELF Built! \x02");
    blankline();

    setcolor(announcecolor);
    messageline("Making GBA ROM file from the .elf file...");
    setcolor(toolcolor);
    waitms(3000);
    // Strips the ELF container down to the raw bytes that make up the ROM image.
    int ret3 = runcommand("C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba");
    if (ret3 != 0) {
        gbaerrorcheck();
        return 1;
    }
    setcolor(successcolor);
    messageline("ROM Built! \x02");
    blankline();

    // gbafix patches the header inside main.gba, so it has to follow objcopy, which writes that
    // file.
    runcommand("C:\\devkitadv\\tools\\gbafix main.gba");

    setcolor(closingcolor);
    // Keeps the messages readable until a key is pressed, as the next command clears the screen.
    runcommand("PAUSE");
    runcommand("cls");
    return 0;
}
