// xkscan: shows how the script front end reads a text: its tokens, an expression's tree, or the
// vocabulary.
//
//   xkscan tokens [text]   one line per token: line, column, class and text (stdin without text)
//   xkscan tree [text]     the expression's tree, or its compile errors (exit code 1)
//   xkscan words           the vocabulary by category, as a Markdown list, with each code's name
//   xkscan check           the vocabulary's self-checks (exit code 1 on a problem)
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "script/EngineMessages.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/ExpressionPrinter.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"

namespace {

// Runs one of four modes picked by the first argument and turns its outcome into the exit code.
// Tokens and trees take their text from textArgument() and give it to a fresh Scanner; the word
// list walks the keyword, constant and message tables instead. The modes share one error list,
// which main() installs before it calls them and printTree() reads after parsing. The names below
// are looked up by category number, so their order must follow the numbering that keywordTable()
// uses.
const char* const kCategoryNames[kKeywordCategoryCount] = {"socket options",
                                                           "request events",
                                                           "dialog kinds",
                                                           "statements",
                                                           "date and time forms",
                                                           "encryption clauses",
                                                           "exit and next targets",
                                                           "import and export kinds",
                                                           "expression words",
                                                           "find modes",
                                                           "flip directions",
                                                           "go steps",
                                                           "script level",
                                                           "inserted-script lists",
                                                           "lock settings",
                                                           "mark forms",
                                                           "open modes",
                                                           "wait options",
                                                           "stream kinds",
                                                           "play options",
                                                           "record",
                                                           "prepositions",
                                                           "reset kinds",
                                                           "show, hide and print targets",
                                                           "sort and select",
                                                           "socket security",
                                                           "start and stop",
                                                           "clause words",
                                                           "file-system forms",
                                                           "tools",
                                                           "units and chunks",
                                                           "type words",
                                                           "this",
                                                           "visual effects"};

// Indexed by the class number that the scanner stores, 0 for "bad" up to 16 for "string".
// dumpTokens() looks names up without a range check, so a new token class needs its name here at
// the same position.
const char* const kTokenClassNames[] = {"bad",   "end",       "line-end", "blank",    "comment", "operator",
                                        "minus", "number",    "open",     "one-byte", "[",       "]",
                                        "comma", "separator", "word",     "continue", "string"};

// Joins the arguments after the mode with single spaces: `tokens put 1` scans "put 1". An empty
// quoted argument still counts as text, so standard input is then left unread.
std::string textArgument(int argc, char** argv) {
  if (argc > 2) {
    std::string text = argv[2];
    for (int i = 3; i < argc; ++i) text += std::string(" ") + argv[i];
    return text;
  }
  // Stream buffer iterators keep blanks and line ends, which formatted reading would skip; the
  // scanner needs them for its line and column numbers.
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

// Prints tokens as they are read, so those before a scanning error still appear, followed by a
// last line "end" or "error".
int dumpTokens(const std::string& text) {
  Scanner scanner(nullptr, nullptr, text.c_str());
  int tokenClass = 0;
  int status = 0;
  // Any status but kScanToken ends the loop, and the value left in `status` then tells the end of
  // the text from an error.
  while ((status = scanner.nextTokenSkippingLines(tokenClass)) == kScanToken)
    std::printf("%u:%u %s %.*s\n", scanner.line, scanner.tokenColumn(), kTokenClassNames[tokenClass],
                static_cast<int>(scanner.token.length), scanner.token.chars());
  std::printf("%s\n", status == kScanTextEnd ? "end" : "error");
  return status == kScanTextEnd ? 0 : 1;
}

int printTree(const std::string& text) {
  Scanner scanner(nullptr, nullptr, text.c_str());
  Expression* root = nullptr;
  // The parser hands the tree back through `root`, and a nonzero status means success, the reverse
  // of this function's exit code.
  const int status = scanner.parseExpression(kWholeExpression, kCommaEnds, root);
  // Takes ownership before anything is printed, so whatever tree the parser left is freed on
  // success and failure alike; a null root is harmless.
  std::unique_ptr<Expression> owner(root);
  if (status) std::printf("%s\n", describeExpression(root).c_str());
  // Copies the viewed text into a string of its own, so the lines below don't depend on how long
  // the result of getText() lives.
  const std::string errors(gCompileErrors->getText().text.view());
  // Errors are printed whatever the status, so a tree can be followed by messages and still give
  // exit code 0.
  if (!errors.empty()) std::printf("%s\n", errors.c_str());
  return status ? 0 : 1;
}

int printWords() {
  for (int category = 0; category < kKeywordCategoryCount; ++category) {
    std::printf("## %d: %s\n\n", category, kCategoryNames[category]);
    const KeywordEntry* entries = keywordTable(category);
    // An empty category keeps its heading and gets this line in place of a list, as the loop below
    // then does nothing.
    if (keywordCount(category) == 0) std::printf("(no words)\n");
    for (uint16_t i = 0; i < keywordCount(category); ++i) {
      // Not every code needs a name: for a null result the three last fields print as empty
      // strings and the line ends after the code number.
      const char* codeText = wordCodeName(category, entries[i].kind, entries[i].code);
      std::printf("- `%s` kind %d, code %u%s%s%s\n", entries[i].name, entries[i].kind, entries[i].code,
                  codeText ? " `" : "", codeText ? codeText : "", codeText ? "`" : "");
    }
    std::printf("\n");
  }
  std::printf("## Named constants\n\n");
  for (uint16_t i = 0; i < namedConstantCount(); ++i) std::printf("- `%s`\n", namedConstantTable()[i].name);
  std::printf("\n## Engine messages\n\n");
  // Relies on the message values running from 0 without gaps, since each number is cast straight
  // to an EngineMessage.
  for (int m = 0; m < kEngineMessageCount; ++m)
    std::printf("- `%s`\n", engineMessageName(static_cast<EngineMessage>(m)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ErrorList compileErrors;
  // Must come before the modes run, as printTree() reads the list through this pointer. The list
  // is local to main() and so outlives each mode's work.
  gCompileErrors = &compileErrors;
  // With no argument the mode is an empty string, which matches nothing below and leads to the
  // usage text; a string can't be built from the null argv[1].
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "tokens") return dumpTokens(textArgument(argc, argv));
  if (mode == "tree") return printTree(textArgument(argc, argv));
  if (mode == "words") return printWords();
  if (mode == "check") {
    int problems = 0;
    for (const std::string& problem : findVocabularyProblems()) {
      std::printf("%s\n", problem.c_str());
      ++problems;
    }
    // Reduced to 0 or 1 because an exit status keeps only its low eight bits: a count of 256 would
    // read as success.
    return problems ? 1 : 0;
  }
  // Reached for a missing or unknown mode. The text goes to standard error, and code 2 keeps wrong
  // usage apart from the 1 of a failed scan, parse or check.
  std::fprintf(stderr, "usage: xkscan tokens|tree [text] | words | check\n");
  return 2;
}
