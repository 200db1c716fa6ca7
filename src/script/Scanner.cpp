// Tokens of script text: skipping blanks and comments, reading tokens, backing up.
#include "script/Scanner.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// Turns zero-terminated script text into tokens for the parsers. nextToken() first lets
// skipSpace() pass blanks, comments and continued lines, then reads on by the class of the first
// byte, leaving a view of the token in the text and, for words and operators, its bytes in the
// token buffer. Line ends are reported but not consumed, so a caller moves on with skipLine().
// tokenStart and previousTokenStart remember where the last tokens began; pushBack() and
// tokenColumn() measure from them, so position and column must advance together.
constexpr uint16_t kTokenBufferStep = 64;
const uint8_t kNoText[1] = {0};

bool isHexLetterOrX(uint8_t c) {
  c = foldCaseChar(c);
  return (c >= 'a' && c <= 'f') || c == 'x';
}

// A zero-terminated copy of a text (empty text when memory runs out).
char* copyText(StringRef text) {
  char* copy = static_cast<char*>(allocateMemory(text.length + 1));
  if (!copy) return nullptr;
  copyBytes(copy, text.pointer, text.length);
  copy[text.length] = 0;
  return copy;
}

}  // namespace

// The text is borrowed and has to outlive the scanner and its token views. Null reads as an empty
// text.
Scanner::Scanner(BaseObject* object, Script* script_, const char* text)
    : contextObject(object), script(script_) {
  startAt(text ? reinterpret_cast<const uint8_t*>(text) : kNoText);
  line = 1;
  column = 1;
}

Scanner::Scanner(const ScriptValue& value) {
  contextObject = value.target;
  script = value.script;
  handler = value.handler;
  if (value.kind == kValueNumber) {
    ScriptValue formatted(value);  // owns nothing of value's; formatting fills its own buffer
    formatted.formatNumber();
    ownedText = copyText(formatted.text);
  } else {
    ownedText = copyText(value.kind == kValueArray ? StringRef() : value.text);
  }
  startAt(ownedText ? reinterpret_cast<const uint8_t*>(ownedText) : kNoText);
}

Scanner::Scanner(StringRef text) {
  ownedText = copyText(text);
  startAt(ownedText ? reinterpret_cast<const uint8_t*>(ownedText) : kNoText);
}

// ownedText and tokenBuffer stay null here, so the destructor of a copy frees nothing of the
// original's. A copy of a scanner that owns its text is usable only while that scanner lives.
Scanner::Scanner(const Scanner& other)
    : contextObject(other.contextObject),
      script(other.script),
      handler(other.handler),
      position(other.position),
      tokenStart(other.tokenStart),
      previousTokenStart(other.previousTokenStart),
      token(other.token),
      line(other.line),
      column(other.column),
      escapeMode(other.escapeMode),
      nesting(other.nesting),
      nestedTooDeep(other.nestedTooDeep) {}

Scanner::~Scanner() {
  freeMemory(ownedText);
  freeMemory(tokenBuffer);
}

// With all three positions equal, pushBack() before the first token finds nothing to step back to.
void Scanner::startAt(const uint8_t* text) {
  position = tokenStart = previousTokenStart = text;
  token = StringRef(text, 0);
}

// nesting and nestedTooDeep are left alone, so backing up does not undo a refusal for depth. The
// token buffer still holds the later word after a restore: read a token again before looking up a
// keyword.
void Scanner::copyPositionFrom(const Scanner& other) {
  contextObject = other.contextObject;
  script = other.script;
  handler = other.handler;
  position = other.position;
  tokenStart = other.tokenStart;
  previousTokenStart = other.previousTokenStart;
  token = other.token;
  line = other.line;
  column = other.column;
}

ScanStatus Scanner::skipToLineEnd() {
  while (*position != 0 && *position != '\n') {
    ++position;
    ++column;
  }
  return *position == '\n' ? kScanLineEnd : kScanTextEnd;
}

ScanStatus Scanner::skipSpace() {
  for (;;) {
    const uint8_t c = *position;
    switch (tokenClassOf(c)) {
      case kTokenBlank:
        ++position;
        ++column;
        continue;
      case kTokenBadCharacter: return kScanError;
      case kTokenEndOfText: return kScanTextEnd;
      case kTokenLineEnd:
      case kTokenSeparator: return kScanLineEnd;
      case kTokenLineComment: return skipToLineEnd();
      case kTokenOperator:
        if (c != '/') return kScanToken;
        if (position[1] == '/') return skipToLineEnd();
        if (position[1] == '*') {
          // The search for the closing pair starts at the asterisk of the opening one, so
          // "/*/" is a whole comment. Unterminated: everything stays at the opening.
          const uint8_t* p = position + 1;
          uint32_t commentLine = line;
          uint32_t commentColumn = column + 1;
          for (;;) {
            if (*p == 0) return kScanError;
            if (*p == '*' && p[1] == '/') break;
            if (*p == '\n') {
              ++commentLine;
              commentColumn = 1;
            } else {
              ++commentColumn;
            }
            ++p;
          }
          position = p + 2;
          line = commentLine;
          column = commentColumn + 2;
          continue;
        }
        return kScanToken;
      case kTokenCommentDouble:
        if (tokenClassOf(position[1]) == kTokenCommentDouble) return skipToLineEnd();
        return kScanToken;
      case kTokenContinuation:
        // The rest of the line after the continuation character is dropped unread, separators
        // included.
        if (skipToLineEnd() == kScanTextEnd) return kScanTextEnd;
        ++position;  // the line end
        ++line;
        column = 1;
        continue;
      default: return kScanToken;
    }
  }
}

// One byte is kept free for the terminator: with 64 bytes, used = 63 already makes the buffer grow
// to 128. Growth stops at 65472, the last step that fits 16 bits, so at most 65471 bytes of a
// token are stored.
bool Scanner::reserveTokenByte(uint16_t used) {
  if (used + 1 < bufferCapacity) return true;
  if (bufferCapacity > UINT16_MAX - kTokenBufferStep) return false;
  const uint16_t grown = static_cast<uint16_t>(bufferCapacity + kTokenBufferStep);
  uint8_t* bigger = static_cast<uint8_t*>(allocateMemory(grown));
  if (!bigger) return false;
  copyBytes(bigger, tokenBuffer, bufferCapacity);
  freeMemory(tokenBuffer);
  tokenBuffer = bigger;
  bufferCapacity = grown;
  return true;
}

void Scanner::storeTokenByte(uint16_t& used, uint8_t byte) {
  // A token too long for the buffer keeps its first bytes; the token view still covers all.
  if (!reserveTokenByte(used)) return;
  tokenBuffer[used++] = byte;
}

void Scanner::terminateToken(uint16_t used) {
  if (tokenBuffer) tokenBuffer[used] = 0;
}

ScanStatus Scanner::nextToken(int& tokenClass) {
  token = StringRef(position, 0);
  const ScanStatus status = skipSpace();
  // Here tokenStart and the token buffer still belong to the token before. Callers must check the
  // status before using tokenText(), and a pushBack() now un-reads that earlier token.
  if (status == kScanLineEnd || status == kScanTextEnd) {
    token.pointer = position;
    return status;
  }
  // A token read again after one pushBack() starts at tokenStart already. Skipping the update then
  // keeps previousTokenStart on the token before it, so two steps back remain possible.
  if (position != tokenStart) {
    previousTokenStart = tokenStart;
    tokenStart = position;
  }
  if (!tokenBuffer) reserveTokenByte(0);
  uint16_t used = 0;
  terminateToken(0);
  if (status == kScanError) {
    // A bad byte, or the opening of an unterminated block comment: the error points at it.
    tokenClass = kTokenBadCharacter;
    token.pointer = position;
    recordScanError(kCompileBadCharacter);
    return kScanError;
  }

  const uint8_t first = *position;
  tokenClass = tokenClassOf(first);
  switch (tokenClass) {
    case kTokenQuote: {
      ++position;
      ++column;
      // The view starts after the quote while tokenStart stays on it, so pushBack() returns to the
      // quote and the whole string is read again.
      token.pointer = position;
      for (;;) {
        const uint8_t c = *position;
        if (c == '"') break;
        if (c == 0 || c == '\n') {
          token.length = static_cast<uint32_t>(position - token.pointer);
          recordScanError(kCompileUnclosedString);
          return kScanError;
        }
        // In escape mode the character after a continuation character is passed over with it, so
        // an escaped quote does not close the string. Both bytes stay in the view. A line end or
        // text end is not passed over, so the check above still meets it.
        if (escapeMode && tokenClassOf(c) == kTokenContinuation && position[1] != 0 && position[1] != '\n') {
          position += 2;
          column += 2;
          continue;
        }
        ++position;
        ++column;
      }
      token.length = static_cast<uint32_t>(position - token.pointer);
      ++position;  // the closing quote
      ++column;
      return kScanToken;
    }
    case kTokenOperator:
      while (tokenClassOf(*position) == kTokenOperator) storeTokenByte(used, *position++);
      break;
    case kTokenDigit:
      for (;;) {
        const uint8_t c = *position;
        if (tokenClassOf(c) == kTokenDigit) {
          ++position;
        } else if ((c == 'e' || c == 'E') && (position[1] == '+' || position[1] == '-')) {
          position += 2;
        } else if (isHexLetterOrX(c)) {
          ++position;
        } else {
          break;
        }
      }
      break;
    case kTokenLetter:
      // "$#" is a token of its own; without this case the letter loop would not take the "#" in
      // the same way as a name's characters.
      if (first == '$' && position[1] == '#') {
        storeTokenByte(used, *position++);
        storeTokenByte(used, *position++);
        break;
      }
      while (tokenClassOf(*position) == kTokenLetter || isAsciiDigit(*position))
        storeTokenByte(used, foldCaseChar(*position++));
      break;
    default: storeTokenByte(used, *position++); break;
  }
  terminateToken(used);
  token = StringRef(tokenStart, static_cast<uint32_t>(position - tokenStart));
  // The unquoted cases moved only position, so the column catches up here in one step. Quoted
  // strings counted theirs and returned earlier.
  column += token.length;
  return kScanToken;
}

void Scanner::recordScanError(uint32_t code) {
  // Kept even when there is no compile-error list. For an unclosed string the column is that of
  // the opening quote, since tokenColumn() subtracts what was read since tokenStart.
  lastScanError = ScanError{code, line, tokenColumn(), token};
  if (gCompileErrors) gCompileErrors->recordParseError(code, *this);
}

ScanStatus Scanner::nextTokenSkippingLines(int& tokenClass) {
  for (;;) {
    const ScanStatus status = nextToken(tokenClass);
    if (status != kScanLineEnd) return status;
    (void)skipLine();  // at the end of the text the next read answers it
  }
}

ScanStatus Scanner::skipLine() {
  bool inQuotes = false;
  for (;;) {
    const uint8_t c = *position;
    if (c == 0) return kScanTextEnd;
    ++position;
    // Tested before the quote state, so an unclosed quote cannot carry the skip into the next
    // line.
    if (c == '\n') {
      ++line;
      column = 1;
      tokenStart = position;
      return kScanToken;
    }
    ++column;
    if (c == '"') inQuotes = !inQuotes;
    else if (!inQuotes && tokenClassOf(c) == kTokenSeparator) return kScanToken;
  }
}

void Scanner::pushBack() {
  token.length = 0;
  const uint8_t* target = nullptr;
  // Just after a read, position is past tokenStart and the last token is un-read. When it already
  // stands on tokenStart, this is the second step and goes to the token before.
  if (position != tokenStart) target = tokenStart;
  else target = previousTokenStart;
  // After two steps back and a new read, previousTokenStart lies ahead of position; the test keeps
  // a further step from jumping forward.
  if (target && target < position) {
    const uint32_t distance = static_cast<uint32_t>(position - target);
    position = target;
    column = distance < column ? column - distance : 0;
  }
}

uint32_t Scanner::tokenColumn() const {
  const int64_t distance = tokenStart <= position ? position - tokenStart : 0;
  // Signed 64-bit arithmetic lets a distance larger than the column come out negative and be
  // raised to 1 instead of wrapping. With column 9 after a three-byte token the answer is 6.
  const int64_t result = static_cast<int64_t>(column) - distance;
  return result > 0 ? static_cast<uint32_t>(result) : 1;
}
