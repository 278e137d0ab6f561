// Runs one command text through the command interpreter.
#pragma once

// Flushes standard output, hands the text whole to the command interpreter,
// waits until it has ended and returns its exit status.
int runcommand(const char *text);
