// A test-only arm-none-eabi-gcc.exe / arm-none-eabi-objcopy.exe for Wine: it
// runs Debian's cross tool of the same name, so that the Windows kit makes
// real ROMs under Wine. The Windows paths in its arguments become Linux ones
// (Wine's wine_get_unix_file_name). Wine cannot wait for a Linux child, and
// ends it when this process ends, so the tool runs under sh.exe beside this
// program (a link to /bin/sh), which leaves the exit status in a file that
// this program waits for. The tool gets its real path as argv[0], from which
// GCC finds its own parts. A Windows compiler finds files by their Windows
// names (any letter case, "\" between folders); Debian's gets the library
// that drive C's Linux gcc loads for the same (QF_LINUX_NAMES, when there is
// one). Its output reaches the handles it was given as a Windows compiler's
// would: straight to a console, and otherwise (a file, a pipe, NUL) through
// files that it copies there when the tool has ended; asked to read its
// standard input ("-"), the tool reads this program's, through a file.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "crosssearch.h"
#include "widetext.h"

namespace {

typedef char *(CDECL *unixnamefunction)(const WCHAR *);

std::string unixname(unixnamefunction convert, const std::string &windows) {
    char *name = convert(widen(windows).c_str());
    if (name == nullptr) {
        return windows;
    }
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// An argument with the Linux name of the Windows path in it ("C:\x" or
// "-TC:\x"): the path runs from its drive letter to the end.
std::string mapargument(unixnamefunction convert, const std::string &arg) {
    for (std::size_t at = 0; at + 2 < arg.size(); ++at) {
        if (std::isalpha(static_cast<unsigned char>(arg[at])) && arg[at + 1] == ':' &&
            (arg[at + 2] == '\\' || arg[at + 2] == '/') &&
            (at == 0 || !std::isalnum(static_cast<unsigned char>(arg[at - 1])))) {
            return arg.substr(0, at) + unixname(convert, arg.substr(at));
        }
    }
    return arg;
}

std::string shellquoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The file's bytes into the handle, then the file is removed.
void passon(const std::wstring &file, HANDLE handle) {
    std::ifstream in(file.c_str(), std::ios::binary);
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        DWORD written = 0;
        WriteFile(handle, buffer, static_cast<DWORD>(in.gcount()), &written, nullptr);
    }
    in.close();
    DeleteFileW(file.c_str());
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
    unixnamefunction convert = reinterpret_cast<unixnamefunction>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (convert == nullptr) {
        std::fputs("debiancross: runs only under Wine\n", stderr);
        return 1;
    }
    wchar_t self[4096];
    std::wstring me(self, GetModuleFileNameW(nullptr, self, 4096));
    std::wstring folder = me.substr(0, me.find_last_of(L'\\'));
    std::string tool = me.find(L"objcopy") != std::wstring::npos ? QF_LINUX_OBJCOPY : QF_LINUX_GCC;

    wchar_t temp[4096];
    std::wstring tempfolder(temp, GetTempPathW(4096, temp));
    std::string status = unixname(convert, narrow(tempfolder)) + "/debiancross-" +
                         std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(GetTickCount64()) + ".status";

    const std::string names = QF_LINUX_NAMES;
    std::string preload = tool == QF_LINUX_GCC && !names.empty()
                              ? "LD_PRELOAD=" + shellquoted(names) + " "
                              : std::string();
    // A Linux child writes to the terminal whatever handles this process
    // has: output meant for anything but a console goes through files.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    const bool outconsole = GetConsoleMode(out, &mode) != 0;
    const bool errconsole = GetConsoleMode(err, &mode) != 0;
    std::string redirect =
        std::string(outconsole ? "" : " >\"$f.out\"") + (errconsole ? "" : " 2>\"$f.err\"");
    std::wstring statusfile = widen("Z:" + status);
    for (auto &c : statusfile) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // A tool asked to read its standard input ("-") reads this process's,
    // through a file too.
    bool reads = false;
    for (int i = 1; i < argc; ++i) {
        reads = reads || std::wcscmp(argv[i], L"-") == 0;
    }
    if (reads) {
        std::ofstream in((statusfile + L".in").c_str(), std::ios::binary);
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            in.write(buffer, got);
        }
        redirect += " <\"$f.in\"";
    }
    std::string script = "f=" + shellquoted(status) + "; " + preload + "\"$0\" \"$@\"" + redirect +
                         "; s=$?; echo $s >\"$f.tmp\" && mv \"$f.tmp\" \"$f\"";
    std::wstring shell = folder + L"\\sh.exe";
    std::wstring line = L"\"" + shell + L"\" -c " + widen(quotedargument(script)) + L" " +
                        widen(quotedargument(tool));
    for (int i = 1; i < argc; ++i) {
        line += L" " + widen(quotedargument(mapargument(convert, narrow(argv[i]))));
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(shell.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "debiancross: cannot start %s: error %lu\n", narrow(shell).c_str(),
                     GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int waited = 0; waited < 300000; waited += 20) {
        std::ifstream in(statusfile.c_str());
        int code = -1;
        if (in >> code) {
            in.close();
            DeleteFileW(statusfile.c_str());
            DeleteFileW((statusfile + L".in").c_str());
            for (auto [handle, console, suffix] :
                 {std::tuple{out, outconsole, L".out"}, std::tuple{err, errconsole, L".err"}}) {
                if (!console) {
                    passon(statusfile + suffix, handle);
                }
            }
            return code;
        }
        Sleep(20);
    }
    std::fputs("debiancross: the tool did not end within 300 s\n", stderr);
    return 1;
}
