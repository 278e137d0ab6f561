/*
 * Turns a stream of terminal bytes into a grid of cells and reads that grid back as text for
 * comparison. feedscreen splits the bytes into escape sequences, control bytes and UTF-8
 * characters; control carries out the bracket sequences, and put writes a character at the cursor
 * in the current attribute. Input may be cut at an awkward place, so an unfinished tail waits in
 * pending and goes in front of the next call's bytes. The grid must be sized by makescreen first,
 * because the writing code indexes it without allocating cells.
 */
#include "screen.h"

#include <cstdio>
#include <cstdlib>

namespace {

// ANSI colour order (red 1, green 2, blue 4) to Windows (blue 1, green 2, red 4).
unsigned short windowscolour(int ansi) {
    // Swaps bits 0 and 2 and keeps bit 1: red 1 becomes 4, yellow 3 becomes 6, blue 4 becomes 1.
    return static_cast<unsigned short>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2));
}

// Blanks cells from `from` up to but not including `to`. An end past the row is cut off, so
// callers can pass a column plus a count unchecked; `from` must not be negative. The cells take
// the given attribute, so an erase paints the current background.
void blankrow(std::vector<screencell> &row, int from, int to, unsigned short attr) {
    for (int c = from; c < to && c < static_cast<int>(row.size()); ++c) {
        row[c].glyph = " ";
        row[c].attr = attr;
    }
}

// Goes down a row and keeps the column, since only '\r' returns to the left edge. At the bottom
// the top row is dropped and a default-coloured one appended, so the grid keeps its height.
void newline(screen &s) {
    if (++s.row >= s.rows) {
        s.grid.erase(s.grid.begin());
        s.grid.push_back(std::vector<screencell>(s.cols));
        s.row = s.rows - 1;
    }
}

// Starts from the current attribute, so a colour that no parameter touches survives. From 0x07,
// "31;44" gives foreground 4 and background 1, packed as 0x14.
void applysgr(screen &s, const std::vector<int> &params) {
    unsigned short fg = s.attr & 0x0F;
    unsigned short bg = (s.attr >> 4) & 0x0F;
    for (int p : params) {
        if (p == 0) {
            fg = 7;
            bg = 0;
        } else if (p >= 30 && p <= 37) {
            fg = windowscolour(p - 30);
        } else if (p >= 90 && p <= 97) {
            // Bit 3 is the Windows intensity bit: 91 gives 4 | 8 = 0x0C.
            fg = windowscolour(p - 90) | 8;
        } else if (p == 39) {
            fg = 7;
        } else if (p >= 40 && p <= 47) {
            bg = windowscolour(p - 40);
        } else if (p >= 100 && p <= 107) {
            bg = windowscolour(p - 100) | 8;
        } else if (p == 49) {
            bg = 0;
        }
    }
    s.attr = static_cast<unsigned short>(fg | (bg << 4));
}

void control(screen &s, char final, const std::string &body) {
    std::vector<int> params;
    std::string number;
    bool privatemode = !body.empty() && body[0] == '?';
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            number.push_back(c);
        } else if (c == ';') {
            params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            number.clear();
        }
    }
    // The last number has no ';' after it and is closed here. This also means params is never
    // empty: an empty body gives {0}, and ";5" gives {0, 5}.
    params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
    // Private sequences such as "?25l", which hides the cursor, change nothing here and must not
    // reach the switch as ordinary ones.
    if (privatemode) {
        return;
    }
    int first = params[0];
    // Moves treat a missing or zero count as 1, while K and J read `first` itself, because 0 is a
    // mode of its own there.
    int count = first > 0 ? first : 1;
    std::vector<screencell> &line = s.grid[s.row];
    switch (final) {
        case 'H':
        case 'f':
            // Positions count from 1 in the sequence and from 0 here: "5;10H" gives row 4, column
            // 9, and a bare "H" the top left corner.
            s.row = (first > 0 ? first : 1) - 1;
            s.col = (params.size() > 1 && params[1] > 0 ? params[1] : 1) - 1;
            break;
        case 'A':
            s.row -= count;
            break;
        case 'B':
            s.row += count;
            break;
        case 'C':
            s.col += count;
            break;
        case 'D':
            s.col -= count;
            break;
        case 'G':
            s.col = count - 1;
            break;
        case 'K':
            if (first == 0) {
                blankrow(line, s.col, s.cols, s.attr);
            } else if (first == 1) {
                blankrow(line, 0, s.col + 1, s.attr);
            } else {
                blankrow(line, 0, s.cols, s.attr);
            }
            break;
        case 'X':
            blankrow(line, s.col, s.col + count, s.attr);
            break;
        case 'J':
            if (first == 2 || first == 3) {
                for (auto &r : s.grid) {
                    blankrow(r, 0, s.cols, s.attr);
                }
            } else if (first == 0) {
                blankrow(line, s.col, s.cols, s.attr);
                for (int r = s.row + 1; r < s.rows; ++r) {
                    blankrow(s.grid[r], 0, s.cols, s.attr);
                }
            }
            break;
        case 'm':
            applysgr(s, params);
            break;
        default:
            break;
    }
    // Moves above may overshoot, so the cursor is brought back into the grid. The column may equal
    // cols, which means that the row is full and the next character wraps.
    s.row = s.row < 0 ? 0 : (s.row >= s.rows ? s.rows - 1 : s.row);
    s.col = s.col < 0 ? 0 : (s.col > s.cols ? s.cols : s.col);
}

void put(screen &s, const std::string &glyph) {
    // Wrapping waits for the next character. A row filled exactly and followed by "\r\n" therefore
    // goes down one row, not two.
    if (s.col >= s.cols) {
        s.col = 0;
        newline(s);
    }
    s.grid[s.row][s.col].glyph = glyph;
    s.grid[s.row][s.col].attr = s.attr;
    ++s.col;
}

}  // namespace

screen makescreen(int rows, int cols) {
    screen s;
    s.rows = rows;
    s.cols = cols;
    s.grid.assign(rows, std::vector<screencell>(cols));
    return s;
}

void feedscreen(screen &s, const std::string &bytes) {
    std::string text = s.pending + bytes;
    s.pending.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1b) {
            if (i + 1 >= text.size()) {
                s.pending = text.substr(i);
                return;
            }
            char kind = text[i + 1];
            if (kind == '[') {
                std::size_t end = i + 2;
                // Parameter bytes lie below 0x40, so the first byte from 0x40 to 0x7e ends the
                // sequence: in "\x1b[31m" the body is "31" and the final byte 'm'.
                while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) {
                    ++end;
                }
                if (end >= text.size()) {
                    s.pending = text.substr(i);
                    return;
                }
                control(s, text[end], text.substr(i + 2, end - i - 2));
                i = end + 1;
            } else if (kind == ']') {
                // A title sequence ends with BEL or with ESC and a backslash. An ESC that is the
                // last byte so far has to wait for its partner.
                std::size_t end = text.find_first_of("\a\x1b", i + 2);
                if (end == std::string::npos || (text[end] == '\x1b' && end + 1 >= text.size())) {
                    s.pending = text.substr(i);
                    return;
                }
                std::string body = text.substr(i + 2, end - i - 2);
                if (body.compare(0, 2, "0;") == 0 || body.compare(0, 2, "2;") == 0) {
                    s.title = body.substr(2);
                }
                i = end + (text[end] == '\a' ? 1 : 2);
            } else {
                i += 2;
            }
            continue;
        }
        if (c == '\r') {
            s.col = 0;
        } else if (c == '\n') {
            newline(s);
        } else if (c == '\b') {
            s.col = s.col > 0 ? s.col - 1 : 0;
        } else if (c == '\t') {
            // Goes to the next multiple of 8 without erasing: column 7 goes to 8, and 8 to 16.
            s.col = (s.col / 8 + 1) * 8;
        } else if (c == '\a' || c == 0) {
            // no mark on the screen
        } else if (c < 0x20) {
            // Another control byte, such as the 0x02 of a success line, goes
            // through to the terminal raw: kept as it came.
            put(s, std::string(1, static_cast<char>(c)));
        } else {
            // The lead byte tells how many bytes form the character, which takes one cell whatever
            // its length.
            std::size_t length = 1;
            if (c >= 0xF0) {
                length = 4;
            } else if (c >= 0xE0) {
                length = 3;
            } else if (c >= 0xC0) {
                length = 2;
            }
            if (i + length > text.size()) {
                s.pending = text.substr(i);
                return;
            }
            put(s, text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
}

std::string showrow(const screen &s, int row) {
    const std::vector<screencell> &line = s.grid[row];
    int end = s.cols;
    while (end > 0 && line[end - 1].glyph == " ") {
        --end;
    }
    std::string shown;
    // No attribute equals -1, so the first visible character gets a tag even in the default
    // colour: "{07}ab".
    int current = -1;
    for (int c = 0; c < end; ++c) {
        if (line[c].glyph != " " && line[c].attr != current) {
            current = line[c].attr;
            char tag[8];
            std::snprintf(tag, sizeof tag, "{%02X}", current);
            shown += tag;
        }
        shown += line[c].glyph;
    }
    return shown;
}

std::vector<std::string> showscreen(const screen &s) {
    std::vector<std::string> rows;
    for (int r = 0; r < s.rows; ++r) {
        rows.push_back(showrow(s, r));
    }
    // Only empty rows at the end go; those in between stay, so an index in the result is still the
    // screen row.
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    return rows;
}

std::string beforecursor(const screen &s) {
    std::string text;
    for (int c = 0; c < s.col && c < s.cols; ++c) {
        text += s.grid[s.row][c].glyph;
    }
    return text;
}
