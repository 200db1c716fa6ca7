// The numbered properties of stacks.
#include <string>

#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "values/ScriptValue.h"

namespace {
constexpr char kStackWord[] = "stack";
}  // namespace

// The full forms name a stack by its file when it has one, a main stack by its name (empty
// when unnamed), and a named substack by the base form joined to its main stack's.
int Stack::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  if (code != kPropertyLongName && code != kPropertyLongId)
    return BaseObject::getProperty(cardId, code, value, key, effective);
  const bool mainStack = !owner || owner->getType() != kStackType;
  if (!filePath && !mainStack && name)
    return BaseObject::getProperty(cardId, kPropertyLongName, value, key, effective);
  const char* shown = filePath ? filePath : name;
  if (!shown) {
    value.clear();
    return 1;
  }
  const std::string text = std::string(kStackWord) + " \"" + shown + "\"";
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
  return 1;
}
