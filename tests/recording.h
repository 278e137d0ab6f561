// Recording stand-ins for the run command, the console and the wait, so the
// build run can be checked call by call.
#pragma once

#include <map>
#include <string>
#include <vector>

// Every call in order: "run:TEXT", "title:TEXT", "color:XX", "line:TEXT",
// "blank", "wait:MS".
extern std::vector<std::string> recorded;

// Exit status by command text; commands not listed return 0.
extern std::map<std::string, int> statuses;
