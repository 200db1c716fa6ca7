// A native library that adds commands and functions to scripts through its entry table.
#pragma once
#include <cstdint>

#include <xk/externals.h>

#include "objects/MessageState.h"  // SendStatus
#include "values/StringRef.h"

class BaseObject;
class Parameter;
class ScriptValue;

// A loaded externals library: the module's entry table, an index of it sorted by name, and the
// name the stack gave it. The module stays loaded when the library is deleted (its code may
// still be on the call stack of a script that deleted the stack).
class ExternalsLibrary {
 public:
  // Loads the module at the path, calls its externals entry point and indexes its table. Null
  // when the module does not load, has no externals entry point, gives no table, or memory
  // runs out; a module loaded here is unloaded again then.
  static ExternalsLibrary* load(StringRef path);
  ~ExternalsLibrary();
  ExternalsLibrary(const ExternalsLibrary&) = delete;
  ExternalsLibrary& operator=(const ExternalsLibrary&) = delete;

  // Offers a message to the table: kind 2 (a function) looks for an 'F' entry, any other kind
  // for a 'C' entry, the name compared without regard to ASCII case. Not found: kSendNotHandled.
  // Otherwise the arguments' texts go to the entry's function; its result text becomes the
  // result variable (none: the result is emptied). kSendError after a failed argument (it
  // recorded its error) or when the entry set its error flag (kRuntimeExternalFailed with the
  // result text as source); kSendPassed when it set its pass flag; else kSendHandled.
  SendStatus call(BaseObject* object, int kind, StringRef name, Parameter* parameters);
  // Appends the names of the entries of the kind, in table order, one per line; the first name
  // gets a line feed before it unless `first` is set (and then `first` is cleared).
  void listNames(int kind, ScriptValue& out, bool& first) const;
  // The path the library was loaded by, as given.
  const char* getName() const { return name; }

 private:
  ExternalsLibrary() = default;

  void* module = nullptr;
  const XkExternalEntry* table = nullptr;
  const char* description = nullptr;
  XkFreeFunction moduleFree = nullptr;
  const XkExternalEntry** index = nullptr;  // sorted by name
  uint32_t entryCount = 0;
  char* name = nullptr;
};
