// User property sets as scripts read and set them: custom properties by name, the keys and the
// array of a set, the current set and the list of sets, with the get-property and set-property
// messages offered before a stored value is read or written.
#include <cstring>
#include <new>
#include <string>

#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "script/Keywords.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// Element keys of a set are compared without regard to case, as property words are.
constexpr bool kKeysCaseSensitive = false;

// A missing set gives a null array, so readers treat it like a set that holds no array.
ArrayValue* arrayOf(Variable* set) { return set ? set->value.getArray() : nullptr; }

// The array of a set, made empty when it holds none. Null when memory ran out.
ArrayValue* obtainArray(Variable* set) {
  if (!set) return nullptr;
  if (!set->value.isArray() && !set->value.makeArray()) return nullptr;
  return set->value.getArray();
}

// A set without a name keeps the empty name it is built with. A named one gets its own copy of the
// text, so setName may point into a buffer that ends with the call. Null means memory ran out.
Variable* newPropertySet(StringRef setName) {
  Variable* set = new (std::nothrow) Variable(StringRef());
  if (!set || !setName.length) return set;
  char* copy = setName.toCString();
  if (!copy) {
    delete set;
    return nullptr;
  }
  set->ownedName = reinterpret_cast<uint8_t*>(copy);
  set->name = StringRef(copy, setName.length);
  return set;
}

// Set names must match exactly, case included, unlike the element keys inside a set.
bool sameName(const Variable* set, StringRef setName) {
  return set->name.length == setName.length && set->name.view() == setName.view();
}

// Takes the first set of that name out of the list; null when none has it.
Variable* unlinkSet(Variable*& list, StringRef setName) {
  // Walking the links rather than the sets lets the head be taken out like any other set: when the
  // first one matches, link is the list variable itself.
  for (Variable** link = &list; *link; link = &(*link)->next) {
    Variable* set = *link;
    if (!sameName(set, setName)) continue;
    *link = set->next;
    // The set leaves with no successor, so the caller can put it into another list without
    // dragging the old one along.
    set->next = nullptr;
    return set;
  }
  return nullptr;
}

// The lines of a text without the empty ones.
template <class Visit>
void forEachLine(StringRef text, Visit visit) {
  // For "a\n\nb" the visits are "a" and "b": at start 2 the end is also 2, so nothing is visited
  // there. The lines point into the text, which has to stay unchanged until the last visit.
  uint32_t start = 0;
  while (start < text.length) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != '\n') ++end;
    if (end > start) visit(StringRef(text.pointer + start, end - start));
    start = end + 1;
  }
}

}  // namespace

// The message of a custom property: named after the current set with the property name as its
// parameter when the set has a name and no key was given, else after the property with the key.
SendStatus BaseObject::offerPropertyMessage(int kind, StringRef propertyName, StringRef key,
                                            ScriptValue* newValue, ScriptValue& context) {
  // With messages locked, the caller goes straight to the stored value.
  if (gMessagesLocked) return kSendNotHandled;
  const bool bySet = userPropertySets && userPropertySets->name.length && key.length == 0;
  // The name is copied because a handler may change the list of sets while the message is under
  // way, and that can free the set whose name is used here.
  const std::string messageName(bySet ? userPropertySets->name.view() : propertyName.view());
  const StringRef message(messageName.data(), static_cast<uint32_t>(messageName.size()));
  // Inside the property's own handler the stored value is read and written.
  if (context.handler && compiledScript && context.script == compiledScript &&
      gScriptEngine->getHandlerName(context.handler).equalsNoCase(message))
    return kSendNotHandled;
  Parameter first(bySet ? propertyName : key);
  Parameter second;
  if (newValue) {
    // This return comes before the default stack and the target are replaced, so there is nothing
    // to restore.
    if (!second.storeValue(*newValue)) return kSendError;
    first.next = &second;
  }
  Stack* savedDefaultStack = gDefaultStack;
  BaseObject* savedTarget = gMessageTarget;
  gDefaultStack = getStack();
  gMessageTarget = this;
  SendStatus status = dispatchToInterceptors(kind, message, &first);
  // Interceptors get the message first; the object's own message path sees it only when they let
  // it go on.
  if (goesOn(status)) {
    // Backgrounds are included for a card itself and for a control that lies directly on a card,
    // but not for a group or a control inside one.
    const bool withBackgrounds =
        getType() == kCardType || (getType() != kGroupType && owner && owner->getType() == kCardType);
    status = handleMessage(kind, message, &first, withBackgrounds ? kPassUpWithBackgrounds : kPassUp);
  }
  first.next = nullptr;
  gDefaultStack = savedDefaultStack;
  gMessageTarget = savedTarget;
  return status;
}

// Splits "name[key]" at its first bracket; a name without one keeps an empty key.
static void splitBracketedName(StringRef whole, StringRef& propertyName, StringRef& key) {
  // For "size[wide]" the bracket is at 4 and the last character at 9, so the name is "size" and
  // the key has 9 - 4 - 1 = 4 characters, "wide". A name ending in its first bracket gives an
  // empty key.
  propertyName = whole;
  key = StringRef();
  for (uint32_t i = 0; i < whole.length; ++i) {
    if (whole.pointer[i] != '[') continue;
    propertyName = StringRef(whole.pointer, i);
    const uint32_t last = whole.length - 1;
    key = last > i ? StringRef(whole.pointer + i + 1, last - i - 1) : StringRef();
    return;
  }
}

// The code of a built-in property when the whole name is one property word; 0 otherwise.
static int builtInPropertyCode(StringRef name) {
  // Zero sends the callers on to the custom properties. A bracket is neither letter nor digit, so
  // a name with a key is never taken for a built-in property.
  if (name.length == 0 || name.length > 64) return 0;
  std::string word(name.view());
  for (char& c : word) {
    if (!isAsciiLetter(static_cast<uint8_t>(c)) && !isAsciiDigit(static_cast<uint8_t>(c))) return 0;
    c = static_cast<char>(foldCaseChar(static_cast<uint8_t>(c)));
  }
  const KeywordEntry* entry = findKeyword(kCategoryExpression, word.c_str());
  return entry && entry->kind == kWordProperty ? entry->code : 0;
}

int BaseObject::getUserProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key) {
  switch (code) {
    case kPropertyCustomNamed:
    case kPropertyCustomByVariable: {
      // The value carries the property name on entry.
      value.ensureText();
      // The name is copied out because value is overwritten with the result, while propertyName
      // and perhaps key go on pointing into this copy.
      std::string whole(value.getText().view());
      StringRef propertyName(whole.data(), static_cast<uint32_t>(whole.size()));
      if (code == kPropertyCustomByVariable) {
        if (int builtIn = builtInPropertyCode(propertyName))
          return getProperty(cardId, builtIn, value, StringRef(), false);
        splitBracketedName(StringRef(whole.data(), static_cast<uint32_t>(whole.size())), propertyName, key);
      }
      // The key gets storage of its own before a handler can run, so that it is still good for the
      // lookup afterwards.
      std::string keyText(key.view());
      key = StringRef(keyText.data(), static_cast<uint32_t>(keyText.size()));
      const SendStatus status = offerPropertyMessage(kGetterHandler, propertyName, key, nullptr, value);
      if (status == kSendError) return 0;
      if (status == kSendHandled) {
        if (gResultVariable) gResultVariable->value.toScriptValue(value, true);
        else value.clear();
        // The result variable can change with the next message, so the value must not depend on
        // it.
        value.makeOwned();
        return 1;
      }
      // With a key, the property name names the set and the key the element: "colors[sky]" reads
      // "sky" in the set "colors", while plain "sky" reads it in the current set. The set is
      // looked up only now because the handler may have changed the list.
      Variable* set = key.length ? findPropertySet(propertyName) : userPropertySets;
      ArrayValue* array = arrayOf(set);
      ArrayElement* element =
          array ? array->lookup(key.length ? key : propertyName, kKeysCaseSensitive, false) : nullptr;
      // A property that does not exist reads as empty and still counts as success.
      if (element) element->value.toScriptValue(value, true);
      else value.clear();
      return 1;
    }
    case kPropertyCustomKeys: {
      ArrayValue* array = arrayOf(key.length ? findPropertySet(key) : userPropertySets);
      if (array) array->listKeys(value);
      else value.clear();
      return 1;
    }
    case kPropertyCustomProperties: {
      Variable* set = key.length ? findPropertySet(key) : userPropertySets;
      if (set && set->value.isArray()) value.setArray(&set->value, false);
      else value.clear();
      return 1;
    }
    case kPropertyCustomPropertySet:
      // The head of the list is the current set. The unnamed set reads as empty, just as when
      // there is no set.
      if (userPropertySets && userPropertySets->name.length) value.setText(userPropertySets->name);
      else value.clear();
      value.makeTextOwned();
      return 1;
    default: {  // the named sets
      value.clear();
      bool first = true;
      // Names come out in list order, so a current set that has a name is listed first.
      for (Variable* set = userPropertySets; set; set = set->next) {
        if (!set->name.length) continue;
        value.appendText(set->name, kAppendLineFeed, first);
        first = false;
      }
      return 1;
    }
  }
}

int BaseObject::setUserProperty(uint32_t cardId, int code, ScriptValue& value, StringRef propertyName,
                                StringRef key) {
  switch (code) {
    case kPropertyCustomNamed:
    case kPropertyCustomByVariable: {
      // Both texts are copied before the message goes out, since the handler may alter whatever
      // they point into.
      std::string whole(propertyName.view());
      std::string keyText(key.view());
      propertyName = StringRef(whole.data(), static_cast<uint32_t>(whole.size()));
      key = StringRef(keyText.data(), static_cast<uint32_t>(keyText.size()));
      if (code == kPropertyCustomByVariable) {
        if (int builtIn = builtInPropertyCode(propertyName))
          return setProperty(cardId, builtIn, value, StringRef(), StringRef(), false);
        splitBracketedName(StringRef(whole.data(), static_cast<uint32_t>(whole.size())), propertyName, key);
      }
      const SendStatus status = offerPropertyMessage(kSetterHandler, propertyName, key, &value, value);
      if (status == kSendError) return 0;
      // A handler that took the message has replaced the write, so the stored value stays as it
      // is.
      if (status == kSendHandled) return 1;
      Variable* set = nullptr;
      // Writing creates what is missing: a set named by the property when there is a key,
      // otherwise the default set.
      if (key.length) {
        set = findPropertySet(propertyName);
        if (!set) set = addPropertySet(propertyName);
      } else {
        set = obtainDefaultPropertySet();
      }
      ArrayValue* array = obtainArray(set);
      ArrayElement* element =
          array ? array->lookup(key.length ? key : propertyName, kKeysCaseSensitive, true) : nullptr;
      if (!element) return 0;
      element->value.release();
      if (!element->value.setFromScriptValue(value)) return 0;
      set->commit(value, 0);
      return 1;
    }
    case kPropertyCustomKeys: {
      Variable* set = key.length ? findPropertySet(key) : userPropertySets;
      const StringRef text = value.getText();
      // Emptying a set that does not exist succeeds without creating it.
      if (text.length == 0) {
        if (set) set->value.clear();
        return 1;
      }
      if (!set) set = key.length ? addPropertySet(key) : obtainDefaultPropertySet();
      if (!set) return 0;
      // The new array is built aside and swapped in at the end, so running out of memory leaves
      // the old elements alone. With keys a and b, the text "b\nc" keeps the value of b, adds an
      // empty c and drops a.
      Variant rebuilt;
      if (!rebuilt.makeArray()) return 0;
      ArrayValue* old = arrayOf(set);
      bool stored = true;
      forEachLine(text, [&](StringRef line) {
        ArrayElement* element = rebuilt.getArray()->lookup(line, kKeysCaseSensitive, true);
        if (!element) {
          stored = false;
          return;
        }
        ArrayElement* kept = old ? old->lookup(line, kKeysCaseSensitive, false) : nullptr;
        if (kept && !element->value.deepCopy(kept->value)) stored = false;
      });
      if (!stored) return 0;
      set->value.swap(rebuilt);
      return 1;
    }
    case kPropertyCustomProperties: {
      Variable* set = key.length ? findPropertySet(key) : userPropertySets;
      Variant* source = value.getArray();
      // A value that is not an array empties the set.
      if (!source || !source->getArray()) {
        if (set) set->value.clear();
        return 1;
      }
      if (!set) set = key.length ? addPropertySet(key) : obtainDefaultPropertySet();
      if (!set) return 0;
      // The copy is complete before the swap, so a failed copy leaves the set unchanged.
      Variant copy;
      if (!copy.deepCopy(*source)) return 0;
      set->value.swap(copy);
      return 1;
    }
    case kPropertyCustomPropertySet: {
      const StringRef setName = value.getText();
      // This makes sure the list has a head, which the comparison below reads without a null
      // check.
      if (!obtainDefaultPropertySet()) return 0;
      if (sameName(userPropertySets, setName)) return 1;
      // The chosen set moves to the front and the others keep their order: from "", A, B, choosing
      // B gives B, "", A. An unknown name gets a new empty set.
      Variable* chosen = unlinkSet(userPropertySets, setName);
      if (!chosen) chosen = newPropertySet(setName);
      if (!chosen) return 0;
      chosen->next = userPropertySets;
      userPropertySets = chosen;
      return 1;
    }
    default: {  // the named sets
      const std::string names(value.getText().view());
      Variable* newList = nullptr;
      Variable** tail = &newList;
      bool stored = true;
      forEachLine(StringRef(names.data(), static_cast<uint32_t>(names.size())), [&](StringRef line) {
        for (Variable* s = newList; s; s = s->next)
          if (sameName(s, line)) return;  // named twice: one set
        // Sets named again are moved over with their contents rather than rebuilt. From B, "", A,
        // the text "A\nC" keeps A, creates C, frees B and ends as "", A, C.
        Variable* set = unlinkSet(userPropertySets, line);
        if (!set) set = newPropertySet(line);
        if (!set) {
          stored = false;
          return;
        }
        *tail = set;
        tail = &set->next;
      });
      // The unnamed set cannot be listed in the text, so it is rescued before the sets left over
      // are freed. It then goes to the front and becomes the current set.
      Variable* defaultSet = unlinkSet(userPropertySets, StringRef());
      freePropertySets();
      if (!defaultSet && newList) defaultSet = newPropertySet(StringRef());
      if (defaultSet) {
        defaultSet->next = newList;
        newList = defaultSet;
      }
      userPropertySets = newList;
      // On failure the sets obtained so far remain in use, and only the result tells of the
      // missing ones.
      return stored ? 1 : 0;
    }
  }
}
