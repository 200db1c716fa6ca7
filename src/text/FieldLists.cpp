// The hilited lines of list fields: unhiliting, the hilited line numbers, and the lines a click,
// a shift-click, a control-click or a drag hilites.
#include <string>
#include <vector>

#include "objects/PropertyErrors.h"
#include "script/ErrorCodes.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The 1-based numbers of the comma list (numbers below 1 name no line). False after error 201.
bool parseLineNumbers(ScriptValue& value, std::vector<uint32_t>& lines) {
  const StringRef text = propertyText(value);
  uint32_t start = 0;
  while (!text.isEmpty() && start <= text.length) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != ',') ++end;
    int32_t n = 0;
    if (!parseInt32(StringRef(text.pointer + start, end - start), n)) {
      failPropertyWithText(kRuntimeBadHilitedLine, value);
      return false;
    }
    if (n >= 1) lines.push_back(static_cast<uint32_t>(n));
    start = end + 1;
  }
  return true;
}

}  // namespace

uint32_t Field::unhiliteAll() {
  uint32_t count = 0;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>()) {
    if (p->hasSelection()) ++count;
    p->selectWhole(false);
    if (isLastParagraph(p)) break;
  }
  return count;
}

void Field::getHilitedLineNumbers(ScriptValue& value) {
  std::string text;
  if (openCount && isListMode()) {
    uint32_t line = 1;
    for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
      if (p->hasSelection()) text += (text.empty() ? "" : ",") + std::to_string(line);
      if (isLastParagraph(p)) break;
    }
  }
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

bool Field::setHilitedLineNumbers(ScriptValue& value, bool scroll) {
  (void)scroll;
  if (!openCount || !paragraphs || !isListMode()) return true;
  std::vector<uint32_t> lines;
  if (!parseLineNumbers(value, lines)) return false;
  uint32_t line = 1;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
    bool hilited = false;
    for (uint32_t n : lines) hilited |= n == line;
    p->selectWhole(hilited);
    if (!lines.empty() && line == lines.front()) {
      caretParagraph = p;
      caretParagraphY = paragraphTop(p);
    }
    if (isLastParagraph(p)) break;
  }
  // Waiting: scrolling the current line into view comes with the caret's handling.
  redrawRect(rect, true);
  return true;
}

uint32_t Field::firstHilitedLineNumber() {
  uint32_t line = 1;
  for (Paragraph* p = paragraphs; p; p = p->nextAs<Paragraph>(), ++line) {
    if (p->hasSelection()) return line;
    if (isLastParagraph(p)) return line + 1;
  }
  return line;
}
