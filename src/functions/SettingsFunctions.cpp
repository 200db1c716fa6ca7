// The settings store and the typed entries of files: the functions check restricted mode first,
// evaluate their arguments and answer what the store or the file system gives, or its error text.
#include "functions/SettingsFunctions.h"

#include <string>

#include "platform/FileEntries.h"
#include "platform/SettingsStore.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// The typed-entry functions' type: exactly four bytes.
constexpr size_t kEntryTypeLength = 4;
// The answer of a successful store or deletion of a key; the entry functions that change a file
// answer empty instead.
constexpr const char* kTrueText = "true";

// Gives kScanError whether or not an error list is set, so a parse method can return the call
// directly.
ScanStatus failCompile(const Scanner& scanner, uint32_t code) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

// The length comes from the string and not from a terminator, so zero bytes inside an entry's data
// are counted.
void setAnswer(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

// A successful call that answers nothing empties the value; a failed one leaves its error text.
int answerDone(ScriptValue& value, bool done, const std::string& error) {
  // The error must stay a reference: callers pass the call that fills it and the string itself in
  // one argument list, whose order of evaluation C++ leaves open, and a copy could be taken before
  // the text is written. The 1 returned in both cases means that the function ran; a failed
  // operation shows only in the text.
  setAnswer(value, done ? std::string() : error);
  return 1;
}

// The length is counted in bytes: "TEXT" passes, "TXT" and an empty text do not. A failed
// evaluation and a wrong length both give false, so callers report them with the same error code.
bool evaluateType(Expression* argument, ScriptValue& value, std::string& type) {
  return evaluateArgumentText(argument, value, type) && type.size() == kEntryTypeLength;
}

}  // namespace

// --- The settings store -----------------------------------------------------------------------

SettingQueryFunction::~SettingQueryFunction() {
  // The node owns its arguments. The container is null when only the key was given, and delete
  // ignores null.
  delete keyPath;
  delete typeContainer;
}

ScanStatus SettingQueryFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // The position is taken before the arguments are scanned, since scanning them moves the scanner
  // on.
  setPosition(scanner);
  if (parseOneOrTwoArguments(scanner, keyPath, typeContainer, articleFlag != 0)) return kScanToken;
  return failCompile(scanner, kCompileQueryRegistryArguments);
}

// The key's data (its type into the container when one is given); a missing key or a refused
// path answers empty with the error text in the result.
int SettingQueryFunction::evaluate(ScriptValue& value) {
  // The mode is checked before an argument is evaluated, so a refused call sets off none of the
  // side effects its arguments may have.
  if (refusedInRestrictedMode(*this, kRuntimeRegistryRestricted)) return 0;
  std::string path, data, type, error;
  if (!evaluateArgumentText(keyPath, value, path))
    return recordFunctionError(*this, kRuntimeQueryRegistryKey);
  // The second argument is resolved to a place to write to and not to a text. This happens before
  // the store is read, so an argument that is no container ends the call early. Without that
  // argument storage stays null, which later skips the writing of the type.
  Variable* variable = nullptr;
  Variant* storage = nullptr;
  if (typeContainer && (!typeContainer->getContainer(value, variable, storage) || !storage))
    return recordFunctionError(*this, kRuntimeQueryRegistryType);
  const bool found = readSetting(path, data, type, error);
  // The value served as scratch while the key and the container were worked out, so the answer may
  // be set only now.
  setAnswer(value, data);
  // The outcome goes into the result variable, apart from the data: empty after a hit, the error
  // text after a miss. A miss is no script error, and the function still returns 1.
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(found ? "" : error.c_str()));
  // The container is written after a miss too, with whatever the type string then holds, so it
  // does not keep the type of an earlier query.
  if (storage) {
    (void)storage->setText(
        StringRef(reinterpret_cast<const uint8_t*>(type.data()), static_cast<uint32_t>(type.size())));
    // The commit follows the write to storage because it concludes a change already made there.
    if (variable) variable->commit(value, 1);
  }
  return 1;
}

SettingStoreFunction::~SettingStoreFunction() {
  delete keyPath;
  delete data;
  delete typeName;
}

ScanStatus SettingStoreFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  // With two arguments the type name stays null, and evaluate hands the store an empty type.
  if (parseTwoOrThreeArguments(scanner, keyPath, data, typeName)) return kScanToken;
  return failCompile(scanner, kCompileSetRegistryArguments);
}

// "true" when the key was stored, else the error text.
int SettingStoreFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRegistryRestricted)) return 0;
  std::string type, path, bytes, error;
  // The type is evaluated first although it is written last, which shows when arguments have side
  // effects. The chain stops at the first failure, so the arguments after it are not evaluated and
  // nothing is stored.
  if ((typeName && !evaluateArgumentText(typeName, value, type)) ||
      !evaluateArgumentText(keyPath, value, path) || !evaluateArgumentText(data, value, bytes))
    return recordFunctionError(*this, kRuntimeRegistryArgument);
  // The condition of ?: is complete before either branch is read, so the error text is already
  // filled when it is chosen.
  setAnswer(value, writeSetting(path, bytes, type, error) ? std::string(kTrueText) : error);
  return 1;
}

SettingPathFunction::~SettingPathFunction() { delete keyPath; }

ScanStatus SettingPathFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, keyPath, articleFlag, kCompileServiceArgument);
}

// Deletes the key and the keys below it: "true", else the error text.
int SettingPathFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRegistryRestricted)) return 0;
  std::string path, error;
  if (!evaluateArgumentText(keyPath, value, path))
    return recordFunctionError(*this, kRuntimeRegistryArgument);
  // A deletion that fails still returns 1 and puts the error text in the answer, so a script
  // learns of it by comparing the answer with "true".
  setAnswer(value, deleteSetting(path, error) ? std::string(kTrueText) : error);
  return 1;
}

SettingKeyFunction::~SettingKeyFunction() { delete keyPath; }

ScanStatus SettingKeyFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, keyPath, articleFlag, kCompileServiceArgument);
}

// The keys below the key, one per line; else the error text.
int SettingKeyFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRegistryRestricted)) return 0;
  std::string path, lines, error;
  if (!evaluateArgumentText(keyPath, value, path))
    return recordFunctionError(*this, kRuntimeRegistryArgument);
  // The listing and the error are gathered in separate strings, so lines collected before a
  // failure do not mix with its text.
  setAnswer(value, listSettingKeys(path, lines, error) ? lines : error);
  return 1;
}

// --- Typed entries ----------------------------------------------------------------------------

CopyEntryFunction::~CopyEntryFunction() {
  delete sourceFile;
  delete destinationFile;
  delete type;
  delete entry;
  delete newEntry;
}

ScanStatus CopyEntryFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  // Zeroed so that a call with four arguments leaves the last slot, and with it newEntry, null.
  // The fields take the expressions over from the array, and the destructor deletes them.
  Expression* slots[5] = {};
  if (!parseFourOrFiveArguments(scanner, slots)) return failCompile(scanner, kCompileResourceArguments);
  sourceFile = slots[0];
  destinationFile = slots[1];
  type = slots[2];
  entry = slots[3];
  newEntry = slots[4];
  return kScanToken;
}

// Evaluates the texts in the order they were written, with the value as scratch for each, and then
// copies the entry. A failed argument or a type that is not four bytes long ends the call before a
// file is touched.
int CopyEntryFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeResourceRestricted)) return 0;
  std::string from, to, kind, name, newName, error;
  // The new name stays empty when no fifth argument was given, and the copy is requested with it
  // in that form.
  if (!evaluateArgumentText(sourceFile, value, from) || !evaluateArgumentText(destinationFile, value, to) ||
      !evaluateType(type, value, kind) || !evaluateArgumentText(entry, value, name) ||
      (newEntry && !evaluateArgumentText(newEntry, value, newName)))
    return recordFunctionError(*this, kRuntimeResourceArgument);
  return answerDone(value, copyFileEntry(from, to, kind, name, newName, error), error);
}

DeleteEntryFunction::~DeleteEntryFunction() {
  delete file;
  delete type;
  delete entry;
}

ScanStatus DeleteEntryFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  if (parseThreeArguments(scanner, file, type, entry)) return kScanToken;
  return failCompile(scanner, kCompileResourceArguments);
}

// Answers empty once the entry is deleted, else the error text, with 1 in both cases. Only a
// refusal or a bad argument makes the call itself fail.
int DeleteEntryFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeResourceRestricted)) return 0;
  std::string path, kind, name, error;
  if (!evaluateArgumentText(file, value, path) || !evaluateType(type, value, kind) ||
      !evaluateArgumentText(entry, value, name))
    return recordFunctionError(*this, kRuntimeResourceArgument);
  return answerDone(value, deleteFileEntry(path, kind, name, error), error);
}

GetEntryFunction::~GetEntryFunction() {
  delete file;
  delete type;
  delete entry;
}

ScanStatus GetEntryFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  // All three arguments are required, so evaluate reads them without testing for null.
  if (parseThreeArguments(scanner, file, type, entry)) return kScanToken;
  return failCompile(scanner, kCompileResourceArguments);
}

// The entry's data, or the error text.
int GetEntryFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeResourceRestricted)) return 0;
  std::string path, kind, name, data, error;
  if (!evaluateArgumentText(file, value, path) || !evaluateType(type, value, kind) ||
      !evaluateArgumentText(entry, value, name))
    return recordFunctionError(*this, kRuntimeResourceArgument);
  // An entry whose data is empty gives an empty answer, just as its contents are.
  setAnswer(value, getFileEntry(path, kind, name, data, error) ? data : error);
  return 1;
}

ListEntriesFunction::~ListEntriesFunction() {
  delete file;
  delete type;
}

ScanStatus ListEntriesFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  if (parseOneOrTwoArguments(scanner, file, type, articleFlag != 0)) return kScanToken;
  return failCompile(scanner, kCompileResourceArguments);
}

// Lists the entries of a file, narrowed by the type when one is given; the listing or the error
// text becomes the answer.
int ListEntriesFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeResourceRestricted)) return 0;
  std::string path, kind, lines, error;
  if (!evaluateArgumentText(file, value, path)) return recordFunctionError(*this, kRuntimeResourceArgument);
  // The type is read without the four-byte check of evaluateType, so an empty text leads to the
  // same request as no type at all.
  if (type && !evaluateArgumentText(type, value, kind)) {
    // The value has been used as scratch for the file name, so it is emptied before the error is
    // recorded.
    value.setText(gEmptyText);
    return recordFunctionError(*this, kRuntimeResourceArgument);
  }
  setAnswer(value, listFileEntries(path, kind, lines, error) ? lines : error);
  return 1;
}

SetEntryFunction::~SetEntryFunction() {
  delete file;
  delete type;
  delete third;
  delete fourth;
  delete fifth;
  delete data;
}

ScanStatus SetEntryFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  // The slots follow the order of the written arguments, which ties each index below to the
  // meaning evaluate gives that field.
  Expression* slots[6] = {};
  if (!parseSixArguments(scanner, slots)) return failCompile(scanner, kCompileResourceArguments);
  file = slots[0];
  type = slots[1];
  third = slots[2];
  fourth = slots[3];
  fifth = slots[4];
  data = slots[5];
  return kScanToken;
}

// The entry is named by its id (the third text), else by its name (the fourth); the fifth, its
// flags, has no place in an extended attribute and is only evaluated.
int SetEntryFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeResourceRestricted)) return 0;
  std::string path, kind, id, name, flags, bytes, error;
  // The test for an id or a name stands in the middle of the chain: when both are empty the call
  // fails before the flags and the data are evaluated.
  if (!evaluateArgumentText(file, value, path) || !evaluateType(type, value, kind) ||
      !evaluateArgumentText(third, value, id) || !evaluateArgumentText(fourth, value, name) ||
      (id.empty() && name.empty()) || !evaluateArgumentText(fifth, value, flags) ||
      !evaluateArgumentText(data, value, bytes))
    return recordFunctionError(*this, kRuntimeResourceArgument);
  // The id wins when both are given: "128" with "Icon" names the entry "128", while an empty id
  // with "Icon" names it "Icon".
  return answerDone(value, setFileEntry(path, kind, id.empty() ? name : id, bytes, error), error);
}
