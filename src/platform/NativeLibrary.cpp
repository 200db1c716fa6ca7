// Loadable modules through the dynamic loader.
#include "platform/NativeLibrary.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "shell/Allocator.h"

// Thin wrappers over the dynamic loader that turn null arguments, and an empty path, away before
// the loader sees them.
void* loadNativeLibrary(const char* path) {
  if (!path || !path[0]) return nullptr;
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* findNativeEntry(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  return dlsym(handle, name);
}

void unloadNativeLibrary(void* handle) {
  if (handle) dlclose(handle);
}

char* nativeLibraryPath(StringRef path) {
  char* given = path.toCString();
  if (!given) return nullptr;
  char resolved[PATH_MAX];
  // When the path cannot be resolved, the given copy itself is the answer and passes to the
  // caller.
  if (!realpath(given, resolved)) return given;
  freeMemory(given);
  return duplicateCString(resolved);
}
