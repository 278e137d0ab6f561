// The pure parts of the POSIX command interpreter and console stand-ins:
// nothing here touches the file system, the terminal or the process.
#pragma once

#include <string>
#include <vector>

// A command text split as cmd.exe and a Windows program split it.
struct splitcommand {
    std::vector<std::string> words;  // the first names the command
    bool tonul = false;              // ">nul" was given
    std::string error;               // set when the text cannot be run
};

// Splits at blanks and tabs, double quotes grouping, backslashes before a
// quote as in Windows command lines; ">TARGET" outside quotes redirects
// standard output, and only the null device is a known target.
splitcommand splittext(const std::string &text);

// How a program word names its program.
enum namekind {
    barename,      // "gcc": looked up, never in the current folder
    driveroot,     // "C:\x", "\x": below the root of drive C
    otherdrive,    // "D:\x": a drive that does not exist here
    relativename,  // "sub\x": relative to the current folder
};

namekind classifyname(const std::string &word);

// Maps a driveroot word below the given drive root folder. ".." never climbs
// above the root; "\" and "/" both separate.
std::string mapdrivepath(const std::string &root, const std::string &word);

// Maps a relativename word: separators become "/".
std::string maprelativepath(const std::string &word);

// Matches a file name against a pattern of "*" and "?", ASCII letter case
// ignored.
bool namematches(const std::string &pattern, const std::string &name);

// The SGR sequence that shows a Windows console attribute.
std::string sgrsequence(unsigned short attr);

// The character set that a locale name such as "de_DE.UTF-8@euro" names
// ("UTF-8"), or "" for a name without one ("C", "POSIX").
std::string localecodeset(const std::string &name);

// The face that the byte 0x02 of a message line stands for (U+263B, as the
// Windows console draws it), in a terminal's character set: the set's own
// bytes for it where it has the character (UTF-8, GB18030), else the plain
// stand-in ":)". Never a byte that a terminal reads as a control code.
std::string terminalface(const std::string &codeset);

// A name (a file's, a folder's, a command's) for a message on a terminal of
// that character set: every byte that the terminal would read as a control
// code becomes '?' (C0 and DEL; the C1 controls, U+0080 to U+009F in UTF-8,
// the bytes 0x80 to 0x9F in ISO 8859), and so does a byte that is no
// character of the set (not UTF-8 in UTF-8, above 0x7F in ASCII).
std::string terminalname(const std::string &name, const std::string &codeset);

// A message line as a terminal shows it: each byte 0x02 becomes the face.
std::string terminaltext(const std::string &text, const std::string &face);

// ASCII lower case, for command names.
std::string lowercase(std::string text);
