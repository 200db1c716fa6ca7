// Keyword lookups by category, the scanner's keyword operations, the listings and the checks
// the vocabulary must pass.
#include "script/Keywords.h"

#include <cstring>
#include <string_view>

#include "script/EngineMessages.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

// Looks words up in per-category tables and checks that those tables are fit for it. The lookup is
// a binary search, so it finds words reliably only while each table is sorted by unsigned bytes
// and free of repeats. The scanner operations apply it to the current token, and expectKeyword
// also gives the token back when it is not the word wanted. The listings walk the same tables in
// order, one name per line. findVocabularyProblems tests the ordering the search relies on, along
// with clashes between categories and codes that no word reaches.
const KeywordEntry* findKeyword(int category, const char* word) {
  const KeywordEntry* entries = keywordTable(category);
  uint16_t low = 0;
  uint16_t high = keywordCount(category);
  if (!entries || !word) return nullptr;
  while (low < high) {
    const uint16_t middle = static_cast<uint16_t>(low + (high - low) / 2);
    const int order = std::strcmp(word, entries[middle].name);  // compares unsigned bytes
    if (order == 0) return &entries[middle];
    if (order < 0) high = middle;
    else low = static_cast<uint16_t>(middle + 1);
  }
  return nullptr;
}

ScanStatus Scanner::lookupKeyword(int category, const KeywordEntry*& entry) const {
  // Cleared first, so the caller gets null on each miss, the early return for an empty token
  // included.
  entry = nullptr;
  if (token.length == 0 || !tokenBuffer) return kScanNotFound;
  entry = findKeyword(category, tokenText());
  return entry ? kScanToken : kScanNotFound;
}

ScanStatus Scanner::expectKeyword(int category, int kind, int code) {
  int tokenClass = 0;
  const ScanStatus status = nextToken(tokenClass);
  // At the end of the text or after a scanning error there is no token to give back, so the status
  // goes out without pushBack.
  if (status != kScanToken) return status;
  switch (tokenClass) {
    case kTokenOperator:
    case kTokenCommentDouble:
    case kTokenOpenParen:
    case kTokenOneByte:
    case kTokenLetter: {
      const KeywordEntry* entry = nullptr;
      // The kind must match exactly, while code 0 accepts any code; a word whose own code is 0
      // therefore cannot be demanded apart from others of its kind.
      if (lookupKeyword(category, entry) == kScanToken && entry->kind == kind &&
          (code == 0 || entry->code == code))
        return kScanToken;
      break;
    }
    default:  // numbers, strings, brackets and commas are never keywords
      break;
  }
  // The token is given back for both a wrong class and a wrong word, so the caller can try another
  // reading of it.
  pushBack();
  return kScanNotFound;
}

namespace {

// The caller keeps one flag for its whole loop, so only the first name is appended as first.
void appendLine(ScriptValue& out, const char* name, bool& first) {
  out.appendText(StringRef::fromCString(name), kAppendLineFeed, first);
  first = false;
}

// Words of one category with a kind in [lowKind, highKind] and a code in [lowCode, highCode].
bool hasWord(int category, int lowKind, int highKind, int lowCode, int highCode) {
  // A linear scan, since the tables are ordered by name and not by code. Kind and code must fit in
  // the same entry; two entries that each satisfy one half do not count.
  const KeywordEntry* entries = keywordTable(category);
  for (uint16_t i = 0; i < keywordCount(category); ++i)
    if (entries[i].kind >= lowKind && entries[i].kind <= highKind && entries[i].code >= lowCode &&
        entries[i].code <= highCode)
      return true;
  return false;
}

bool hasUpperCase(const char* name) {
  for (; *name; ++name)
    if (isAsciiUpper(static_cast<uint8_t>(*name))) return true;
  return false;
}

// The lower-cased copy of an engine message name, as the handler compiler would see it.
std::string folded(const char* name) {
  // The tables hold lower-case words and findKeyword compares exact bytes, so a name with capitals
  // would slip through the clash check unfolded.
  std::string text(name);
  for (char& c : text) c = static_cast<char>(foldCaseChar(static_cast<uint8_t>(c)));
  return text;
}

void checkReachable(std::vector<std::string>& problems, const char* what, int category, int lowKind,
                    int highKind, int first, int last) {
  // Both ends are included and each code is tested by itself, so every gap gets its own message.
  // The numbering must be consecutive, or the unused numbers are reported too.
  for (int code = first; code <= last; ++code)
    if (!hasWord(category, lowKind, highKind, code, code))
      problems.push_back(std::string("no word reaches ") + what + " code " + std::to_string(code));
}

}  // namespace

int listCommandWords(ScriptValue& out) {
  out.clear();
  bool first = true;
  const KeywordEntry* entries = keywordTable(kCategoryStatement);
  // Words of block structures share this category under other kinds, such as kWordEnd, and are
  // left out.
  for (uint16_t i = 0; i < keywordCount(kCategoryStatement); ++i)
    if (entries[i].kind == kWordStatement) appendLine(out, entries[i].name, first);
  return 1;
}

int listKeywordsOfKind(ScriptValue& out, int kind) {
  out.clear();
  bool first = true;
  const KeywordEntry* entries = keywordTable(kCategoryExpression);
  for (uint16_t i = 0; i < keywordCount(kCategoryExpression); ++i)
    if (entries[i].kind == kind) appendLine(out, entries[i].name, first);
  return 1;
}

int listConstantNames(ScriptValue& out) {
  out.clear();
  bool first = true;
  const NamedConstant* constants = namedConstantTable();
  for (uint16_t i = 0; i < namedConstantCount(); ++i) appendLine(out, constants[i].name, first);
  return 1;
}

std::vector<std::string> findVocabularyProblems() {
  // Problems are collected and the checks go on, so one run shows them all.
  std::vector<std::string> problems;
  for (int category = 0; category < kKeywordCategoryCount; ++category) {
    const KeywordEntry* entries = keywordTable(category);
    const std::string where = "category " + std::to_string(category) + ": ";
    for (uint16_t i = 0; i < keywordCount(category); ++i) {
      if (hasUpperCase(entries[i].name)) problems.push_back(where + "upper case in " + entries[i].name);
      // One comparison covers both faults: 0 means a repeated word, and above 0 means the wrong
      // order, as when "at" stands before "as". Either could make the binary search miss a word or
      // settle on an arbitrary one of two.
      if (i > 0 && std::strcmp(entries[i - 1].name, entries[i].name) >= 0)
        problems.push_back(where + "not sorted, or repeated, at " + entries[i].name);
    }
  }
  const NamedConstant* constants = namedConstantTable();
  for (uint16_t i = 0; i < namedConstantCount(); ++i) {
    if (i > 0 && std::strcmp(constants[i - 1].name, constants[i].name) >= 0)
      problems.push_back(std::string("constants not sorted, or repeated, at ") + constants[i].name);
    // The expression parser reads category 8 first: such a constant could never be reached.
    if (findKeyword(kCategoryExpression, constants[i].name))
      problems.push_back(std::string("constant shadowed by an expression word: ") + constants[i].name);
  }
  // The is operator looks the word after "is" up in category 8 before the type words, so the
  // type article and the among word must not be expression words.
  const KeywordEntry* types = keywordTable(kCategoryTypeWord);
  // Only codes up to kTypeWordAmong are tested; the article is covered as long as its code is not
  // above that.
  for (uint16_t i = 0; i < keywordCount(kCategoryTypeWord); ++i)
    if (types[i].code <= kTypeWordAmong && findKeyword(kCategoryExpression, types[i].name))
      problems.push_back(std::string("type word is also an expression word: ") + types[i].name);
  // A handler cannot be named by a statement word, so no engine message may be one.
  for (int message = 0; message < kEngineMessageCount; ++message) {
    const char* name = engineMessageName(static_cast<EngineMessage>(message));
    // An empty name is reported by its number, as there is no text to show, and skips the clash
    // check. The folded copy lives until the lookup has ended.
    if (!*name) problems.push_back("engine message without a name: " + std::to_string(message));
    else if (findKeyword(kCategoryStatement, folded(name).c_str()))
      problems.push_back(std::string("engine message is a statement word: ") + name);
  }
  // The range is fixed by its first and last enumerators, so a statement code added after
  // kStatementWrite is checked only once this bound is moved.
  checkReachable(problems, "statement", kCategoryStatement, kWordStatement, kWordStatement, kStatementAccept,
                 kStatementWrite);
  checkReachable(problems, "function", kCategoryExpression, kWordFunction, kWordFunction, kFunctionAbs,
                 kFunctionArrayEncode);
  // Operators are spread over kinds 17 to 20, so the whole span is searched; the opening
  // parenthesis belongs to it because it carries kOperatorGroup.
  checkReachable(problems, "operator", kCategoryExpression, kWordPrefixOperator, kWordOpenParen,
                 kOperatorGroup, kOperatorEndsWith);
  // Words the parsers demand by kind.
  struct Role {
    // Code 0 stands for any code, but kind 0 is taken literally, as for the prepositions and type
    // words below.
    int category, kind, code;
    const char* what;
  };
  const Role roles[] = {
      {kCategoryExpression, kWordArticle, 0, "the article"},
      {kCategoryExpression, kWordOpenParen, kOperatorGroup, "the opening parenthesis"},
      {kCategoryExpression, kWordCloseParen, 0, "the closing parenthesis"},
      {kCategoryExpression, kWordOf, 0, "the of-word"},
      {kCategoryExpression, kWordIn, 0, "the in-word"},
      {kCategoryExpression, kWordTo, 0, "the range word"},
      {kCategoryPreposition, 0, kPrepositionWith, "the with-word"},
      {kCategoryTypeWord, 0, kTypeWordArticle, "the type article"},
      {kCategoryTypeWord, 0, kTypeWordAmong, "the among word"},
      {kCategoryStatement, kWordEnd, 0, "the end word"},
  };
  // A role with code 0 widens the range to 0 through 65535, so the end word is found by kind 10
  // alone; any other code serves as both bounds and must match exactly.
  for (const Role& role : roles)
    if (!hasWord(role.category, role.kind, role.kind, role.code, role.code == 0 ? UINT16_MAX : role.code))
      problems.push_back(std::string("missing ") + role.what);
  return problems;
}
