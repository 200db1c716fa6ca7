// Native code libraries with a start and an end entry point, loaded and unloaded by path.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

// Loads the library at the path and runs its start entry point. 0 ok (also when a library of
// the same native path is already loaded: it is not loaded again); else the error code for the
// caller to record: kRuntimeLibraryLoad (the module did not load), kRuntimeLibraryEntryMissing
// (the start or the end entry point is missing), kRuntimeLibraryStartFailed (the start entry
// point answered false; the module is unloaded again), kRuntimeOutOfMemory.
uint32_t loadCodeLibrary(StringRef path);
// Runs the end entry point of the loaded library of that path and unloads it. 0 ok (also when
// no such library is loaded); kRuntimeLibraryInUse while its in-use count is not 0;
// kRuntimeLibraryEndFailed when the end entry point answered false (the library stays).
uint32_t unloadCodeLibrary(StringRef path);
// Whether a library of that path is loaded (for tests and listings).
bool isCodeLibraryLoaded(StringRef path);
