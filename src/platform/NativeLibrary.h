// The operating system's loadable modules: loading a shared object, finding its entry points,
// unloading it, and the path form modules are known by.
#pragma once
#include "values/StringRef.h"

// Loads the shared object at the path (dlopen with RTLD_NOW | RTLD_LOCAL): its handle, or null
// when it does not load (a missing file, a missing symbol it needs, not a shared object).
void* loadNativeLibrary(const char* path);
// The address of the exported symbol, or null when the module has none of that name.
void* findNativeEntry(void* handle, const char* name);
// Drops one load of the module; null does nothing.
void unloadNativeLibrary(void* handle);
// The path a module is known by: the absolute path without links when the file exists, else a
// copy of the text as given (the loader then searches its own paths). A new text (freeMemory),
// null when memory ran out.
char* nativeLibraryPath(StringRef path);
