// The list of loaded code libraries, newest first.
#include "script/CodeLibrary.h"

#include <cstring>
#include <new>

#include <xk/externals.h>
#include "platform/NativeLibrary.h"
#include "script/ErrorCodes.h"
#include "shell/Allocator.h"

namespace {

// Keeps the loaded native libraries in one linked list, keyed by native path. Loading resolves
// both entry points and runs the start one before linking the entry; unloading runs the end one
// before unlinking it. Each entry holds its path string, which must be freed separately from the
// struct.
struct CodeLibrary {
  CodeLibrary* next = nullptr;
  uint32_t inUseCount = 0;
  char* nativePath = nullptr;
  void* module = nullptr;
  XkLibraryStartFunction start = nullptr;
  XkLibraryEndFunction end = nullptr;
};

CodeLibrary* gCodeLibraries = nullptr;

// Returns the link that points at the match, or the final null link. Unloading can then unlink an
// entry, the head included, without knowing its predecessor.
CodeLibrary** findLibrary(const char* nativePath) {
  CodeLibrary** link = &gCodeLibraries;
  while (*link && std::strcmp((*link)->nativePath, nativePath) != 0) link = &(*link)->next;
  return link;
}

}  // namespace

uint32_t loadCodeLibrary(StringRef path) {
  char* nativePath = nativeLibraryPath(path);
  if (!nativePath) return kRuntimeOutOfMemory;
  if (*findLibrary(nativePath)) {
    freeMemory(nativePath);
    return 0;
  }
  void* module = loadNativeLibrary(nativePath);
  if (!module) {
    freeMemory(nativePath);
    return kRuntimeLibraryLoad;
  }
  auto start = reinterpret_cast<XkLibraryStartFunction>(findNativeEntry(module, XK_LIBRARY_START_NAME));
  auto end = reinterpret_cast<XkLibraryEndFunction>(findNativeEntry(module, XK_LIBRARY_END_NAME));
  // A null library means a missing entry point or no memory; the return below tells the two apart.
  CodeLibrary* library = start && end ? new (std::nothrow) CodeLibrary() : nullptr;
  if (!library) {
    unloadNativeLibrary(module);
    freeMemory(nativePath);
    return start && end ? kRuntimeOutOfMemory : kRuntimeLibraryEntryMissing;
  }
  library->nativePath = nativePath;
  library->module = module;
  library->start = start;
  library->end = end;
  // The entry is not linked yet, so a failed start needs no unlinking.
  if (!start()) {
    delete library;
    unloadNativeLibrary(module);
    freeMemory(nativePath);
    return kRuntimeLibraryStartFailed;
  }
  library->next = gCodeLibraries;
  gCodeLibraries = library;
  return 0;
}

uint32_t unloadCodeLibrary(StringRef path) {
  char* nativePath = nativeLibraryPath(path);
  if (!nativePath) return kRuntimeOutOfMemory;
  CodeLibrary** link = findLibrary(nativePath);
  // Only the lookup copy is freed; link points into the list and stays valid.
  freeMemory(nativePath);
  CodeLibrary* library = *link;
  if (!library) return 0;
  if (library->inUseCount) return kRuntimeLibraryInUse;
  // Runs while the entry is still linked, so a false answer leaves the library listed and loaded.
  if (!library->end()) return kRuntimeLibraryEndFailed;
  *link = library->next;
  unloadNativeLibrary(library->module);
  freeMemory(library->nativePath);
  delete library;
  return 0;
}

bool isCodeLibraryLoaded(StringRef path) {
  char* nativePath = nativeLibraryPath(path);
  if (!nativePath) return false;
  const bool loaded = *findLibrary(nativePath) != nullptr;
  freeMemory(nativePath);
  return loaded;
}
