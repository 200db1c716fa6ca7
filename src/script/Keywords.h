// The language's words: keyword categories, their kinds and codes, lookups and listings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ScriptValue;

// One word of a category: a lower-case word (or operator or punctuation text), what it is in
// the category (kind) and the number its parsers use (a statement, function, operator or
// property code, a handler kind, or a small ordinal of the category).
struct KeywordEntry {
  const char* name;
  int32_t kind;
  uint16_t code;
};

// The 34 categories. Every parser asks for the words of one category.
enum KeywordCategory : int {
  kCategorySocketOption = 0,  // datagram, secure and noise words of open and accept
  kCategoryEventWord = 1,     // the request command's event words
  kCategoryDialogKind = 2,    // answer and ask kinds and options
  kCategoryStatement = 3,     // statement words and the words of block structures
  kCategoryDateForm = 4,      // date and time forms of convert
  kCategoryCipherWord = 5,    // encryption clauses
  kCategoryLoopWord = 6,      // exit and next targets
  kCategoryImportKind = 7,    // import and export kinds and image formats
  kCategoryExpression = 8,    // everything the expression parser and the references read
  kCategorySearchMode = 9,    // find modes
  kCategoryFlipDirection = 10,
  kCategoryGoWord = 11,       // words only the go command reads
  kCategoryScriptLevel = 12,  // handler keywords and script-level declarations
  kCategoryScriptList = 13,   // front and back script lists
  kCategoryLockSetting = 14,  // what lock and unlock switch
  kCategoryMarkWord = 15,
  kCategoryOpenMode = 16,
  kCategoryWaitOption = 17,  // with messages, without waiting
  kCategoryStreamKind = 18,  // file, process, socket, standard streams
  kCategoryPlayOption = 19,
  kCategoryRecordWord = 20,
  kCategoryPreposition = 21,  // for, each, until, while, with, step
  kCategoryResetKind = 22,
  kCategoryShowWord = 23,  // show, hide and print targets, layers, the message box
  kCategorySortWord = 24,
  kCategorySecurityOption = 25,
  kCategoryActivityKind = 26,  // start and stop
  kCategoryClauseWord = 27,    // nothing, without, message, program
  kCategoryPathWord = 28,      // file, folder, process, url
  kCategoryToolWord = 29,      // tool names of choose and the tool property
  kCategoryChunkUnit = 30,     // units of read, write and repeat for each
  kCategoryTypeWord = 31,      // is a ..., is among ...
  kCategoryThisWord = 32,
  kCategoryVisualEffect = 33,  // the visual effect command's effects, directions, speeds and endings
  kKeywordCategoryCount = 34,
};

// Kinds of statement words (category 3).
enum StatementWordKind : int {
  kWordStatement = 4,  // code = statement code for makeStatement
  kWordCase = 5,
  kWordCatch = 6,
  kWordDefault = 7,
  kWordThen = 8,
  kWordElse = 9,
  kWordEnd = 10,
  kWordFinally = 14,
};

// Kinds of script-level words (category 12).
enum ScriptLevelKind : int {
  kWordHandler = 3,       // code 1-4 handler kind, 5 the direct-call prefix
  kWordDeclaration = 29,  // code = statement code 16, 43 or 56
};

// Kinds of expression words (category 8).
enum ExpressionWordKind : int {
  kWordArticle = 12,
  kWordObject = 13,          // object and chunk words; code = object or chunk code
  kWordFunction = 15,        // code = function code
  kWordPrefixOperator = 17,  // code = operator code
  kWordBinaryOperator = 18,
  kWordPrefixOrBinary = 19,
  kWordOpenParen = 20,
  kWordCloseParen = 21,
  kWordProperty = 22,  // code = property code
  kWordPosition = 23,  // into, before, after, at, as, by ...
  kWordOf = 24,
  kWordIn = 25,
  kWordTo = 26,
  kWordFrom = 27,
  kWordPlural = 28,  // plural object and chunk words
};

// Kinds of the visual effect words (category 33); noise words are kind 0.
enum EffectWordKind : int {
  kWordEffectName = 1,
  kWordEffectDirection = 2,
  kWordEffectSpeed = 3,
  kWordEffectEnding = 4,
  kWordEffectTo = 5,
};

// Kinds of tool words (category 29).
enum ToolWordKind : int {
  kWordToolNoun = 10,        // the word "tool" after a tool name
  kWordToolSecondWord = 16,  // second word of a two-word tool name (also a tool by itself)
};

// The variable that receives the results of commands ("it").
extern const char* const kResultVariableName;

// The sorted table of a category (unsigned byte order of the names) and its size.
const KeywordEntry* keywordTable(int category);
uint16_t keywordCount(int category);

// Binary search of a category for a lower-case word; null when absent or the category is
// out of range.
const KeywordEntry* findKeyword(int category, const char* word);

// The listings the built-in functions give scripts, one name per line in table order: the
// statement words (category 3, kind 4), the category-8 words of one kind (15 functions, 22
// properties) and the built-in constants. Each answers 1.
int listCommandWords(ScriptValue& out);
int listKeywordsOfKind(ScriptValue& out, int kind);
int listConstantNames(ScriptValue& out);

// The checks the vocabulary must pass: every category sorted and without repeated words, no
// word that would shadow another role its parsers test, and every statement, function and
// operator code reachable. Answers one description per problem (empty when all is well).
std::vector<std::string> findVocabularyProblems();
