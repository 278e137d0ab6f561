/*
 * Converts text between UTF-8 and UTF-16 with two calls each way, one to measure and one to fill a
 * string of that size. errortext fetches a system message as UTF-16 and passes it through narrow.
 */
#include <windows.h>

#include "widetext.h"

std::wstring widen(const std::string &text) {
    // The API treats a length of zero as an error, so empty text never reaches it.
    if (text.empty()) {
        return std::wstring();
    }
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

std::string narrow(const std::wstring &wide) {
    if (wide.empty()) {
        return std::string();
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], size,
                        nullptr, nullptr);
    return text;
}

std::string errortext(unsigned long error) {
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system writes a buffer's address into text, hence the cast.
    DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // Copied before LocalFree releases the buffer; without a message, code 5 gives "error 5".
    std::wstring message = size > 0 ? std::wstring(text, size) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return narrow(message);
}
