// Starting the cross tool on Windows: found on PATH or in the folders where
// the usual installers put it, started with CreateProcessW and waited for.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>
// _setmode
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "crossexec.h"
#include "crosssearch.h"
#include "widetext.h"

namespace {

std::wstring environment(const wchar_t *name) {
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, &value[0], size));
    return value;
}

bool isfile(const std::wstring &path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "C:\..." or "\\server\...": a PATH entry that names no folder relative to
// the current one.
bool isabsolute(const std::wstring &folder) {
    return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
           (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

std::vector<std::wstring> pathfolders() {
    std::vector<std::wstring> folders;
    std::wstring path = environment(L"PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) {
            end = path.size();
        }
        std::wstring folder = path.substr(start, end - start);
        folder.erase(std::remove(folder.begin(), folder.end(), L'"'), folder.end());
        if (isabsolute(folder)) {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

// The names of the folders in a folder.
std::vector<std::wstring> subfolders(const std::wstring &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        std::wstring name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." &&
            name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// Where the usual installers put the tool, for this system's Program Files
// folders.
std::vector<toolplace> installplaces() {
    std::vector<std::string> programfiles;
    for (const wchar_t *name : {L"ProgramFiles(x86)", L"ProgramFiles"}) {
        std::string value = narrow(environment(name));
        if (!value.empty() &&
            std::find(programfiles.begin(), programfiles.end(), value) == programfiles.end()) {
            programfiles.push_back(value);
        }
    }
    return toolplaces(programfiles);
}

// The folders to look in after PATH: every version folder's bin under the
// places of versions, newest first, then the other places in their order.
std::vector<std::wstring> installfolders() {
    std::vector<std::pair<std::string, std::wstring>> versions;
    std::vector<std::wstring> folders;
    for (const toolplace &place : installplaces()) {
        if (!place.versions) {
            folders.push_back(widen(place.folder));
            continue;
        }
        std::wstring root = widen(place.folder);
        for (const std::wstring &name : subfolders(root)) {
            versions.emplace_back(narrow(name), root + L"\\" + name + L"\\bin");
        }
    }
    std::stable_sort(versions.begin(), versions.end(),
                     [](const auto &a, const auto &b) { return newerversion(a.first, b.first); });
    std::vector<std::wstring> ordered;
    for (const auto &version : versions) {
        ordered.push_back(version.second);
    }
    ordered.insert(ordered.end(), folders.begin(), folders.end());
    return ordered;
}

std::wstring findcross(const std::wstring &program) {
    std::vector<std::wstring> folders = pathfolders();
    for (const std::wstring &folder : installfolders()) {
        folders.push_back(folder);
    }
    for (std::wstring folder : folders) {
        if (folder.back() != L'\\' && folder.back() != L'/') {
            folder += L'\\';
        }
        if (isfile(folder + program)) {
            return folder + program;
        }
    }
    return std::wstring();
}

// A message on standard error, or into the file where the tool's output goes.
void say(HANDLE where, const std::string &message) {
    if (where == nullptr) {
        std::fputs(message.c_str(), stderr);
        return;
    }
    DWORD written = 0;
    WriteFile(where, message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
}

void notfound(HANDLE where, const std::string &program) {
    say(where,
        "The ARM cross toolchain was not found: " + program + " is in no folder of PATH, nor in\n" +
            toolplacelist(installplaces()) +
            "Install one of these, then build again:\n"
            "  Arm GNU Toolchain, the arm-none-eabi installer for Windows:\n"
            "    https://developer.arm.com/downloads/-/arm-gnu-toolchain-downloads\n"
            "  devkitARM, with devkitPro's installer: https://devkitpro.org/wiki/Getting_Started\n"
            "  MSYS2 (https://www.msys2.org), then in its shell:\n"
            "    pacman -S mingw-w64-x86_64-arm-none-eabi-gcc\n");
}

// A standard handle that the tool can inherit, or the handle as it is when
// there is none.
HANDLE inheritable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return handle;
    }
    return copy;
}

}  // namespace

std::string devkitfolder() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = GetModuleFileNameW(nullptr, &self[0], static_cast<DWORD>(self.size()));
        if (size < self.size()) {
            self.resize(size);
            break;
        }
        self.resize(self.size() * 2);
    }
    for (int level = 0; level < 2; ++level) {
        std::size_t separator = self.find_last_of(L"\\/");
        self.resize(separator == std::wstring::npos ? 0 : separator);
    }
    return narrow(self);
}

char folderseparator() { return '\\'; }

std::vector<std::string> programarguments(int, char **) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(narrow(words[i]));
    }
    LocalFree(words);
    return args;
}

namespace {

// Every tool started is in this job: they all end when this program ends,
// however it ends.
HANDLE toolsjob() {
    static HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (made != nullptr) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        }
        return made;
    }();
    return job;
}

// Set by the console handler when the console closes, the user logs off or
// the system shuts down; the main thread then ends the tools, cleans up and
// ends this program.
HANDLE endingevent() {
    static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

void (*endingcleanup)() = nullptr;

// The exit status of a console program ended by its console.
const UINT endedstatus = 0xC000013A;

// Ends every tool in the job, with all it started, and waits until none
// runs (5 s at most).
void endjob(UINT status) {
    HANDLE job = toolsjob();
    if (job != nullptr) {
        TerminateJobObject(job, status);
        for (int waited = 0; waited < 5000; waited += 10) {
            JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
            if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                           sizeof accounting, nullptr) ||
                accounting.ActiveProcesses == 0) {
                break;
            }
            Sleep(10);
        }
    }
}

// On the main thread, when the console has closed: the tools end, then the
// cleanup runs, then this program ends.
[[noreturn]] void endnow() {
    endjob(endedstatus);
    if (endingcleanup != nullptr) {
        endingcleanup();
    }
    ExitProcess(endedstatus);
}

void endifending() {
    if (WaitForSingleObject(endingevent(), 0) == WAIT_OBJECT_0) {
        endnow();
    }
}

// Ctrl+C and Ctrl+Break reach the tools as well, which decide: this program
// stays to pass their status back. When the console closes (or the user
// logs off), this only tells the main thread, and gives it the time that
// Windows gives before it ends the program.
BOOL WINAPI onconsole(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        return TRUE;
    }
    SetEvent(endingevent());
    Sleep(4500);
    return FALSE;
}

void handleconsole() {
    static const bool handled = [] {
        endingevent();
        return SetConsoleCtrlHandler(onconsole, TRUE) != 0;
    }();
    static_cast<void>(handled);
}

// Starts the tool with these handles for its output and input (this
// program's own when null); fills `process`, or gives the status to exit
// with.
int starttool(const char *tool, const std::vector<std::string> &args, HANDLE output,
              PROCESS_INFORMATION &process, HANDLE input = nullptr) {
    handleconsole();
    endifending();
    std::wstring name = widen(tool) + L".exe";
    std::wstring program = findcross(name);
    if (program.empty()) {
        notfound(output, narrow(name));
        return 127;
    }
    // The program's own path as its first word, as a shell gives it: GCC
    // finds its parts from there. A path holds no quote, so plain quotes do.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string &arg : args) {
        line += L" " + widen(quotedargument(arg));
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input != nullptr ? input : inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = output != nullptr ? output : inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = output != nullptr ? output : inheritable(STD_ERROR_HANDLE);
    process = {};
    BOOL started = CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE,
                                  CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
    DWORD error = GetLastError();
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != output && handle != input && handle != GetStdHandle(STD_INPUT_HANDLE) &&
            handle != GetStdHandle(STD_OUTPUT_HANDLE) && handle != GetStdHandle(STD_ERROR_HANDLE)) {
            CloseHandle(handle);
        }
    }
    if (!started) {
        say(output, narrow(program) + " cannot be started: " + errortext(error) + "\n");
        return 126;
    }
    if (toolsjob() != nullptr) {
        AssignProcessToJobObject(toolsjob(), process.hProcess);
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return 0;
}

// Waits for the tool, or ends this program when its console closes.
int waitfor(HANDLE process) {
    HANDLE both[2] = {process, endingevent()};
    if (WaitForMultipleObjects(both[1] != nullptr ? 2 : 1, both, FALSE, INFINITE) ==
        WAIT_OBJECT_0 + 1) {
        endnow();
    }
    DWORD status = 1;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    return static_cast<int>(status);
}

}  // namespace

int runcross(const char *tool, const std::vector<std::string> &args) {
    PROCESS_INFORMATION process;
    const int status = starttool(tool, args, nullptr, process);
    if (status != 0) {
        return status;
    }
    return waitfor(process.hProcess);
}

int runcrossandwait(const char *tool, const std::vector<std::string> &args) {
    return runcross(tool, args);
}

namespace {

// The tool started with its output into the file, or NUL; with `fed` its
// standard input a pipe whose other end the job keeps.
crossjob startjob(const char *tool, const std::vector<std::string> &args, const std::string &output,
                  bool fed) {
    crossjob job;
    // Handles that the tool inherits.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out =
        CreateFileW(output.empty() ? L"NUL" : widen(output).c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                    output.empty() ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    // This program's end of the pipe is inherited by nobody: the tool sees
    // the end of its input when this program closes it.
    if (fed && CreatePipe(&reader, &writer, &inherit, 0)) {
        SetHandleInformation(writer, HANDLE_FLAG_INHERIT, 0);
    }
    PROCESS_INFORMATION process;
    job.status =
        starttool(tool, args, out != INVALID_HANDLE_VALUE ? out : nullptr, process, reader);
    if (out != INVALID_HANDLE_VALUE) {
        CloseHandle(out);
    }
    if (reader != nullptr) {
        CloseHandle(reader);
    }
    if (job.status == 0) {
        job.started = true;
        job.process = reinterpret_cast<std::intptr_t>(process.hProcess);
        job.input = writer != nullptr ? reinterpret_cast<std::intptr_t>(writer) : -1;
    } else if (writer != nullptr) {
        CloseHandle(writer);
    }
    return job;
}

}  // namespace

crossjob startcross(const char *tool, const std::vector<std::string> &args,
                    const std::string &output) {
    return startjob(tool, args, output, false);
}

crossjob startowncross(const char *tool, const std::vector<std::string> &args) {
    crossjob job;
    PROCESS_INFORMATION process;
    job.status = starttool(tool, args, nullptr, process);
    if (job.status == 0) {
        job.started = true;
        job.process = reinterpret_cast<std::intptr_t>(process.hProcess);
    }
    return job;
}

crossjob startfedcross(const char *tool, const std::vector<std::string> &args,
                       const std::string &output) {
    return startjob(tool, args, output, true);
}

bool feedcross(crossjob &job, const std::string &text) {
    if (job.input == -1) {
        return false;
    }
    HANDLE writer = reinterpret_cast<HANDLE>(job.input);
    std::size_t at = 0;
    while (at < text.size()) {
        DWORD put = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        if (!WriteFile(writer, text.data() + at, piece, &put, nullptr) || put == 0) {
            break;
        }
        at += put;
    }
    CloseHandle(writer);
    job.input = -1;
    return at == text.size();
}

void stopcross(crossjob &job) {
    // With nothing to read it ends at once.
    if (job.input != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(job.input));
        job.input = -1;
    }
    waitcross(job);
}

int waitcross(crossjob &job) {
    if (job.started) {
        job.status = waitfor(reinterpret_cast<HANDLE>(job.process));
        job.started = false;
    }
    return job.status;
}

void endcross(int) { endjob(1); }

void atcrossending(void (*cleanup)()) {
    handleconsole();
    endingcleanup = cleanup;
}

void passon(const std::string &said) {
    std::fflush(stderr);
    const int mode = _setmode(_fileno(stderr), _O_BINARY);
    std::fwrite(said.data(), 1, said.size(), stderr);
    std::fflush(stderr);
    if (mode != -1) {
        _setmode(_fileno(stderr), mode);
    }
}
