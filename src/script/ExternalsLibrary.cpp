// Externals libraries: loading a module's entry table, finding entries by name and calling them.
#include "script/ExternalsLibrary.h"

#include <algorithm>
#include <new>

#include "platform/NativeLibrary.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Connects scripts to native modules that hand over a table of named entries. Loading passes these
// callbacks to the module's init function, counts the table up to its end mark and sorts an index
// of pointers into it. A call searches that index with the same name comparison that sorted it, so
// the two must stay in step. Arguments travel as C strings owned by the engine, and the module's
// result goes into gResultVariable or, on an error, into the recorded error.
constexpr XkEngineCallbacks kEngineCallbacks = {sizeof(XkEngineCallbacks), XK_EXTERNALS_VERSION};

// Passed to the module at load, so that it can release memory through the engine's allocator.
// Results allocated by the module go back the other way, through moduleFree.
void freeEngineMemory(void* memory) { freeMemory(memory); }

bool endsTable(const XkExternalEntry& entry) { return !entry.name || !entry.name[0]; }

// An entry without a type gives 0, which equals neither 'F' nor 'C'. It is still counted and
// indexed, but it is never called or listed.
char entryLetter(const XkExternalEntry& entry) { return entry.type ? entry.type[0] : 0; }

char letterOfKind(int kind) { return kind == kFunctionHandler ? 'F' : 'C'; }

// Orders a name against an entry's name: ASCII letters folded, over the shorter length, and
// then the shorter name first.
int compareName(StringRef name, const char* entryName) {
  const StringRef other = StringRef::fromCString(entryName);
  const uint32_t shorter = std::min(name.length, other.length);
  // For "ab" against "ABC" the two shared letters compare equal, and the lengths 2 and 3 then give
  // -1.
  if (int order = compareNoCase(name.pointer, other.pointer, shorter)) return order;
  return name.length < other.length ? -1 : name.length > other.length ? 1 : 0;
}

}  // namespace

ExternalsLibrary* ExternalsLibrary::load(StringRef path) {
  char* nativePath = nativeLibraryPath(path);
  void* module = nativePath ? loadNativeLibrary(nativePath) : nullptr;
  freeMemory(nativePath);
  if (!module) return nullptr;
  auto init = reinterpret_cast<XkExternalsInitFunction>(findNativeEntry(module, XK_EXTERNALS_INIT_NAME));
  ExternalsLibrary* library = init ? new (std::nothrow) ExternalsLibrary() : nullptr;
  if (library) {
    // The init function returns nothing that is checked here; a table still null afterwards is
    // what marks failure.
    init(&kEngineCallbacks, freeEngineMemory, &library->description, &library->table, &library->moduleFree);
    library->module = module;
  }
  // A null library covers both a module without the entry point and a failed allocation. The
  // destructor does not unload the module, so the failure paths do it themselves.
  if (!library || !library->table) {
    delete library;
    unloadNativeLibrary(module);
    return nullptr;
  }
  while (!endsTable(library->table[library->entryCount])) ++library->entryCount;
  library->name = path.toCString();
  // An empty table is a successful load: no index is allocated, and lookups run over an empty
  // range.
  if (library->entryCount) {
    library->index = static_cast<const XkExternalEntry**>(
        allocateMemory(library->entryCount * static_cast<uint32_t>(sizeof(XkExternalEntry*))));
  }
  if (!library->name || (library->entryCount && !library->index)) {
    delete library;
    unloadNativeLibrary(module);
    return nullptr;
  }
  // The index points into the module's own table, so sorting moves only pointers and the table
  // keeps its order for listNames.
  for (uint32_t i = 0; i < library->entryCount; ++i) library->index[i] = &library->table[i];
  std::sort(library->index, library->index + library->entryCount,
            [](const XkExternalEntry* a, const XkExternalEntry* b) {
              return compareName(StringRef::fromCString(a->name), b->name) < 0;
            });
  return library;
}

ExternalsLibrary::~ExternalsLibrary() {
  freeMemory(index);
  freeMemory(name);
}

SendStatus ExternalsLibrary::call(BaseObject* object, int kind, StringRef messageName,
                                  Parameter* parameters) {
  // lower_bound finds the first entry not below the name, which need not be equal. With "alpha"
  // and "gamma" in the index, "beta" lands on "gamma" and the comparison after it rejects the
  // entry. The end position must be ruled out before it is dereferenced.
  const XkExternalEntry** found = std::lower_bound(
      index, index + entryCount, messageName,
      [](const XkExternalEntry* entry, StringRef key) { return compareName(key, entry->name) > 0; });
  if (found == index + entryCount || compareName(messageName, (*found)->name) != 0) return kSendNotHandled;
  const XkExternalEntry& entry = **found;
  // Checked before any parameter is evaluated, so a message that is not handled here has not run
  // its argument expressions.
  if (entryLetter(entry) != letterOfKind(kind) || !entry.function) return kSendNotHandled;

  uint32_t count = 0;
  for (Parameter* p = parameters; p; p = p->next) ++count;
  char** arguments =
      count ? static_cast<char**>(allocateMemory(count * static_cast<uint32_t>(sizeof(char*)))) : nullptr;
  if (count && !arguments) {
    ScriptValue::recordError(kRuntimeOutOfMemory, 0, 0, StringRef());
    return kSendError;
  }
  // Counts the finished strings, because a break skips the increment. If the third of three
  // arguments fails, made is 2 and the cleanup frees just slots 1 and 0.
  uint32_t made = 0;
  bool failed = false;
  ScriptValue context(object, nullptr, nullptr);
  for (Parameter* p = parameters; p; p = p->next, ++made) {
    if (!p->evaluate(context)) {
      failed = true;  // the parameter recorded its error
      break;
    }
    // An array argument reaches the module as gEmptyText. The text is copied out before the next
    // parameter's evaluation reuses context.
    const StringRef text = context.kind == kValueArray ? gEmptyText : context.getText();
    arguments[made] = text.toCString();
    if (!arguments[made]) {
      ScriptValue::recordError(kRuntimeOutOfMemory, 0, 0, StringRef());
      failed = true;
      break;
    }
  }

  SendStatus status = kSendError;
  if (!failed) {
    char* result = nullptr;
    int pass = 0;
    int error = 0;
    entry.function(arguments, static_cast<int>(count), &result, &pass, &error);
    const StringRef resultText = result ? StringRef::fromCString(result) : gEmptyText;
    // An error leaves the result variable as it was and outranks the pass flag, so error 1 with
    // pass 1 gives kSendError. A passed message still sets the result.
    if (error) {
      ScriptValue::recordError(kRuntimeExternalFailed, 0, 0, resultText);
    } else if (gResultVariable) {
      if (result) gResultVariable->value.setText(resultText);
      else gResultVariable->clear();
    }
    // Freed only now, since resultText refers to the module's string while the error or the result
    // variable is being set.
    if (result && moduleFree) moduleFree(result);
    status = error ? kSendError : pass ? kSendPassed : kSendHandled;
  }
  while (made > 0) freeMemory(arguments[--made]);
  freeMemory(arguments);
  return status;
}

void ExternalsLibrary::listNames(int kind, ScriptValue& out, bool& first) const {
  const char letter = letterOfKind(kind);
  for (uint32_t i = 0; i < entryCount; ++i) {
    if (entryLetter(table[i]) != letter) continue;
    out.appendText(StringRef::fromCString(table[i].name), kAppendLineFeed, first);
    // Cleared only after a name was appended, so a table without a match leaves the flag ready for
    // the caller's next list.
    first = false;
  }
}
