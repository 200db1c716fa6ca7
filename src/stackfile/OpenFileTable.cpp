// Open-file and open-process tables.
#include "stackfile/OpenFileTable.h"

#include <sys/wait.h>

#include <cstring>
#include <new>

#include "shell/Allocator.h"

// Keeps two arrays of entries, one for files and one for processes, that share the same helpers
// for growing, searching and removing. Files leave their table when closed by name. A process
// entry can outlive both its streams and its process: it goes when removed by index, or when a
// prune finds the process ended and no output pending. Growing and removing move entries, so an
// index or reference holds only until the next such change.
OpenFileEntry* gOpenFiles = nullptr;
uint16_t gOpenFileCount = 0;
OpenFileEntry* gOpenProcesses = nullptr;
uint16_t gOpenProcessCount = 0;

namespace {

// A stream used for both reading and writing is deleted once. The pointers are cleared so that a
// process entry closed early can pass through here again when it is pruned.
void closeStreams(OpenFileEntry& entry) {
  if (entry.writeStream && entry.writeStream != entry.readStream) delete entry.writeStream;
  delete entry.readStream;
  entry.readStream = entry.writeStream = nullptr;
}

// Needs index < count and streams already closed, since the shift overwrites their pointers. The
// order stays, so searches still meet the newest entry first.
void removeEntry(OpenFileEntry* entries, uint16_t& count, uint16_t index) {
  freeMemory(entries[index].name);
  for (uint16_t i = index; i + 1 < count; ++i) entries[i] = entries[i + 1];
  --count;
}

// The tables grow one entry at a time; a 16-bit count bounds them.
bool append(OpenFileEntry*& entries, uint16_t& count, const OpenFileEntry& entry) {
  if (count == UINT16_MAX) return false;
  OpenFileEntry* grown = new (std::nothrow) OpenFileEntry[count + 1];
  if (!grown) return false;
  for (uint16_t i = 0; i < count; ++i) grown[i] = entries[i];
  grown[count] = entry;
  // Frees only the old array: the names and streams now belong to the copies.
  delete[] entries;
  entries = grown;
  ++count;
  return true;
}

}  // namespace

bool findNamedEntry(const OpenFileEntry* entries, uint16_t count, const char* name, uint16_t& index) {
  if (!name) return false;
  for (uint16_t i = count; i-- > 0;) {
    const char* entryName = entries[i].name;
    if (entryName == name || (entryName && std::strcmp(entryName, name) == 0)) {
      index = i;
      return true;
    }
  }
  return false;
}

bool findOpenFile(const char* name, uint16_t& index) {
  return findNamedEntry(gOpenFiles, gOpenFileCount, name, index);
}

bool appendOpenFile(const OpenFileEntry& entry) { return append(gOpenFiles, gOpenFileCount, entry); }

bool appendOpenProcess(const OpenFileEntry& entry) {
  return append(gOpenProcesses, gOpenProcessCount, entry);
}

bool closeOpenFile(const char* name) {
  uint16_t index;
  if (!findOpenFile(name, index)) return false;
  OpenFileEntry& entry = gOpenFiles[index];
  // Closing writes out what is buffered and never truncates: positioned writes keep the bytes
  // after them.
  if (entry.writeStream) (void)entry.writeStream->flushOut();
  closeStreams(entry);
  // The name passed in may be the entry's own, as in closeAllOpenFiles, so it must not be used
  // after this.
  removeEntry(gOpenFiles, gOpenFileCount, index);
  return true;
}

void closeProcessStreams(uint16_t index) {
  if (index < gOpenProcessCount) closeStreams(gOpenProcesses[index]);
}

void removeOpenProcess(uint16_t index) {
  if (index >= gOpenProcessCount) return;
  closeStreams(gOpenProcesses[index]);
  removeEntry(gOpenProcesses, gOpenProcessCount, index);
}

void noteProcessEnded(pid_t process) {
  // 0 marks an ended process, so it must not be matched as an id.
  if (process <= 0) return;
  for (uint16_t i = 0; i < gOpenProcessCount; ++i)
    if (gOpenProcesses[i].processHandle == process) gOpenProcesses[i].processHandle = 0;
}

void pruneExitedProcesses() {
  // The child watch of the event wait reaps ended processes while the program waits; between
  // waits they are looked for here.
  for (uint16_t i = 0; i < gOpenProcessCount; ++i) {
    OpenFileEntry& entry = gOpenProcesses[i];
    // waitpid answers 0 while the process runs and -1 for one already reaped, so the latter is
    // cleared only by noteProcessEnded.
    if (entry.processHandle > 0 && waitpid(entry.processHandle, nullptr, WNOHANG) == entry.processHandle)
      entry.processHandle = 0;
  }
  // Going backwards, a removal shifts only entries already looked at, so none is skipped.
  for (uint16_t i = gOpenProcessCount; i-- > 0;) {
    OpenFileEntry& entry = gOpenProcesses[i];
    if (entry.processHandle != 0 || (entry.readStream && entry.readStream->hasPendingInput())) continue;
    closeStreams(entry);
    removeEntry(gOpenProcesses, gOpenProcessCount, i);
  }
}

bool findOpenProcess(const char* name, uint16_t& index) {
  // Pruning comes first because it may shift the entries and make a found index stale.
  pruneExitedProcesses();
  return findNamedEntry(gOpenProcesses, gOpenProcessCount, name, index);
}

void closeAllOpenFiles() {
  while (gOpenFileCount) (void)closeOpenFile(gOpenFiles[gOpenFileCount - 1].name);
  for (uint16_t i = 0; i < gOpenProcessCount; ++i) {
    closeStreams(gOpenProcesses[i]);
    freeMemory(gOpenProcesses[i].name);
  }
  gOpenProcessCount = 0;
  delete[] gOpenFiles;
  delete[] gOpenProcesses;
  gOpenFiles = gOpenProcesses = nullptr;
}
