// A stand-in for the Windows cross tools arm-none-eabi-gcc.exe and
// arm-none-eabi-objcopy.exe in tests: it appends to cross.log in the current
// folder what it was started with, as lines of "KEY VALUE" in UTF-8:
//   program  the path it runs from
//   line     its whole command line
//   folder   the current folder
//   arg      each argument after its name, as its C runtime split them
//   end
// It writes a line to standard output and one to standard error, and exits
// with the number N of an argument -DSTATUS=N, 0 without one. With -E and
// -o FILE it writes FILE, empty, as a preprocessor writes its output.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>

#include "widetext.h"

int wmain(int argc, wchar_t **argv) {
    wchar_t self[4096];
    DWORD length = GetModuleFileNameW(nullptr, self, 4096);
    wchar_t folder[4096];
    DWORD folderlength = GetCurrentDirectoryW(4096, folder);
    int status = 0;
    bool preprocess = false;
    const wchar_t *output = nullptr;
    {
        std::ofstream log("cross.log", std::ios::app | std::ios::binary);
        log << "program " << narrow(std::wstring(self, length)) << '\n';
        log << "line " << narrow(GetCommandLineW()) << '\n';
        log << "folder " << narrow(std::wstring(folder, folderlength)) << '\n';
        for (int i = 1; i < argc; ++i) {
            log << "arg " << narrow(argv[i]) << '\n';
            if (std::wcsncmp(argv[i], L"-DSTATUS=", 9) == 0) {
                status = static_cast<int>(std::wcstol(argv[i] + 9, nullptr, 10));
            }
            preprocess = preprocess || std::wcscmp(argv[i], L"-E") == 0;
            if (std::wcscmp(argv[i], L"-o") == 0 && i + 1 < argc) {
                output = argv[i + 1];
            }
        }
        log << "end\n";
    }
    if (preprocess && output != nullptr) {
        std::ofstream(output, std::ios::binary | std::ios::trunc);
    }
    std::fputs("fake cross: to standard output\n", stdout);
    std::fflush(stdout);
    std::fputs("fake cross: to standard error\n", stderr);
    return status;
}
