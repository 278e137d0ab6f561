// Real ROMs from the Windows kit under Wine: Debian's cross compiler behind
// it, and the ROM that the Linux build makes of the same example to compare.
#pragma once

#include <string>

// Puts the test stand-ins for arm-none-eabi-gcc.exe and arm-none-eabi-objcopy.exe,
// which start Debian's tools, in the folder, with the sh.exe they run them by.
void placedebiancross(const std::string &folder);

// The example's main.gba as the Linux Quillfen builds it ("" when it fails).
std::string linuxexamplerom();

// The main.gba that the Linux Quillfen builds of this main.c ("" when it fails).
std::string linuxrom(const std::string &source);

// The main.gba that the Linux Quillfen builds in this project folder ("" when
// it fails).
std::string linuxromin(const std::string &folder);

// The Windows name (C:\...) of a path below the Linux folder `drivec` that a
// Wine prefix has as its drive C.
std::string windowspath(const std::string &drivec, const std::string &path);
