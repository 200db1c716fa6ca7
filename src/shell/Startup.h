// Program entry, start-up and shutdown.
#pragma once
#include <cstdint>

// The program's entry: builds the argument words (word 0 is the program path from
// /proc/self/exe; at most 255 further words) and the environment entries, starts up, runs the
// event loop and shuts down. Answers the exit code; a failed start-up answers -1 after its
// notice, without shutting down.
int runProgram(int argc, char** argv, char** environment);

// Reads the command line and the environment and creates every global object in a fixed order.
// Answers 1 on success, 0 when start-up failed (its notices are printed). The quit keyword,
// start-up mode 2 and a positive instance check end the process with exit code 0 from inside.
int initializeProgram(int count, char** words, char** environment);

// Makes the next numbered argument variable holding a copy of the word, and appends the word to
// gArgumentTexts.
void addArgumentVariable(const char* word);
// Makes the argument-count variable holding n as a number.
void addArgumentCountVariable(uint32_t n);

// Tears everything down in a fixed order; answers gExitCode.
int shutdownProgram();

// True when start-up already printed the notice for its failure.
extern bool gStartupNoticePrinted;
