// Lists of script errors: compile errors and run-time errors, one formatted line per error.
#pragma once
#include <cstdint>
#include <string>

#include "values/StringRef.h"

class BaseObject;
class Scanner;

// Accumulates error lines "code,line,column" (short form) or "code,line,column,source" (long form,
// the source's first line only, at most kMaxSourceLength bytes of it). Remembers the position of
// the first error recorded with a line. A thrown value replaces the text and blocks further
// records until the list is cleared.
class ErrorList {
 public:
  // The longest source field a line carries: a longer first line keeps its first bytes, so that
  // a refused text of megabytes does not travel with every error about it.
  static constexpr uint32_t kMaxSourceLength = 256;

  ErrorList();

  // Appends one error line; the short form when the source is empty, the source cut at its
  // first line feed and at kMaxSourceLength bytes. Does nothing while errors are suppressed
  // (gErrorSuppressDepth) or a thrown value is held.
  void record(uint32_t code, uint32_t line, uint32_t column, StringRef source);
  void recordRunError(uint32_t code, uint32_t line, uint32_t column) {
    record(code, line, column, StringRef());
  }
  // A compile error at the scanner: its line, the column of the last token read (at least 1)
  // and that token's text as the source (long form unless the token is empty).
  void recordParseError(uint32_t code, const Scanner& scanner);
  // The list with its view refreshed from the accumulated text (unless a thrown value is held).
  ErrorList& getText();
  // Replaces the text by a copy; with thrown set, the view shows it at once and records stop.
  void setText(StringRef text, bool thrown);
  // Empties the list; clearing gRuntimeErrors also forgets gFailedMessageObject.
  void clear();
  void getPosition(uint32_t& line, uint32_t& column) const {
    line = firstLine;
    column = firstColumn;
  }
  bool isEmpty() const { return accumulated.empty(); }

  StringRef text;           // what readers get
  std::string accumulated;  // one line per error, separated by line feeds
  uint32_t firstLine = 0;
  uint32_t firstColumn = 0;
  uint8_t thrown = 0;
};

extern ErrorList* gCompileErrors;
extern ErrorList* gRuntimeErrors;
extern uint16_t gErrorSuppressDepth;

// Raises gErrorSuppressDepth for its own lifetime: errors of a tentative parse or of a scan
// whose errors must not count are not recorded.
class SuppressedErrors {
 public:
  SuppressedErrors() { ++gErrorSuppressDepth; }
  ~SuppressedErrors() { --gErrorSuppressDepth; }
  SuppressedErrors(const SuppressedErrors&) = delete;
  SuppressedErrors& operator=(const SuppressedErrors&) = delete;
};
extern BaseObject* gFailedMessageObject;
