// Starting a tool of the ARM cross toolchain for a program of drive C's
// devkitadv folder: one interface, one file per host behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the devkitadv tree this program belongs to (<devkitadv>/bin/x
// gives <devkitadv>).
std::string devkitfolder();

// The separator of this host's folder names: '/' or '\\'.
char folderseparator();

// The program's arguments after its name. On Windows they come from the wide
// command line as UTF-8, so that a path in any script comes through whole.
std::vector<std::string> programarguments(int argc, char **argv);

// Runs the cross tool `tool` ("arm-none-eabi-gcc") with these arguments and
// this program's standard streams and folder, and gives the status to exit
// with: the tool's own, or non-zero after a message on standard error when
// the tool is nowhere to be found or cannot be started. It waits for the
// tool to end; the tool has this program's terminal meanwhile.
int runcross(const char *tool, const std::vector<std::string> &args);

// Runs the cross tool as runcross does, and gives its status.
int runcrossandwait(const char *tool, const std::vector<std::string> &args);

// A cross tool started and not yet waited for. `started` is false when it
// could not start; `status` then holds the status to exit with (127 not
// found, 126 not startable), after a message where its output goes.
struct crossjob {
    std::intptr_t process = 0;
    std::intptr_t input = -1;  // the pipe to its standard input, for feedcross
    bool started = false;
    int status = 0;
};

// Starts the cross tool with these arguments and this program's standard
// input and folder; its standard output and error go to the file `output`
// (made anew), or nowhere when it is empty. It ends when this program is
// ended by a signal or its console closes.
crossjob startcross(const char *tool, const std::vector<std::string> &args,
                    const std::string &output);

// Starts the tool as startcross does, with this program's standard output
// and error (and its terminal or console) as its own.
crossjob startowncross(const char *tool, const std::vector<std::string> &args);

// Starts the tool as startcross does, with its standard input a pipe that
// feedcross fills: the tool starts up while its input is still being made.
crossjob startfedcross(const char *tool, const std::vector<std::string> &args,
                       const std::string &output);

// Writes the text to the tool's standard input and closes it; false when
// the tool did not take it all (it has ended).
bool feedcross(crossjob &job, const std::string &text);

// Closes the input of a tool that is no longer wanted (with nothing to read
// it ends at once) and waits for it.
void stopcross(crossjob &job);

// Waits for the tool; its status, as runcross gives it.
int waitcross(crossjob &job);

// Ends every tool that startcross started and nobody waited for yet, with
// whatever it started (on POSIX by signal `how`), and waits for them. Safe
// in a signal handler.
void endcross(int how);

// When this program is ended from outside (on POSIX by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT; on Windows by its console closing, a log-off or a
// shutdown), every tool ends with whatever it started, then `cleanup` runs,
// then this program ends. On POSIX the cleanup must be safe in a signal
// handler. Null for none.
void atcrossending(void (*cleanup)());

// Writes what a tool said to standard error byte for byte: its line ends
// are its own, on Windows too.
void passon(const std::string &said);
