// UTF-8 and the wide text of the Windows API (used by the Windows files only).
#pragma once

#include <string>

std::wstring widen(const std::string &text);
std::string narrow(const std::wstring &wide);

// The system's text for an error code, without the closing period.
std::string errortext(unsigned long error);
