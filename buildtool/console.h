// Console presentation: text attributes, the window title, line output.
#pragma once

// Windows console character attributes, low nibble foreground, high nibble
// background.
const unsigned short bannercolor = 0x6E;
const unsigned short announcecolor = 0x09;
const unsigned short toolcolor = 0x0C;
const unsigned short successcolor = 0x0A;
const unsigned short reportcolor = 0x0B;
const unsigned short reportpausecolor = 0x0D;
const unsigned short closingcolor = 0x5D;

// Applies a text attribute to standard output; results are ignored.
void setcolor(unsigned short color);

// Names the console window; the result is ignored.
void settitle(const char *title);

// Writes the text, a line end and flushes standard output.
void messageline(const char *text);

// Writes a lone line feed without a flush.
void blankline();
