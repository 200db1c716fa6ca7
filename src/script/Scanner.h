// The scanner: script text to tokens with line and column, for every parser of the language.
#pragma once
#include <cstdint>

#include "script/ScanStatus.h"
#include "script/TokenClass.h"
#include "values/StringRef.h"

class BaseObject;
class Expression;
class Handler;
class Script;
class ScriptValue;
struct KeywordEntry;

// While set, a name that is neither declared nor a word of the language is a compile error
// (kCompileBadNameOrNumber) instead of becoming an implicit local.
extern uint8_t gExplicitVariables;

// How deep the parser nests, in one count: statements inside blocks, expressions inside
// expressions (arguments, keys, chunk and operand expressions), open parentheses, and the depth
// that evaluating one expression's tree recurses to (a run of left-associative operators such as
// a + b + c counts once). Past it a script is refused with kCompileNestedTooDeep, well before the
// machine stack could run out, in the sanitizer build too; real scripts stay far below it.
inline constexpr uint32_t kMaxParseNesting = 512;

// How far the expression parser reads: a whole expression, or one operand (with the prefix
// operators before it) at the outer level.
enum ExpressionExtent : uint8_t { kWholeExpression = 0, kOneOperand = 1 };
// What a comma outside parentheses does: it ends the expression (as between a command's
// arguments), or it joins the values around it into a list.
enum CommaMode : uint8_t { kCommaEnds = 0, kCommaJoins = 1 };

// Reads a zero-terminated text one token at a time. Parsers back up with pushBack (twice in a
// row steps back over two tokens) or by saving a copy (copy constructor) and restoring it with
// copyPositionFrom. The scanner keeps the line and column that compile errors report.
//
// The token buffer holds the last identifier (lower-cased A-Z), operator run or one-byte token,
// zero-terminated; numbers and quoted strings leave it empty, so they never match a keyword.
// The token view covers the last token in the text (for a quoted string, the bytes between the
// quotes).
class Scanner {
 public:
  // Scans the text in place (not copied); line 1, column 1.
  Scanner(BaseObject* object, Script* script, const char* text);
  // Scans an owned copy of the value's text (a number-only value formatted first); the context
  // object, script and handler come from the value; line 0, column 0.
  explicit Scanner(const ScriptValue& value);
  // Scans an owned copy of the text; no context; line 0, column 0.
  explicit Scanner(StringRef text);
  // Copies the position fields (and the nesting bookkeeping) only: owns neither the text nor a token
  // buffer.
  Scanner(const Scanner& other);
  Scanner& operator=(const Scanner&) = delete;
  ~Scanner();

  // Restores the position fields (context, the three positions, token view, line, column) from
  // a saved copy; the token buffer, the owned text and the escape mode stay.
  void copyPositionFrom(const Scanner& other);

  // Skips blanks, comments and continued lines. 1 when a token starts here, 2 at a line end or
  // separator (not consumed), 3 at the end of the text, 0 at a bad character or an unterminated
  // block comment (the position then stays at the comment's opening). Records nothing.
  ScanStatus skipSpace();
  // Reads the next token and its class. 1 token, 2 line end, 3 end of text, 0 scanning error
  // (kCompileBadCharacter for a bad character or an unterminated block comment,
  // kCompileUnclosedString for a quoted string not closed on its line, recorded at the offending
  // position and kept in lastScanError).
  ScanStatus nextToken(int& tokenClass);
  // nextToken, moving past line ends until something else comes.
  ScanStatus nextTokenSkippingLines(int& tokenClass);
  // Moves past the end of the current statement line (quotes respected); 3 at the end of the
  // text, else 1.
  ScanStatus skipLine();
  // Un-reads the last token.
  void pushBack();

  // Keyword lookups (see Keywords.h). lookupKeyword: 1 and the entry when the token buffer is a
  // word of the category, else 4. expectKeyword: reads a token and keeps it only when it is a
  // word of the category with that kind and (unless code is 0) that code, else un-reads it and
  // answers 4; other statuses of nextToken come back unchanged.
  ScanStatus lookupKeyword(int category, const KeywordEntry*& entry) const;
  ScanStatus expectKeyword(int category, int kind, int code);
  // 1 and a new literal node when the token buffer names a handler, script or built-in
  // constant; else 4. The node is null when memory ran out.
  ScanStatus parseNamedConstant(Expression*& node);

  // The expression parser (ExpressionParser.cpp): reads one expression into root. 1 when an
  // expression was read (the token after it is un-read); 0 after a compile error (root may hold
  // a partial tree, which the caller deletes), kCompileNestedTooDeep among them when the
  // expression nests past kMaxParseNesting with what encloses it.
  ScanStatus parseExpression(ExpressionExtent extent, CommaMode commas, Expression*& root);
  // Records kCompileNestedTooDeep (past kMaxParseNesting), sets nestedTooDeep and answers 0.
  ScanStatus failNestedTooDeep();
  // Reads the next token: true when it is a comma (the separator between two arguments).
  bool takeComma();
  // An optional key in square brackets: with an opening bracket next, the expression (into
  // slot, which is emptied first) and the closing bracket; without one nothing is read. 1 when
  // there is none or it parsed; 0 after compile error expressionError (the expression failed)
  // or bracketError (no closing bracket), or a scanning error.
  ScanStatus parseBracketedKey(Expression*& slot, CommaMode commas, uint32_t expressionError,
                               uint32_t bracketError);
  // Hangs an operand under the cursor, or makes it root and cursor.
  void attachOperand(Expression* node, Expression*& cursor, Expression*& root);
  // Places a binary operator by precedence; null after kCompileNoLeftOperand (the node is deleted).
  Expression* insertOperator(Expression* node, Expression*& cursor, Expression*& root);

  // The last token's text in the token buffer (zero-terminated; empty when there is none).
  const char* tokenText() const { return tokenBuffer ? reinterpret_cast<const char*>(tokenBuffer) : ""; }
  // The column of the last token read (the position errors and nodes report), at least 1 when
  // the scanner counts from 1.
  uint32_t tokenColumn() const;

  // The last scanning error nextToken met (code 0: none yet), with the line, column and text
  // its compile error carries; a text run as statements reports it in the run-time list.
  struct ScanError {
    uint32_t code = 0;
    uint32_t line = 0;
    uint32_t column = 0;
    StringRef source;
  };

  char* ownedText = nullptr;
  BaseObject* contextObject = nullptr;
  Script* script = nullptr;
  Handler* handler = nullptr;
  const uint8_t* position = nullptr;
  const uint8_t* tokenStart = nullptr;
  const uint8_t* previousTokenStart = nullptr;
  uint8_t* tokenBuffer = nullptr;
  StringRef token;
  uint16_t bufferCapacity = 0;
  uint32_t line = 0;
  uint32_t column = 0;
  uint8_t escapeMode = 0;
  ScanError lastScanError;
  // The levels under way at the current token: statements (makeLineStatement), expressions
  // and open parentheses. Bounded by kMaxParseNesting.
  uint32_t nesting = 0;
  // The evaluation depth of the deepest expression finished since the parser last took it into a
  // node (Expression::nestedDepth).
  uint32_t deepestExpression = 0;
  // Set once the nesting bound was passed: every parse under way then fails, with no other
  // reading of the words tried, so the whole text is refused.
  uint8_t nestedTooDeep = 0;

 private:
  // Records a scanning error at the current token in the compile-error list and remembers it.
  void recordScanError(uint32_t code);
  // parseExpression without the nesting bookkeeping around it.
  ScanStatus parseExpressionTree(ExpressionExtent extent, CommaMode commas, Expression*& root);
  void startAt(const uint8_t* text);
  // Makes room for one more byte and its terminator; false when the buffer cannot grow.
  bool reserveTokenByte(uint16_t used);
  void storeTokenByte(uint16_t& used, uint8_t byte);
  void terminateToken(uint16_t used);
  ScanStatus skipToLineEnd();
};
