// The programs that a program of ours starts on POSIX (the command
// interpreter's stand-in and drive C's tools): each runs in a process group
// of its own, and none outlives the program that started it. A signal that
// ends this program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ends every program it
// started and whatever those started, waits for them all, runs the cleanup
// given to atending, and then ends this program by the same signal.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A program to start.
struct programstart {
    std::string path;               // the program's file, which is also its argv[0]
    std::vector<std::string> args;  // the arguments after argv[0]
    int input = -1;                 // its standard input; -1 keeps this program's
    std::string output;             // a file for its standard output; empty keeps this program's
    bool errorstoo = false;         // standard error into the output file as well
    bool newfile = false;   // the output file made anew, private, no link followed; else opened
    bool terminal = false;  // given the terminal while it runs, when this program has it
};

// Starts the program in a new process group; its process id, or -1 with the
// reason (an errno value) in `error`.
pid_t startprogram(const programstart &start, int &error);

// Waits for a started program to end and ends what it left running; its
// exit status, 128 + the signal's number when a signal ended it, or -1
// when it is not this program's to wait for. A
// program that had the terminal and was ended from it (Ctrl+C, Ctrl+\) ends
// this program too, as the terminal's signal would have; one stopped from
// it (Ctrl+Z) stops this program, and goes on when this program does.
int waitprogram(pid_t program);

// Ends every started program not waited for yet, with everything they
// started, by `signal` (and SIGKILL for what still runs 5 s later), and
// waits for them all. Safe in a signal handler.
void endprograms(int signal);

// The cleanup to run when a signal ends this program, after every program
// it started has ended; it must be safe in a signal handler. Null for none.
// From this call on (or the first start), the signals are handled.
void atending(void (*cleanup)());
