// What a terminal shows of a Quillfen run, built up from its parts.
#pragma once

#include <string>

inline const std::string bannersgr = "\x1b[0;93;43m";
inline const std::string announcesgr = "\x1b[0;94;40m";
inline const std::string toolsgr = "\x1b[0;91;40m";
inline const std::string successsgr = "\x1b[0;92;40m";
inline const std::string reportsgr = "\x1b[0;96;40m";
inline const std::string reportpausesgr = "\x1b[0;95;40m";
inline const std::string closingsgr = "\x1b[0;95;45m";
inline const std::string titleosc = "\x1b]0;Quillfen v1.9c\a";
inline const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
inline const std::string prompt = "Press any key to continue . . . \n";

inline const std::string bannerlines =
    "Quillfen v1.9c: turns main.c into a GBA ROM with the devkitadv toolchain.\n"
    "For this tool to work properly, your GBA Projects must all be organized in folders.\n"
    "The source file MUST be named 'main.c.'\n"
    "\n\n\n\n";

inline const char *const announcements[] = {
    "The ROM source code is being checked. Please wait a moment...",
    "Making an .elf file from the .o file...",
    "Making GBA ROM file from the .elf file...",
};
inline const char *const successes[] = {
    "No errors were found. In the process, an .O file was created.",
    "ELF Built! \xE2\x98\xBB",
    "ROM Built! \xE2\x98\xBB",
};
inline const char *const roles[] = {"compile", "link", "image"};

// What a terminal shows from the start up to the command of step `upto`
// (0 compile, 1 link, 2 image) with each step's own output in `outputs`,
// every step before `upto` having succeeded.
inline std::string shownupto(int upto, const std::string outputs[3]) {
    std::string text = titleosc + clear + bannersgr + bannerlines;
    for (int step = 0; step <= upto; ++step) {
        text += announcesgr + announcements[step] + "\n" + toolsgr + outputs[step];
        if (step < upto) {
            text += successsgr + successes[step] + "\n\n";
        }
    }
    return text;
}

inline std::string shownsuccess(const std::string outputs[3], const std::string &fixupoutput) {
    return shownupto(2, outputs) + successsgr + successes[2] + "\n\n" + fixupoutput + closingsgr +
           prompt + clear;
}

inline std::string shownfailure(int step, const std::string outputs[3], const std::string &line) {
    return shownupto(step, outputs) + reportsgr + line + "\n" + reportpausesgr + prompt;
}
