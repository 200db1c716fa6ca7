// Engine-wide properties of drag and drop and of the clipboard.
#include <string>

#include "objects/DataTransfer.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"
#include "values/Variable.h"

namespace engine_properties {
namespace {

// The code below works with positions in this table, so a new order means changing each mapping.
// "none" has to stay last, as the list of allowable actions refuses positions above 2.
constexpr const char* kDragActionWords[] = {"copy", "move", "link", "none"};  // 2, 1, 4, 0

// Every code but the clipboard's gives the drag data, so callers pass only these two codes. They
// also test the pointer for null.
DataTransfer* transferOf(uint32_t code) { return code == kPropertyClipboardData ? gClipboard : gDragData; }

void setResultText(const char* text) {
  if (gResultVariable) gResultVariable->setText(StringRef::fromCString(text));
}

// The format the node's key names (text without a key); false after the key failed to evaluate
// (error recorded). An unknown name gives kTransferNoFormat.
bool keyFormat(PropertyRef& node, const ScriptValue& settings, int& format) {
  // Set first, so that a node without a key means plain text.
  format = kTransferText;
  if (!node.key) return true;
  // The key is evaluated into its own value because, on a store, settings still holds the text to
  // be stored.
  ScriptValue key(settings);
  if (!node.key->evaluate(key)) {
    (void)fail(node, kRuntimePropertyKeyFailed);
    return false;
  }
  format = DataTransfer::formatFromName(key.getText());
  return true;
}

// Reads the transfer's data in the key's format into the value; a failure leaves the value empty
// and says why in the result.
int getTransferData(PropertyRef& node, uint32_t code, ScriptValue& value) {
  DataTransfer* transfer = transferOf(code);
  // Once open succeeds, each path out has to call close; a failed open is not closed. The failure
  // returns 1, so the script sees it only in the result.
  if (!transfer || !transfer->open()) {
    value.clear();
    setResultText(kTransferCantReadText);
    return 1;
  }
  int format = kTransferNoFormat;
  if (!keyFormat(node, value, format)) {
    transfer->close();
    return 0;
  }
  // Cleared only now, since the value was the context for the key until here. It stays empty
  // unless the read below succeeds.
  value.clear();
  std::string bytes;
  // The test for no format comes first, so hasFormat is never asked about it.
  if (format == kTransferNoFormat || !transfer->hasFormat(format, true)) {
    setResultText(kTransferNoSuchFormatText);
  } else if (!transfer->getData(format, bytes)) {
    setResultText(kTransferCantReadText);
  } else {
    // The length is passed along, so a zero byte in the data does not end the text.
    value.setText(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  transfer->close();
  return 1;
}

}  // namespace

int getDragProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyAcceptDrop: value.setText(booleanText(gDropAction != 0)); return 1;
    case kPropertyAllowableDragActions:
      // One word is given even when several bits are set, the first match in the order copy, move,
      // link: a mask of 5, move and link, reads as "move".
      if (gDragActions & 2) value.setCString(kDragActionWords[0]);
      else if (gDragActions & 1) value.setCString(kDragActionWords[1]);
      else if (gDragActions & 4) value.setCString(kDragActionWords[2]);
      else value.clear();
      return 1;
    case kPropertyClipboardData:
    case kPropertyDragData: return getTransferData(node, code, value);
    case kPropertyDragAction: {
      // Any value other than 2, 1 or 4 reads as "none".
      const int word = gDropAction == 2 ? 0 : gDropAction == 1 ? 1 : gDropAction == 4 ? 2 : 3;
      value.setCString(kDragActionWords[word]);
      return 1;
    }
    case kPropertyDragImageOffset:
      // The offset shows only while there is a drag image, though it can be set without one.
      if (gDragImageId) putPoint(value, gDragImageOffset.x, gDragImageOffset.y);
      else value.clear();
      return 1;
    default: return 0;
  }
}

int setDragProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyAcceptDrop: {
      bool on = false;
      if (!value.toBoolean(on, line, column, kRuntimeBadBooleanSetting)) return 0;
      // True always means copy: if the action was move, 1, it becomes 2. The getter answers true
      // for any action but 0.
      gDropAction = on ? 2 : 0;
      return 1;
    }
    case kPropertyAllowableDragActions: {
      uint32_t bits = 0;
      std::string s(text.view());
      size_t start = 0;
      // The bound includes the size so that an empty text or a trailing comma yields one empty
      // word, which is skipped. "copy, link" gives 2 and then 4, a mask of 6; an empty text gives
      // 0.
      while (start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos) end = s.size();
        std::string word = s.substr(start, end - start);
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.front()))) word.erase(word.begin());
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.back()))) word.pop_back();
        if (!word.empty()) {
          const int w =
              matchWord(StringRef(word.data(), static_cast<uint32_t>(word.size())), kDragActionWords);
          // Refuses unknown words, -1, and "none", 3. The mask is stored only after the loop, so
          // one bad word leaves the old one whole.
          if (w < 0 || w > 2) return fail(node, kRuntimeBadDragAction, text);
          bits |= w == 0 ? 2 : w == 1 ? 1 : 4;
        }
        start = end + 1;
      }
      gDragActions = bits;
      return 1;
    }
    case kPropertyClipboardData:
    case kPropertyDragData: {
      int format = kTransferNoFormat;
      if (!keyFormat(node, value, format)) return 0;
      if (format == kTransferNoFormat) return 1;  // an unknown format stores nothing
      DataTransfer* transfer = transferOf(code);
      // A refusal of the layer fails the store without an error of its own.
      return transfer && transfer->setData(format, text) ? 1 : 0;
    }
    case kPropertyDragAction: {
      const int w = matchWord(text, kDragActionWords);
      if (w < 0) return fail(node, kRuntimeBadDragAction, text);
      // "none" is accepted here and stores 0, after which the accept-drop property reads false.
      gDropAction = w == 0 ? 2 : w == 1 ? 1 : w == 2 ? 4 : 0;
      return 1;
    }
    case kPropertyDragImageOffset: {
      int16_t x = 0, y = 0;
      // Parsed into locals first, so a malformed point leaves the offset unchanged.
      if (!parsePoint(text, x, y)) return fail(node, kRuntimeBadDragOffset, text);
      gDragImageOffset.x = x;
      gDragImageOffset.y = y;
      return 1;
    }
    default: return 0;
  }
}

}  // namespace engine_properties
