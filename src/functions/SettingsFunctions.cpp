// The settings store and the typed entries of resource files: members and destructors.
#include "functions/SettingsFunctions.h"

CopyEntryFunction::~CopyEntryFunction() {
  delete sourceFile;
  delete destinationFile;
  delete type;
  delete entry;
  delete newEntry;
}

XK_FUNCTION_NOT_BUILT(CopyEntryFunction)

DeleteEntryFunction::~DeleteEntryFunction() {
  delete file;
  delete type;
  delete entry;
}

XK_FUNCTION_NOT_BUILT(DeleteEntryFunction)

GetEntryFunction::~GetEntryFunction() {
  delete file;
  delete type;
  delete entry;
}

XK_FUNCTION_NOT_BUILT(GetEntryFunction)

ListEntriesFunction::~ListEntriesFunction() {
  delete file;
  delete type;
}

XK_FUNCTION_NOT_BUILT(ListEntriesFunction)

SettingQueryFunction::~SettingQueryFunction() {
  delete keyPath;
  delete typeContainer;
}

XK_FUNCTION_NOT_BUILT(SettingQueryFunction)

SettingStoreFunction::~SettingStoreFunction() {
  delete keyPath;
  delete data;
  delete typeName;
}

XK_FUNCTION_NOT_BUILT(SettingStoreFunction)

SetEntryFunction::~SetEntryFunction() {
  delete file;
  delete type;
  delete third;
  delete fourth;
  delete fifth;
  delete data;
}

XK_FUNCTION_NOT_BUILT(SetEntryFunction)

SettingPathFunction::~SettingPathFunction() { delete keyPath; }

XK_FUNCTION_NOT_BUILT(SettingPathFunction)

SettingKeyFunction::~SettingKeyFunction() { delete keyPath; }

XK_FUNCTION_NOT_BUILT(SettingKeyFunction)
