// The import log and the import-wide state.
#include "import/ImportLog.h"

#include <cstdarg>
#include <cstdio>

std::string gImportLog;
int gImportFormat = 1;
uint32_t gImportLastId = 0;

void resetImportState() {
  gImportLog.clear();
  gImportFormat = 1;
  gImportLastId = 0;
}

void logImport(const char* format, ...) {
  char line[256];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf ends the text with a zero even when it cuts it, so the append below stops inside the
  // buffer.
  vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  gImportLog += line;
  gImportLog += '\n';
}

void noteImportedId(uint32_t id) {
  if (id > gImportLastId) gImportLastId = id;
}

std::string importTypeText(uint32_t type) {
  std::string text(4, '?');
  for (int i = 0; i < 4; ++i) {
    // The high byte gives the first character: 0x49434F4E becomes "ICON". A byte outside printable
    // ASCII keeps its '?'.
    char c = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
    if (c >= 0x20 && c < 0x7F) text[i] = c;
  }
  return text;
}
