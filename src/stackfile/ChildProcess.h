// Child processes that scripts start: the argument vector of a command line, starting a program
// with pipes to it, signals, and the program's own process id.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "values/StringRef.h"

class FileStream;

// Splits a command line into words as a shell would, but runs nothing: blanks separate words,
// single quotes keep everything up to the next single quote, double quotes keep everything up
// to the next double quote but a backslash before ", \ or $, and a backslash outside quotes
// keeps the next byte. False (words emptied) when a quote is not closed.
bool splitCommandLine(StringRef line, std::vector<std::string>& words);

// What a started process is connected to.
struct StartedProcess {
  pid_t process = 0;
  FileStream* output = nullptr;  // the process's standard output, read without blocking, or null
  FileStream* input = nullptr;   // the process's standard input, or null
};

// Starts the program the command line names (searched on PATH) with the words that follow as
// its arguments and, when `document` is not empty, the document as one more argument; no shell
// runs. `readable` connects its standard output to a pipe the program reads (else it shares the
// program's), `writable` its standard input (else it reads nothing). A detached process runs in
// a process group of its own. Answers false with the reason in `error` (a malformed command
// line, a program that is not there or cannot run, no pipe).
bool startProcess(StringRef commandLine, StringRef document, bool readable, bool writable, bool detached,
                  StartedProcess& started, std::string& error);

// Sends a signal to a process id; false when the system refused. Ids of 1 or less are refused
// here: 1 is the system's first process, 0 and -1 would reach a whole group or every process.
bool sendSignal(pid_t process, int signal);

// This program's process id.
pid_t currentProcessId();
