/*
 * Logs each call as one text in a shared list instead of acting on it, and lets a test choose what
 * a command returns.
 */
#include "recording.h"

#include <cstdio>

#include "console.h"
#include "delay.h"
#include "shell.h"

std::vector<std::string> recorded;
std::map<std::string, int> statuses;

int runcommand(const char *text) {
    recorded.push_back(std::string("run:") + text);
    // Looks up with find because operator[] would add an entry for each unlisted command.
    auto it = statuses.find(text);
    return it == statuses.end() ? 0 : it->second;
}

void setcolor(unsigned short color) {
    char hex[8];
    // Two digits at least, so 9 is recorded as "09".
    std::snprintf(hex, sizeof hex, "%02X", color);
    recorded.push_back(std::string("color:") + hex);
}

void settitle(const char *title) { recorded.push_back(std::string("title:") + title); }

void messageline(const char *text) { recorded.push_back(std::string("line:") + text); }

void blankline() { recorded.push_back("blank"); }

void waitms(unsigned int ms) { recorded.push_back("wait:" + std::to_string(ms)); }
