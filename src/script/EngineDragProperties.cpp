// Engine-wide properties of drag and drop and of the clipboard.
#include <string>

#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"
#include "values/Variable.h"

namespace engine_properties {
namespace {

constexpr const char* kDragActionWords[] = {"copy", "move", "link", "none"};  // 2, 1, 4, 0

}  // namespace

int getDragProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyAcceptDrop: value.setText(booleanText(gDropAction != 0)); return 1;
    case kPropertyAllowableDragActions:
      if (gDragActions & 2) value.setCString(kDragActionWords[0]);
      else if (gDragActions & 1) value.setCString(kDragActionWords[1]);
      else if (gDragActions & 4) value.setCString(kDragActionWords[2]);
      else value.clear();
      return 1;
    case kPropertyClipboardData:
    case kPropertyDragData:
      if (node.key) {
        ScriptValue format(value);
        if (!node.key->evaluate(format)) return fail(node, kRuntimePropertyKeyFailed);
      }
      // Waiting: the clipboard and the drag data hold no formats until the data-transfer code
      // exists; opening them fails, which a get reports in the result.
      value.clear();
      if (gResultVariable) gResultVariable->setText(StringRef::fromCString("can't open"));
      return 1;
    case kPropertyDragAction: {
      const int word = gDropAction == 2 ? 0 : gDropAction == 1 ? 1 : gDropAction == 4 ? 2 : 3;
      value.setCString(kDragActionWords[word]);
      return 1;
    }
    case kPropertyDragImageOffset:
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
      gDropAction = on ? 2 : 0;
      return 1;
    }
    case kPropertyAllowableDragActions: {
      uint32_t bits = 0;
      std::string s(text.view());
      size_t start = 0;
      while (start <= s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos) end = s.size();
        std::string word = s.substr(start, end - start);
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.front()))) word.erase(word.begin());
        while (!word.empty() && isAsciiSpace(static_cast<uint8_t>(word.back()))) word.pop_back();
        if (!word.empty()) {
          const int w =
              matchWord(StringRef(word.data(), static_cast<uint32_t>(word.size())), kDragActionWords);
          if (w < 0 || w > 2) return fail(node, kRuntimeBadDragAction, text);
          bits |= w == 0 ? 2 : w == 1 ? 1 : 4;
        }
        start = end + 1;
      }
      gDragActions = bits;
      return 1;
    }
    case kPropertyClipboardData:
    case kPropertyDragData:
      // Waiting: the clipboard and the drag data take no data until the data-transfer code
      // exists; the store is refused.
      if (node.key) {
        ScriptValue scratch(value);
        if (!node.key->evaluate(scratch)) return fail(node, kRuntimePropertyKeyFailed);
      }
      return 0;
    case kPropertyDragAction: {
      const int w = matchWord(text, kDragActionWords);
      if (w < 0) return fail(node, kRuntimeBadDragAction, text);
      gDropAction = w == 0 ? 2 : w == 1 ? 1 : w == 2 ? 4 : 0;
      return 1;
    }
    case kPropertyDragImageOffset: {
      int16_t x = 0, y = 0;
      if (!parsePoint(text, x, y)) return fail(node, kRuntimeBadDragOffset, text);
      gDragImageOffset.x = x;
      gDragImageOffset.y = y;
      return 1;
    }
    default: return 0;
  }
}

}  // namespace engine_properties
