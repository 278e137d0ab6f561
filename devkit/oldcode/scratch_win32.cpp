// The compile's private folder on Windows: a new folder in the user's
// temporary folder (CreateDirectoryW fails on any name that is there, so
// nothing planted is used); when the console closes or the user logs off,
// the main thread ends the cross tools, then removes the folder
// (crossexec.h). Ctrl+C reaches the tools, which decide; this program stays
// to clean up after them.
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "crossexec.h"
#include "scratch.h"
#include "widetext.h"

namespace {

std::wstring made;

}  // namespace

bool makescratch(std::string &folder) {
    wchar_t temporary[MAX_PATH + 1];
    const DWORD size = GetTempPathW(MAX_PATH + 1, temporary);
    if (size == 0 || size > MAX_PATH) {
        return false;
    }
    const std::wstring base(temporary, size);
    unsigned long long seed =
        GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        wchar_t name[32];
        swprintf(name, 32, L"quillfen-%08llx", seed >> 32);
        const std::wstring path = base + name;
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            made = path;
            folder = narrow(path);
            // The tools' own temporary files go there too, and with it.
            SetEnvironmentVariableW(L"TMP", path.c_str());
            SetEnvironmentVariableW(L"TEMP", path.c_str());
            atcrossending(removescratch);
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

void removescratch() {
    if (!made.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        made.clear();
    }
}

void endifasked() {}

bool placefile(const std::string &from, const std::string &to) {
    return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}
