// The cartridge image that gbafix changes in place: one file at a time,
// opened for reading and writing, never replaced. One file per host.
#pragma once

#include <cstddef>
#include <string>

// Opens an existing regular file and gives its size; false with the reason
// in `why` when it cannot be opened or is no regular file.
bool openimage(const std::string &file, long long &size, std::string &why);

// Reads or writes all of `size` bytes at `offset`.
bool readimage(unsigned char *data, std::size_t size, long long offset);
bool writeimage(const unsigned char *data, std::size_t size, long long offset);

// Cuts or extends the file to `size` bytes.
bool resizeimage(long long size);

// Closes the file; false when what was written may not have reached it.
bool closeimage();

// Why the last of the calls above failed.
std::string imageerror();
