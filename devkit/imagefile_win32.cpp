// The cartridge image on Windows: one file handle, reads and writes at
// explicit offsets. Other programs may keep the file open meanwhile, as on
// POSIX.
#include <windows.h>

#include "imagefile.h"
#include "widetext.h"

namespace {

HANDLE file = INVALID_HANDLE_VALUE;
DWORD lasterror = 0;

bool failed() {
    lasterror = GetLastError();
    return false;
}

// The words of the C runtime for the errors a user meets most, so that the
// messages read as they do on other systems; the system's text for the rest.
std::string describe(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "No such file or directory";
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "No space left on device";
        default:
            return errortext(error);
    }
}

OVERLAPPED at(long long offset) {
    OVERLAPPED position = {};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

}  // namespace

bool openimage(const std::string &name, long long &size, std::string &why) {
    std::wstring path = widen(name);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = "is not a regular file";
        return false;
    }
    file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = "cannot be opened for reading and writing: " + describe(GetLastError());
        return false;
    }
    // A device such as NUL or COM1 opens too: only a file on a disk will do.
    LARGE_INTEGER length;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        why = "is not a regular file";
        return false;
    }
    size = length.QuadPart;
    return true;
}

bool readimage(unsigned char *data, std::size_t size, long long offset) {
    while (size > 0) {
        OVERLAPPED position = at(offset);
        DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!ReadFile(file, data, chunk, &done, &position)) {
            return failed();
        }
        if (done == 0) {
            lasterror = ERROR_HANDLE_EOF;
            return false;
        }
        data += done;
        size -= done;
        offset += done;
    }
    return true;
}

bool writeimage(const unsigned char *data, std::size_t size, long long offset) {
    while (size > 0) {
        OVERLAPPED position = at(offset);
        DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(file, data, chunk, &done, &position)) {
            return failed();
        }
        if (done == 0) {
            lasterror = ERROR_DISK_FULL;
            return false;
        }
        data += done;
        size -= done;
        offset += done;
    }
    return true;
}

bool resizeimage(long long size) {
    LARGE_INTEGER position;
    position.QuadPart = size;
    return (SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && SetEndOfFile(file)) ||
           failed();
}

bool closeimage() {
    BOOL closed = CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return closed || failed();
}

std::string imageerror() { return describe(lasterror); }
