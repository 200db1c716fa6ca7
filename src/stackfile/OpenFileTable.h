// The tables of files and processes that scripts have opened, searched by name.
#pragma once
#include <cstdint>

#include "stackfile/FileStream.h"

// An entry of the open-file or open-process table. The file and process commands own the
// further use of the streams.
struct OpenFileEntry {
  char* name = nullptr;             // owned
  FileStream* primary = nullptr;    // the stream read from (or written to)
  FileStream* secondary = nullptr;  // a second stream (a process's input), or null
  int processHandle = 0;            // a process's id while it runs, 0 once it ended
};

extern OpenFileEntry* gOpenFiles;
extern uint16_t gOpenFileCount;
extern OpenFileEntry* gOpenProcesses;
extern uint16_t gOpenProcessCount;

// Searches from the last entry to the first; an entry matches when its name is the given
// pointer or the texts are equal byte for byte.
bool findNamedEntry(const OpenFileEntry* entries, uint16_t count, const char* name, uint16_t& index);
bool findOpenFile(const char* name, uint16_t& index);
// Closes the entry's primary stream, or its secondary one when it has none (written out
// first), frees the name and removes the entry. False when the name is not open.
bool closeOpenFile(const char* name);
// Notes ended processes, then removes each ended process whose output is read to the end.
void pruneExitedProcesses();
bool findOpenProcess(const char* name, uint16_t& index);
