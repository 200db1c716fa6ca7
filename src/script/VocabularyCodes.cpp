// The code-to-name lookups of the vocabulary's code lists.
#include "script/VocabularyCodes.h"

#include <cstddef>
#include <iterator>
#include <span>

#include "script/Keywords.h"

namespace {

// One row of a lookup table. The name points at a string literal, which lives for the whole run,
// so a pointer handed out by the lookups stays valid and must not be freed or written to.
struct CodeName {
  int code;
  const char* name;
};

// Turns one list entry into one table row. The # operator makes a string of the entry's name, and
// the compiler joins it to the literal before it, so an entry (Foo, 3) would become {3,
// "kStatementFoo"}. The comma at the end of the macro lets the rows follow one another inside the
// braces. The tables below are built the same way, each with its own prefix.
#define XK_STATEMENT_NAME(name, code) {code, "kStatement" #name},
// The array takes its size from the list, so an entry added to the list appears here without
// further edits. The list can't be empty, since an array can't be sized from empty braces, and
// each code has to be a compile-time constant.
constexpr CodeName kStatementNames[] = {XK_STATEMENT_CODES(XK_STATEMENT_NAME)};
#undef XK_STATEMENT_NAME

#define XK_FUNCTION_NAME(name, code) {code, "kFunction" #name},
constexpr CodeName kFunctionNames[] = {XK_FUNCTION_CODES(XK_FUNCTION_NAME)};
#undef XK_FUNCTION_NAME

#define XK_OPERATOR_NAME(name, code) {code, "kOperator" #name},
constexpr CodeName kOperatorNames[] = {XK_OPERATOR_CODES(XK_OPERATOR_NAME)};
#undef XK_OPERATOR_NAME

#define XK_PROPERTY_NAME(name, code) {code, "kProperty" #name},
constexpr CodeName kPropertyNames[] = {XK_PROPERTY_CODES(XK_PROPERTY_NAME)};
#undef XK_PROPERTY_NAME

#define XK_CONNECT_NAME(name, code) {code, "kConnect" #name},
constexpr CodeName kConnectNames[] = {XK_CONNECT_CODES(XK_CONNECT_NAME)};
#undef XK_CONNECT_NAME

// The prefix is typed by hand and needn't match the macro's name: here an entry Foo gives
// "kOrdinalWordFoo", not "kOrdinalFoo".
#define XK_ORDINAL_NAME(name, code) {code, "kOrdinalWord" #name},
constexpr CodeName kOrdinalWordNames[] = {XK_ORDINAL_CODES(XK_ORDINAL_NAME)};
#undef XK_ORDINAL_NAME

#define XK_OBJECT_NAME(name, code) {code, "kObject" #name},
constexpr CodeName kObjectNames[] = {XK_OBJECT_CODES(XK_OBJECT_NAME)};
#undef XK_OBJECT_NAME

#define XK_CHUNK_NAME(name, code) {code, "kChunk" #name},
constexpr CodeName kChunkNames[] = {XK_CHUNK_CODES(XK_CHUNK_NAME)};
#undef XK_CHUNK_NAME

#define XK_GO_NAME(name, code) {code, "kGo" #name},
constexpr CodeName kGoNames[] = {XK_GO_CODES(XK_GO_NAME)};
#undef XK_GO_NAME

#define XK_SOCKET_OPTION_NAME(name, code) {code, "kSocketOption" #name},
constexpr CodeName kSocketOptionNames[] = {XK_SOCKET_OPTION_CODES(XK_SOCKET_OPTION_NAME)};
#undef XK_SOCKET_OPTION_NAME

#define XK_REQUEST_NAME(name, code) {code, "kRequest" #name},
constexpr CodeName kRequestNames[] = {XK_REQUEST_CODES(XK_REQUEST_NAME)};
#undef XK_REQUEST_NAME

#define XK_DIALOG_NAME(name, code) {code, "kDialog" #name},
constexpr CodeName kDialogNames[] = {XK_DIALOG_CODES(XK_DIALOG_NAME)};
#undef XK_DIALOG_NAME

#define XK_DATE_FORM_NAME(name, code) {code, "kDateForm" #name},
constexpr CodeName kDateFormNames[] = {XK_DATE_FORM_CODES(XK_DATE_FORM_NAME)};
#undef XK_DATE_FORM_NAME

#define XK_CIPHER_NAME(name, code) {code, "kCipher" #name},
constexpr CodeName kCipherNames[] = {XK_CIPHER_CODES(XK_CIPHER_NAME)};
#undef XK_CIPHER_NAME

#define XK_LOOP_NAME(name, code) {code, "kLoop" #name},
constexpr CodeName kLoopNames[] = {XK_LOOP_CODES(XK_LOOP_NAME)};
#undef XK_LOOP_NAME

#define XK_IMPORT_NAME(name, code) {code, "kImport" #name},
constexpr CodeName kImportNames[] = {XK_IMPORT_CODES(XK_IMPORT_NAME)};
#undef XK_IMPORT_NAME

#define XK_FIND_NAME(name, code) {code, "kFind" #name},
constexpr CodeName kFindNames[] = {XK_FIND_CODES(XK_FIND_NAME)};
#undef XK_FIND_NAME

#define XK_FLIP_NAME(name, code) {code, "kFlip" #name},
constexpr CodeName kFlipNames[] = {XK_FLIP_CODES(XK_FLIP_NAME)};
#undef XK_FLIP_NAME

#define XK_HANDLER_WORD_NAME(name, code) {code, "kHandlerWord" #name},
constexpr CodeName kHandlerWordNames[] = {XK_HANDLER_WORD_CODES(XK_HANDLER_WORD_NAME)};
#undef XK_HANDLER_WORD_NAME

#define XK_SCRIPT_LIST_NAME(name, code) {code, "kScriptList" #name},
constexpr CodeName kScriptListNames[] = {XK_SCRIPT_LIST_CODES(XK_SCRIPT_LIST_NAME)};
#undef XK_SCRIPT_LIST_NAME

#define XK_LOCK_NAME(name, code) {code, "kLock" #name},
constexpr CodeName kLockNames[] = {XK_LOCK_CODES(XK_LOCK_NAME)};
#undef XK_LOCK_NAME

#define XK_MARK_NAME(name, code) {code, "kMark" #name},
constexpr CodeName kMarkNames[] = {XK_MARK_CODES(XK_MARK_NAME)};
#undef XK_MARK_NAME

#define XK_OPEN_MODE_NAME(name, code) {code, "kOpenMode" #name},
constexpr CodeName kOpenModeNames[] = {XK_OPEN_MODE_CODES(XK_OPEN_MODE_NAME)};
#undef XK_OPEN_MODE_NAME

#define XK_WAIT_NAME(name, code) {code, "kWait" #name},
constexpr CodeName kWaitNames[] = {XK_WAIT_CODES(XK_WAIT_NAME)};
#undef XK_WAIT_NAME

#define XK_STREAM_NAME(name, code) {code, "kStream" #name},
constexpr CodeName kStreamNames[] = {XK_STREAM_CODES(XK_STREAM_NAME)};
#undef XK_STREAM_NAME

#define XK_PLAY_NAME(name, code) {code, "kPlay" #name},
constexpr CodeName kPlayNames[] = {XK_PLAY_CODES(XK_PLAY_NAME)};
#undef XK_PLAY_NAME

#define XK_RECORD_NAME(name, code) {code, "kRecord" #name},
constexpr CodeName kRecordNames[] = {XK_RECORD_CODES(XK_RECORD_NAME)};
#undef XK_RECORD_NAME

#define XK_PREPOSITION_NAME(name, code) {code, "kPreposition" #name},
constexpr CodeName kPrepositionNames[] = {XK_PREPOSITION_CODES(XK_PREPOSITION_NAME)};
#undef XK_PREPOSITION_NAME

#define XK_RESET_NAME(name, code) {code, "kReset" #name},
constexpr CodeName kResetNames[] = {XK_RESET_CODES(XK_RESET_NAME)};
#undef XK_RESET_NAME

#define XK_SHOW_NAME(name, code) {code, "kShow" #name},
constexpr CodeName kShowNames[] = {XK_SHOW_CODES(XK_SHOW_NAME)};
#undef XK_SHOW_NAME

#define XK_SORT_NAME(name, code) {code, "kSort" #name},
constexpr CodeName kSortNames[] = {XK_SORT_CODES(XK_SORT_NAME)};
#undef XK_SORT_NAME

#define XK_SECURITY_NAME(name, code) {code, "kSecurity" #name},
constexpr CodeName kSecurityNames[] = {XK_SECURITY_CODES(XK_SECURITY_NAME)};
#undef XK_SECURITY_NAME

#define XK_ACTIVITY_NAME(name, code) {code, "kActivity" #name},
constexpr CodeName kActivityNames[] = {XK_ACTIVITY_CODES(XK_ACTIVITY_NAME)};
#undef XK_ACTIVITY_NAME

#define XK_CLAUSE_NAME(name, code) {code, "kClause" #name},
constexpr CodeName kClauseNames[] = {XK_CLAUSE_CODES(XK_CLAUSE_NAME)};
#undef XK_CLAUSE_NAME

#define XK_PATH_NAME(name, code) {code, "kPath" #name},
constexpr CodeName kPathNames[] = {XK_PATH_CODES(XK_PATH_NAME)};
#undef XK_PATH_NAME

#define XK_TOOL_NAME(name, code) {code, "kTool" #name},
constexpr CodeName kToolNames[] = {XK_TOOL_CODES(XK_TOOL_NAME)};
#undef XK_TOOL_NAME

#define XK_UNIT_NAME(name, code) {code, "kUnit" #name},
constexpr CodeName kUnitNames[] = {XK_UNIT_CODES(XK_UNIT_NAME)};
#undef XK_UNIT_NAME

#define XK_TYPE_WORD_NAME(name, code) {code, "kTypeWord" #name},
constexpr CodeName kTypeWordNames[] = {XK_TYPE_WORD_CODES(XK_TYPE_WORD_NAME)};
#undef XK_TYPE_WORD_NAME

#define XK_EFFECT_NAME(name, code) {code, "kEffect" #name},
constexpr CodeName kEffectNames[] = {XK_EFFECT_CODES(XK_EFFECT_NAME)};
#undef XK_EFFECT_NAME

// In the order of CodeList.
constexpr std::span<const CodeName> kLists[] = {
    kStatementNames,   kFunctionNames, kOperatorNames,    kPropertyNames,    kConnectNames,
    kOrdinalWordNames, kObjectNames,   kChunkNames,       kGoNames,          kSocketOptionNames,
    kRequestNames,     kDialogNames,   kDateFormNames,    kCipherNames,      kLoopNames,
    kImportNames,      kFindNames,     kFlipNames,        kHandlerWordNames, kScriptListNames,
    kLockNames,        kMarkNames,     kOpenModeNames,    kWaitNames,        kStreamNames,
    kPlayNames,        kRecordNames,   kPrepositionNames, kResetNames,       kShowNames,
    kSortNames,        kSecurityNames, kActivityNames,    kClauseNames,      kPathNames,
    kToolNames,        kUnitNames,     kTypeWordNames,    kEffectNames,
};
// Catches a row that is missing or surplus: with the 39 rows above, kEffect has to be 38. It can't
// catch two rows that are swapped; those would compile and give names from the wrong list. It also
// relies on kEffect being the last enumerator, so a list added after it needs its own row and a
// new end in this check.
static_assert(std::size(kLists) == static_cast<size_t>(CodeList::kEffect) + 1);

}  // namespace

// Uses the list's numeric value as the row in kLists and scans that table from the start. If a
// code occurs twice in one list, the earlier entry gives the name. A null result means either an
// unknown list or a code the list doesn't hold, and the caller can't tell which.
const char* codeName(CodeList list, int code) {
  // The unsigned type lets a single upper-bound test do: a negative value would wrap to a huge one
  // and be turned away too.
  const auto index = static_cast<size_t>(list);
  // Has to come before the indexing below, as a plain array does no bounds check of its own.
  if (index >= std::size(kLists)) return nullptr;
  for (const CodeName& entry : kLists[index])
    if (entry.code == code) return entry.name;
  return nullptr;
}

// Finds the name of a vocabulary word's code. The number alone isn't enough, because each list is
// searched separately, so the category selects the list and, for some categories, the kind refines
// or vetoes that choice. Elsewhere the kind is ignored. The result is null when no list applies or
// the chosen one lacks the code.
const char* wordCodeName(int category, int kind, int code) {
  switch (category) {
    case kCategorySocketOption: return codeName(CodeList::kSocketOption, code);
    // Event words take their names from the request list; the category and the list are named
    // differently.
    case kCategoryEventWord: return codeName(CodeList::kRequest, code);
    case kCategoryDialogKind: return codeName(CodeList::kDialog, code);
    // Under any other kind the code gets no name, even if the same number is in the statement
    // list.
    case kCategoryStatement: return kind == kWordStatement ? codeName(CodeList::kStatement, code) : nullptr;
    case kCategoryDateForm: return codeName(CodeList::kDateForm, code);
    case kCategoryCipherWord: return codeName(CodeList::kCipher, code);
    case kCategoryLoopWord: return codeName(CodeList::kLoop, code);
    case kCategoryImportKind: return codeName(CodeList::kImport, code);
    // Words of this category draw on several lists, so the kind has to be known before the code
    // can be read.
    case kCategoryExpression:
      switch (kind) {
        case kWordFunction: return codeName(CodeList::kFunction, code);
        // These four kinds share one list, the open parenthesis included.
        case kWordPrefixOperator:
        case kWordBinaryOperator:
        case kWordPrefixOrBinary:
        case kWordOpenParen: return codeName(CodeList::kOperator, code);
        case kWordProperty: return codeName(CodeList::kProperty, code);
        case kWordPosition:
        case kWordOf:
        case kWordIn:
        case kWordTo:
        case kWordFrom: return codeName(CodeList::kConnect, code);
        // The kind doesn't say which of three lists the code belongs to, so they are tried in
        // turn, with null meaning "go on to the next". The order decides ties: a code found in
        // both the object and the chunk list yields the object name.
        case kWordObject:
        case kWordPlural:
          if (const char* ordinal = codeName(CodeList::kOrdinalWord, code)) return ordinal;
          if (const char* object = codeName(CodeList::kObject, code)) return object;
          // The last list tried, so its null is the final answer.
          return codeName(CodeList::kChunk, code);
        default: return nullptr;
      }
    case kCategorySearchMode: return codeName(CodeList::kFind, code);
    case kCategoryFlipDirection: return codeName(CodeList::kFlip, code);
    case kCategoryGoWord: return codeName(CodeList::kGo, code);
    case kCategoryScriptLevel:
      // Only declarations use statement names here; every other kind is looked up among the
      // handler words.
      return codeName(kind == kWordDeclaration ? CodeList::kStatement : CodeList::kHandlerWord, code);
    case kCategoryScriptList: return codeName(CodeList::kScriptList, code);
    case kCategoryLockSetting: return codeName(CodeList::kLock, code);
    case kCategoryMarkWord: return codeName(CodeList::kMark, code);
    case kCategoryOpenMode: return codeName(CodeList::kOpenMode, code);
    case kCategoryWaitOption: return codeName(CodeList::kWait, code);
    case kCategoryStreamKind: return codeName(CodeList::kStream, code);
    case kCategoryPlayOption: return codeName(CodeList::kPlay, code);
    case kCategoryRecordWord: return codeName(CodeList::kRecord, code);
    case kCategoryPreposition: return codeName(CodeList::kPreposition, code);
    case kCategoryResetKind: return codeName(CodeList::kReset, code);
    case kCategoryShowWord: return codeName(CodeList::kShow, code);
    case kCategorySortWord: return codeName(CodeList::kSort, code);
    case kCategorySecurityOption: return codeName(CodeList::kSecurity, code);
    case kCategoryActivityKind: return codeName(CodeList::kActivity, code);
    case kCategoryClauseWord:
      // Position words keep their connect codes in this category, as they do in expressions, so
      // this test precedes the one for kind 0.
      if (kind == kWordPosition) return codeName(CodeList::kConnect, code);
      // Clause codes apply only to words of kind 0.
      return kind == 0 ? codeName(CodeList::kClause, code) : nullptr;
    case kCategoryPathWord: return codeName(CodeList::kPath, code);
    // Tool nouns are left unnamed whatever their code; the remaining kinds use the tool list.
    case kCategoryToolWord: return kind == kWordToolNoun ? nullptr : codeName(CodeList::kTool, code);
    case kCategoryChunkUnit: return codeName(CodeList::kUnit, code);
    case kCategoryTypeWord: return codeName(CodeList::kTypeWord, code);
    // The reverse of the clause words: here kind 0 has no name and any other kind is looked up.
    case kCategoryVisualEffect: return kind == 0 ? nullptr : codeName(CodeList::kEffect, code);
    default: return nullptr;
  }
}
