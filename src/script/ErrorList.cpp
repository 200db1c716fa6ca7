// Recording, reading and clearing of the two script error lists.
#include "script/ErrorList.h"

#include <cstdio>

#include "script/Scanner.h"

// Error text is built up in accumulated, one line per error, and readers see it through text, a
// pointer-and-length view into that same buffer. Appending can move the buffer, so each method
// that changes it sets the view again before returning.
ErrorList* gCompileErrors = nullptr;
ErrorList* gRuntimeErrors = nullptr;
uint16_t gErrorSuppressDepth = 0;
BaseObject* gFailedMessageObject = nullptr;

ErrorList::ErrorList() { text = StringRef(accumulated.data(), 0); }

void ErrorList::record(uint32_t code, uint32_t line, uint32_t column, StringRef source) {
  if (gErrorSuppressDepth != 0 || thrown) return;
  if (line != 0 && firstLine == 0) {
    firstLine = line;
    firstColumn = column;
  }
  // Three 10-digit numbers, two commas and the closing null take 33 bytes at most, so n is the
  // full length and nothing is cut.
  char numbers[40];
  int n = std::snprintf(numbers, sizeof numbers, "%u,%u,%u", code, line, column);
  if (!accumulated.empty()) accumulated.push_back('\n');
  accumulated.append(numbers, static_cast<size_t>(n));
  if (source.length != 0) {
    const uint32_t limit = source.length < kMaxSourceLength ? source.length : kMaxSourceLength;
    uint32_t firstLineLength = 0;
    while (firstLineLength < limit && source.pointer[firstLineLength] != '\n') ++firstLineLength;
    // A source that starts with a line feed still gets its comma, with nothing after it.
    accumulated.push_back(',');
    accumulated.append(reinterpret_cast<const char*>(source.pointer), firstLineLength);
  }
  text = StringRef(accumulated.data(), static_cast<uint32_t>(accumulated.size()));
}

void ErrorList::recordParseError(uint32_t code, const Scanner& scanner) {
  record(code, scanner.line, scanner.tokenColumn(), scanner.token);
}

ErrorList& ErrorList::getText() {
  if (!thrown) text = StringRef(accumulated.data(), static_cast<uint32_t>(accumulated.size()));
  return *this;
}

void ErrorList::setText(StringRef newText, bool isThrown) {
  accumulated.assign(
      reinterpret_cast<const char*>(newText.pointer ? newText.pointer : reinterpret_cast<const uint8_t*>("")),
      newText.length);
  thrown = isThrown ? 1 : 0;
  text = StringRef(accumulated.data(), static_cast<uint32_t>(accumulated.size()));
}

void ErrorList::clear() {
  accumulated.clear();
  firstLine = 0;
  firstColumn = 0;
  thrown = 0;
  text = StringRef(accumulated.data(), 0);
  if (this == gRuntimeErrors) gFailedMessageObject = nullptr;
}
