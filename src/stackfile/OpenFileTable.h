// The tables of files and processes that scripts have opened, searched by name.
#pragma once
#include <sys/types.h>

#include <cstdint>

#include "stackfile/FileStream.h"

// An entry of the open-file or open-process table. In the read-and-write mode of a file both
// streams are the same stream.
struct OpenFileEntry {
  char* name = nullptr;               // owned
  uint32_t mode = 0;                  // the open mode (kOpenMode... codes)
  FileStream* readStream = nullptr;   // read and seek use it
  FileStream* writeStream = nullptr;  // write uses it
  pid_t processHandle = 0;            // a process's id while it runs, 0 once it ended
  uint8_t textMode = 1;               // 1: line ends are converted on reading
};

extern OpenFileEntry* gOpenFiles;
extern uint16_t gOpenFileCount;
extern OpenFileEntry* gOpenProcesses;
extern uint16_t gOpenProcessCount;

// Searches from the last entry to the first; an entry matches when its name is the given
// pointer or the texts are equal byte for byte.
bool findNamedEntry(const OpenFileEntry* entries, uint16_t count, const char* name, uint16_t& index);
bool findOpenFile(const char* name, uint16_t& index);
// Appends an entry to a table, taking over its name and streams. False when the table is full
// or cannot grow (the caller still owns what it passed).
bool appendOpenFile(const OpenFileEntry& entry);
bool appendOpenProcess(const OpenFileEntry& entry);
// Closes the entry's read stream, or else its write stream (its buffered data written out, what
// was written kept whatever the position), frees the name and removes the entry. False when
// the name is not open.
bool closeOpenFile(const char* name);
// Closes both streams of the process at the index; the entry stays until it is pruned.
void closeProcessStreams(uint16_t index);
// Closes the streams of the process at the index, frees its name and removes the entry; the
// process itself runs on.
void removeOpenProcess(uint16_t index);
// Notes the processes that ended (reaping them), then removes the entries of ended processes
// whose output holds nothing more to read, closing their streams and freeing their names.
void pruneExitedProcesses();
// Marks the entries of a process that ended (the window-system layer's child watch tells).
void noteProcessEnded(pid_t process);
// Prunes, then searches the open-process table.
bool findOpenProcess(const char* name, uint16_t& index);
// Closes every open file and process stream and empties both tables (shutdown).
void closeAllOpenFiles();
