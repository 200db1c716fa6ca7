// Open-file and open-process tables.
#include "stackfile/OpenFileTable.h"

#include <sys/wait.h>

#include <cstring>

#include "shell/Allocator.h"

OpenFileEntry* gOpenFiles = nullptr;
uint16_t gOpenFileCount = 0;
OpenFileEntry* gOpenProcesses = nullptr;
uint16_t gOpenProcessCount = 0;

namespace {
void removeEntry(OpenFileEntry* entries, uint16_t& count, uint16_t index) {
  freeMemory(entries[index].name);
  for (uint16_t i = index; i + 1 < count; ++i) entries[i] = entries[i + 1];
  --count;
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

bool closeOpenFile(const char* name) {
  uint16_t index;
  if (!findOpenFile(name, index)) return false;
  OpenFileEntry& entry = gOpenFiles[index];
  if (entry.primary) {
    delete entry.primary;
  } else if (entry.secondary) {
    entry.secondary->flushOut();
    delete entry.secondary;
  }
  removeEntry(gOpenFiles, gOpenFileCount, index);
  return true;
}

void pruneExitedProcesses() {
  for (uint16_t i = 0; i < gOpenProcessCount; ++i) {
    OpenFileEntry& entry = gOpenProcesses[i];
    if (entry.processHandle > 0 && waitpid(entry.processHandle, nullptr, WNOHANG) == entry.processHandle)
      entry.processHandle = 0;
  }
  for (uint16_t i = gOpenProcessCount; i-- > 0;) {
    OpenFileEntry& entry = gOpenProcesses[i];
    if (entry.processHandle != 0 || (entry.primary && !entry.primary->atEnd())) continue;
    delete entry.primary;
    delete entry.secondary;
    removeEntry(gOpenProcesses, gOpenProcessCount, i);
  }
}

bool findOpenProcess(const char* name, uint16_t& index) {
  pruneExitedProcesses();
  return findNamedEntry(gOpenProcesses, gOpenProcessCount, name, index);
}
