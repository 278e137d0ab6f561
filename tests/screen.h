// A model of a terminal screen fed with what a program wrote to it: cursor
// moves, erasures, colours and text, as Wine's console draws them. Tests
// compare what is shown, never the bytes that drew it.
#pragma once

#include <string>
#include <vector>

struct screencell {
    std::string glyph = " ";     // one character, UTF-8
    unsigned short attr = 0x07;  // as a Windows console attribute
};

struct screen {
    int rows = 40;
    int cols = 120;
    std::vector<std::vector<screencell>> grid;
    int row = 0;
    int col = 0;
    unsigned short attr = 0x07;
    std::string title;
    std::string pending;  // an escape sequence not yet complete
};

screen makescreen(int rows, int cols);
void feedscreen(screen &s, const std::string &bytes);

// A row as "{AA}text{BB}text": the text with trailing blanks dropped, and
// the attribute of each run of visible characters (blanks join the run they
// stand in, whatever colour they were drawn in).
std::string showrow(const screen &s, int row);

// Every row down to the last one that shows anything.
std::vector<std::string> showscreen(const screen &s);

// The text of the cursor's row up to the cursor.
std::string beforecursor(const screen &s);
