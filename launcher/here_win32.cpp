// quillfen-here FOLDER: "Build with Quillfen" on a folder's background in
// Explorer. Starts the launcher beside this program in FOLDER, in this
// console, and waits for it. Explorer gives the folder as "%V." (the dot
// keeps a drive's root, "C:\.", from ending in a backslash before the
// closing quote). A network folder is refused: the command interpreter
// cannot run in one and would build in the Windows folder instead.
#include <conio.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int refuse(const char *why) {
    std::fputs(why, stdout);
    std::fputs("\nPress any key to continue . . . ", stdout);
    std::fflush(stdout);
    _getwch();
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        return refuse("Usage: quillfen-here FOLDER");
    }
    wchar_t full[32768];
    DWORD length = GetFullPathNameW(argv[1], 32768, full, nullptr);
    if (length == 0 || length >= 32768) {
        return refuse("Quillfen cannot build there: the folder's name is not valid.");
    }
    if (full[0] == L'\\' && full[1] == L'\\') {
        return refuse(
            "Quillfen cannot build in a network folder. Copy the project to a folder on a drive "
            "such as C:, or give the network folder a drive letter, then build there.");
    }
    if (!SetCurrentDirectoryW(full)) {
        return refuse("Quillfen cannot build there: the folder cannot be opened.");
    }
    wchar_t self[32768];
    std::wstring launcher(self, GetModuleFileNameW(nullptr, self, 32768));
    launcher = launcher.substr(0, launcher.find_last_of(L'\\') + 1) + L"launcher.exe";
    std::wstring line = L"\"" + launcher + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(launcher.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return refuse("launcher.exe, beside quillfen-here.exe, cannot be started.");
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    return 0;
}
