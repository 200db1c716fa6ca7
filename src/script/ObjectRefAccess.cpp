// Reading and writing through a reference: evaluating, putting into, after and before,
// deleting, selecting, properties of objects and of field chunks, and menu-line flags.
#include <cstdio>
#include <string>

#include "controls/Button.h"
#include "objects/BaseObject.h"
#include "objects/ListNode.h"
#include "objects/ScriptEngine.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// Whether objects of the type hold a text that scripts read and write through their `text`.
bool holdsTextProperty(int type) {
  // Fields are left out because the callers read and edit them through Field's own functions, by
  // character range, instead of storing a whole text property.
  return type == kAudioClipType || type == kVideoClipType || type == kButtonType || type == kImageType;
}

// A copy of the context's settings that owns its own buffer and starts empty.
struct Scratch {
  // Clearing after the copy drops the value but keeps the settings, so a chunk located in the
  // scratch text is counted under the same settings as in the context, and the context's own value
  // stays untouched.
  explicit Scratch(const ScriptValue& context) : value(context) { value.clear(); }
  ScriptValue value;
};

// The menu text of a button into the value, in single-byte form.
int getButtonText(BaseObject* button, uint32_t cardId, ScriptValue& value) {
  // Not for buttons alone: putValue also comes here for images and for audio and video clips,
  // whose text is the same property.
  if (!button->getProperty(cardId, kPropertyText, value, StringRef(), false)) return 0;
  return value.ensureText();
}

}  // namespace

// Reads the whole text into the context from one of three places (a variable, object or resource;
// the owner of a nested reference; any other source expression) and narrows it to the chunk at the
// end. Each path evaluates the chunk numbers after it has settled which parts are in force and,
// except for a resource, before it reads the text.
int ObjectRef::evaluate(ScriptValue& context) {
  // The chunk parts' numbers are evaluated before the text is read: they may run a handler that
  // changes it. Nothing runs between reading a variable and locating the chunk in it, so its
  // text may be borrowed and its cursor used.
  ChunkOrdinals ordinals;
  Variant* read = nullptr;
  if (variableNode || !source || resourceClause || hasObjectClause()) {
    if (variableNode) {
      // No resolution runs on this path, so parts a re-read text left behind by an earlier one
      // would still override the node's own.
      dropReread();
      evaluateOrdinals(context, ordinals);
      // A variable named without a key is read from its Variant as the node would read it.
      read = variableSource();
      if (read) {
        read->toScriptValue(context, false);
      } else if (!variableNode->evaluate(context)) {
        recordRun(kRuntimeReferenceVariable);
        return 0;
      }
    } else {
      if (resourceClause && !readResource(context)) return 0;
      BaseObject* object = nullptr;
      uint32_t cardId = 0;
      // Resolving comes before the numbers are evaluated, because a re-read text may bring chunk
      // parts of its own, and evaluateOrdinals must see those.
      if (resolve(context, object, cardId, true)) {
        evaluateOrdinals(context, ordinals);
        const int type = object->getType();
        if (holdsTextProperty(type)) {
          if (!object->getProperty(cardId, kPropertyText, context, StringRef(), false)) {
            recordRun(kRuntimeObjectProperty);
            return 0;
          }
        } else if (type == kFieldType) {
          Field* field = static_cast<Field*>(object);
          // This flag hides the outer Variant pointer, which stays null here, so extractChunk gets
          // no chunk cursor for a field's text.
          int read = 0;
          if (kind == kReferencePosition && refersToText()) {
            // A click, pointer or selection range that is not there reads as the empty text.
            uint32_t start = 0, end = 0;
            read = 1;
            if (getFunctionRange(field, start, end)) read = field->getTextRange(cardId, start, end, context);
            else context.setText(gEmptyText);
          } else {
            read = field->getPlainText(cardId, context);
          }
          if (!read) {
            recordRun(kErrorNotBuiltYet);
            return 0;
          }
        } else {
          recordRun(kRuntimeNoTextToRead);
          return 0;
        }
      } else if (!(resourceClause && !hasObjectClause())) {
        recordRun(kRuntimeNoObject);
        return 0;
      } else {
        // A resource read as it is: a borrowed text is copied before the numbers are evaluated.
        const bool text = context.kind == kValueText || context.kind == kValueTextAndNumber;
        if (!hasNoChunk() && text && !context.isTextInBuffer()) context.makeTextOwned();
        evaluateOrdinals(context, ordinals);
      }
    }
  } else if (kind == kReferenceOwner) {
    BaseObject* object = nullptr;
    uint32_t cardId = 0;
    // The cast relies on the source of an owner reference being an ObjectRef; its object is
    // resolved here and its owner property read below.
    ObjectRef* nested = static_cast<ObjectRef*>(source);
    dropReread();
    if (!nested->resolve(context, object, cardId, true)) {
      recordRun(kRuntimeObjectExpression);
      return 0;
    }
    evaluateOrdinals(context, ordinals);
    // A stack that the application counts as open reads as having an empty owner; for other
    // objects the owner property is asked.
    if (object->getType() == kStackType && gApplication &&
        gApplication->isOpenStack(static_cast<Stack*>(object))) {
      context.clear();
    } else if (!object->getProperty(cardId, kPropertyOwner, context, StringRef(), false)) {
      recordRun(kRuntimeObjectProperty);
      return 0;
    }
  } else {
    dropReread();
    evaluateOrdinals(context, ordinals);
    // Not null when the whole source expression is a variable named without a key; its Variant is
    // then also handed to extractChunk, which may use its chunk cursor.
    read = variableSource();
    if (read) {
      read->toScriptValue(context, false);
    } else if (!source->evaluate(context)) {
      recordRun(kRuntimeReferenceValue);
      return 0;
    }
  }
  // This counts re-read parts too, so a reference with no chunk of its own is still narrowed when
  // the text it was read from named one.
  if (hasNoChunk()) return 1;
  // An array has no text to cut, so a chunk of it is taken from the empty text.
  if (context.kind == kValueArray) context.clear();
  if (!extractChunk(context, ordinals, read)) {
    recordRun(kRuntimeChunkExtract, context.getText());
    return 0;
  }
  return 1;
}

// Gives start and end as offsets in the field's whole text. A position function limits the search
// to its own range first; otherwise the whole plain text is searched, and for writing the field
// itself may be padded before this returns.
int ObjectRef::resolveFieldRange(ScriptValue& value, Field* field, uint32_t cardId, uint32_t& start,
                                 uint32_t& end, ChunkPurpose purpose) {
  Scratch text(value);
  ChunkOrdinals ordinals;
  if (kind == kReferencePosition) {
    uint32_t first = 0, last = 0;
    if (!getFunctionRange(field, first, last)) {
      recordRun(kRuntimeFieldChunk);
      return 0;
    }
    start = first;
    end = last;
    if (hasNoChunk()) return 1;
    evaluateOrdinals(value, ordinals);
    uint32_t chunkStart = 0, chunkEnd = 0;
    if (!field->getTextRange(cardId, first, last, text.value) ||
        !locateChunk(text.value, ordinals, chunkStart, chunkEnd, purpose, nullptr)) {
      recordRun(kRuntimeFieldChunk);
      return 0;
    }
    // The chunk was located inside the function's range, so its offsets are shifted by that
    // range's start: a range from 10 to 20 with a chunk at 3 to 5 gives 13 to 15.
    start = first + chunkStart;
    end = first + chunkEnd;
    return 1;
  }
  evaluateOrdinals(value, ordinals);
  if (!field->getPlainText(cardId, text.value)) {
    recordRun(kRuntimeFieldChunk);
    return 0;
  }
  // Locating for a write may insert delimiters into this text, so it gets a buffer of its own
  // first; the length taken next shows afterwards whether any were inserted.
  text.value.makeTextOwned();
  const uint32_t before = text.value.getText().length;
  if (!locateChunk(text.value, ordinals, start, end, purpose, nullptr)) {
    recordRun(kRuntimeFieldChunk);
    return 0;
  }
  const StringRef padded = text.value.getText();
  if (padded.length != before) {
    // Write the inserted delimiters back through the field so that its styles are kept.
    Scratch original(value);
    // The field is read a second time because the first copy has been padded in place; comparing
    // the two shows where the delimiters went in.
    if (!field->getPlainText(cardId, original.value)) {
      recordRun(kRuntimeFieldChunk);
      return 0;
    }
    const StringRef old = original.value.getText();
    uint32_t j = 0;
    while (j < old.length && old.pointer[j] == padded.pointer[j]) ++j;
    // The common tail is trimmed without crossing j, which leaves just the inserted bytes. If
    // "a,b\nc" was padded to "a,b,,\nc", j stops at 3, the tails end at 3 and 5, and ",," is
    // inserted at 3.
    uint32_t oldTail = old.length, newTail = padded.length;
    while (oldTail > j && newTail > j && old.pointer[oldTail - 1] == padded.pointer[newTail - 1]) {
      --oldTail;
      --newTail;
    }
    // The field must take the padding before this returns, since start and end are offsets in the
    // padded text. An empty range is replaced, so no existing character loses its style.
    if (!field->replaceRange(cardId, j, j, StringRef(padded.pointer + j, newTail - j))) {
      recordRun(kRuntimeFieldChunk);
      return 0;
    }
  }
  return 1;
}

int ObjectRef::resolveOrRecord(ScriptValue& context, BaseObject*& object, uint32_t& cardId,
                               uint32_t errorCode) {
  // Re-reading is allowed, so a container's value can name the object. Callers therefore ask
  // refersToText or hasNoChunk after this call, when the parts that text brought are in force.
  if (resolve(context, object, cardId, true)) return 1;
  recordRun(errorCode);
  return 0;
}

int ObjectRef::readResource(ScriptValue& value) {
  // Needs a resource clause, which callers check first. The name is evaluated before the
  // restricted-mode test, so a name that fails reports its own error in either mode.
  if (!resourceClause->first || !resourceClause->first->evaluate(value)) {
    recordRun(kRuntimeReferenceVariable);
    return 0;
  }
  // A resource reaches files or the network: restricted mode refuses it.
  if (gRestrictedMode) {
    recordRun(kRuntimeRestricted);
    return 0;
  }
  if (gScriptEngine) gScriptEngine->resolveValueSource(value);
  return 1;
}

// Stores to the whole resource only; a reference to text within one ends in the error at the
// bottom. Callers must have a resource clause in place.
int ObjectRef::putResource(ScriptValue& context, int mode) {
  if (!refersToText() && kind != kReferencePosition) {
    // The resource's name is evaluated in a scratch value, because the context holds the data to
    // be stored.
    Scratch reference(context);
    if (!resourceClause->first || !resourceClause->first->evaluate(reference.value) ||
        !reference.value.ensureText()) {
      recordRun(kRuntimeReferenceVariable);
      return 0;
    }
    if (gRestrictedMode) {
      recordRun(kRuntimeRestricted);
      return 0;
    }
    // An array, or a value that cannot be turned into text, is stored as empty content and does
    // not fail the command.
    if (context.kind == kValueArray) context.clear();
    if (!context.ensureText()) context.clear();
    std::string data(reinterpret_cast<const char*>(context.getText().pointer), context.getText().length);
    if (mode == kPutAfter || mode == kPutBefore) {
      // The resource is read first; one that cannot be read counts as empty.
      Scratch old(context);
      old.value.setText(reference.value.getText());
      gScriptEngine->resolveValueSource(old.value);
      const std::string had(reinterpret_cast<const char*>(old.value.getText().pointer),
                            old.value.getText().length);
      // Before and after are done by rewriting the whole content: with "ab" in the resource,
      // putting "c" after writes "abc" and putting it before writes "cab".
      data = mode == kPutAfter ? had + data : data + had;
    }
    (void)gScriptEngine->writeValueSource(reference.value.getText(),
                                          StringRef(data.data(), static_cast<uint32_t>(data.size())));
    // The answer is 1 whether or not the write worked, since a failed write is reported through
    // the result and not as a run-time error.
    return 1;
  }
  // Waiting: a chunk of a resource is stored once resources keep their contents between uses.
  recordRun(kErrorNotBuiltYet);
  return 0;
}

// The value serves twice: as the context in which the reference is resolved and its chunk numbers
// evaluated, and then as the place for the property.
int ObjectRef::getProperty(int code, ScriptValue& value, StringRef key, bool effective) {
  if (resourceClause && !readResource(value)) return 0;
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolveOrRecord(value, object, cardId, kRuntimeNoObject)) return 0;
  if (refersToText()) {
    if (object->getType() != kFieldType) {
      recordRun(kRuntimeChunkNotInField);
      return 0;
    }
    Field* field = static_cast<Field*>(object);
    uint32_t start = 0, end = 0;
    // Locating for a read adds no delimiters, so asking for the property of a chunk past the end
    // leaves the field's text as it was.
    if (!resolveFieldRange(value, field, cardId, start, end, ChunkPurpose::kRead)) return 0;
    if (!field->getChunkProperty(cardId, code, value, effective, start, end)) {
      recordRun(kRuntimeChunkPropertyGet);
      return 0;
    }
    return 1;
  }
  if (!object->getProperty(cardId, code, value, key, effective)) {
    recordRun(kRuntimeObjectProperty);
    return 0;
  }
  return 1;
}

int ObjectRef::setProperty(int code, ScriptValue& value, StringRef name, StringRef key, bool raw) {
  if (resourceClause) {
    // The value already holds the new setting, so the resource is read into a scratch value that
    // is then dropped; only a failure matters here.
    Scratch resource(value);
    if (!readResource(resource.value)) return 0;
  }
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolveOrRecord(value, object, cardId, kRuntimeNoObject)) return 0;
  if (refersToText()) {
    const int type = object->getType();
    if (type == kFieldType) {
      Field* field = static_cast<Field*>(object);
      uint32_t start = 0, end = 0;
      // Locating for a write can pad the field, so setting a property on a line past the end first
      // adds the line breaks that line needs.
      if (!resolveFieldRange(value, field, cardId, start, end, ChunkPurpose::kWrite)) return 0;
      if (!field->setChunkProperty(cardId, code, value.getText(), start, end)) {
        recordRun(kRuntimeChunkPropertySet);
        return 0;
      }
      return 1;
    }
    if (type == kButtonType) {
      bool on = false;
      if (!parseBoolean(value.getText(), on)) {
        recordRun(kRuntimeBadBoolean, value.getText());
        return 0;
      }
      // setFlagProperty knows the menu's disabled mark only as kPropertyDisabled, so enabled is
      // turned into its opposite: enabled true becomes disabled false.
      if (code == kPropertyEnabled) {
        code = kPropertyDisabled;
        on = !on;
      }
      // setFlagProperty starts afresh from the reference: it resolves the object again and
      // evaluates the chunk numbers, which this path has not done.
      return setFlagProperty(value, code, on);
    }
    recordRun(kRuntimeChunkNotInField);
    return 0;
  }
  if (!object->setProperty(cardId, code, value, name, key, raw)) {
    recordRun(kRuntimeObjectProperty);
    return 0;
  }
  return 1;
}

int ObjectRef::selectChunk(ScriptValue& context, int mode, bool whole, bool replaceSelection) {
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolveOrRecord(context, object, cardId, kRuntimeNoObject)) return 0;
  // An object that is not open can't be selected, except one whose id is 0, which passes this
  // test.
  if (object->openCount == 0 && object->id != 0) {
    recordRun(kRuntimeSelectClosed);
    return 0;
  }
  // Only a plain reference in mode 3 selects the object itself; a chunk, a position function's
  // text, a caret mode or a request for the whole text goes on to the text branches below.
  if (!whole && !(kind == kReferencePosition && refersToText()) && mode == 3 && hasNoChunk()) {
    if (gObjectSelection) {
      if (replaceSelection) gObjectSelection->clear(1);
      gObjectSelection->add(object);
    }
    return 1;
  }
  const int type = object->getType();
  // Waiting: a button whose menu shows through a field is selected like a field once buttons
  // keep menu fields.
  if (type == kFieldType) {
    Field* field = static_cast<Field*>(object);
    uint32_t start = 0, end = 0;
    if (whole) {
      end = field->getTotalLength();
    } else if (!resolveFieldRange(context, field, 0, start, end, ChunkPurpose::kRead)) {
      return 0;
    }
    // A caret is an empty range at one end of the chunk: for 2 to 5, mode 1 gives 5 to 5 and mode
    // 4 gives 2 to 2.
    if (mode == 1) start = end;
    else if (mode == 4) end = start;
    if (!field->selectTextRange(start, end, true, false)) {
      recordRun(kErrorNotBuiltYet);
      return 0;
    }
    return 1;
  }
  if (type == kButtonType) {
    Scratch text(context);
    uint32_t start = 0, end = 0;
    ChunkOrdinals ordinals;
    evaluateOrdinals(context, ordinals);
    if (!getButtonText(object, cardId, text.value) ||
        !locateChunk(text.value, ordinals, start, end, ChunkPurpose::kDelete, nullptr)) {
      recordRun(kRuntimeChunkLocate);
      return 0;
    }
    const StringRef menu = text.value.getText();
    uint32_t menuLine = 1;
    for (uint32_t i = 0; i <= start && i < menu.length; ++i)
      if (menu.pointer[i] == '\n') ++menuLine;
    if (!static_cast<Button*>(object)->selectMenuLine(menuLine)) {
      recordRun(kErrorNotBuiltYet);
      return 0;
    }
    return 1;
  }
  recordRun(kRuntimeChunkNotInField);
  return 0;
}

int ObjectRef::locateFieldChunk(ScriptValue& context, Field*& field, uint32_t& cardId, uint32_t& start,
                                uint32_t& end) {
  field = nullptr;
  start = end = 0;
  BaseObject* object = nullptr;
  if (!resolveOrRecord(context, object, cardId, kRuntimeNoObject)) return 0;
  if (object->getType() != kFieldType) {
    recordRun(kRuntimeChunkNotInField);
    return 0;
  }
  field = static_cast<Field*>(object);
  // The range is the one for a deletion, widened by the delimiter or blanks that go with the
  // chunk. The field is already set if this fails, so callers must go by the answer and not by the
  // pointer.
  return resolveFieldRange(context, field, cardId, start, end, ChunkPurpose::kDelete);
}

int ObjectRef::deleteTarget(ScriptValue& context) {
  dropReread();
  // Only a chunk of a variable is handled here. A variable without one goes on below, where its
  // value is resolved as a reference to the object to delete.
  if (variableNode && !hasNoChunk()) {
    Scratch text(context);
    uint32_t start = 0, end = 0;
    ChunkOrdinals ordinals;
    evaluateOrdinals(context, ordinals);
    if (!variableNode->evaluate(text.value)) {
      recordRun(kRuntimeChunkVariable);
      return 0;
    }
    if (text.value.kind == kValueArray) text.value.clear();
    if (!locateChunk(text.value, ordinals, start, end, ChunkPurpose::kDelete, nullptr)) {
      recordRun(kRuntimeChunkLocate);
      return 0;
    }
    // The chunk is cut from a copy and the whole copy is stored back into the variable. With
    // "a,b,c" and a range of 2 to 4, "a,c" is stored.
    text.value.replaceRange(gEmptyText, start, end);
    if (!variableNode->assign(context, text.value, kPutInto)) {
      recordRun(kRuntimeChunkStore);
      return 0;
    }
    return 1;
  }
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolveOrRecord(context, object, cardId, kRuntimeNoObject)) return 0;
  // Asked after resolving, so a variable whose value names a chunk of a field or button deletes
  // that text and not the object.
  if (refersToText()) {
    const int type = object->getType();
    if (type == kButtonType) {
      Scratch text(context);
      uint32_t start = 0, end = 0;
      ChunkOrdinals ordinals;
      evaluateOrdinals(context, ordinals);
      if (!getButtonText(object, cardId, text.value) ||
          !locateChunk(text.value, ordinals, start, end, ChunkPurpose::kDelete, nullptr)) {
        recordRun(kRuntimeChunkLocate);
        return 0;
      }
      text.value.replaceRange(gEmptyText, start, end);
      if (!object->setProperty(cardId, kPropertyText, text.value, StringRef(), StringRef(), false)) {
        recordRun(kRuntimeChunkStore);
        return 0;
      }
      return 1;
    }
    if (type == kFieldType) {
      Field* field = static_cast<Field*>(object);
      uint32_t start = 0, end = 0;
      if (!resolveFieldRange(context, field, cardId, start, end, ChunkPurpose::kDelete)) return 0;
      // A field is edited in place, unlike a button, whose whole text is written back, so the text
      // outside the range is not replaced.
      if (!field->replaceRange(cardId, start, end, gEmptyText)) {
        recordRun(kRuntimeChunkStore);
        return 0;
      }
      return 1;
    }
    recordRun(kRuntimeChunkNotInField);
    return 0;
  }
  // deleteObject may refuse, and then nothing has been queued. Once it agrees, the object is only
  // appended to gDeferredDeletions, so it still exists while the running statement finishes.
  if (!object->deleteObject()) {
    recordRun(kRuntimeDeleteRefused);
    return 0;
  }
  if (object->getType() == kStackType && gStacksToRelease)
    gStacksToRelease->remove(static_cast<Stack*>(object));
  object->appendTo(gDeferredDeletions);
  return 1;
}

int ObjectRef::setFlagProperty(ScriptValue& context, int code, bool on) {
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolveOrRecord(context, object, cardId, kRuntimeFlagObject)) return 0;
  if (hasNoChunk()) {
    // The flag travels in a fresh value that keeps the context's script and handler, so the
    // caller's value is not overwritten; the property's answer is passed on unchanged.
    ScriptValue flag(object, context.script, context.handler);
    flag.setText(booleanText(on ? 1 : 0));
    return object->setProperty(cardId, code, flag, StringRef(), StringRef(), false);
  }
  if (object->getType() != kButtonType) {
    recordRun(kRuntimeFlagObject);
    return 0;
  }
  Scratch text(context);
  uint32_t start = 0, end = 0;
  ChunkOrdinals ordinals;
  evaluateOrdinals(context, ordinals);
  if (!getButtonText(object, cardId, text.value) ||
      !locateChunk(text.value, ordinals, start, end, ChunkPurpose::kWrite, nullptr)) {
    recordRun(kRuntimeChunkLocate);
    return 0;
  }
  // The text is edited below, so it gets its own buffer before the menu view is taken. That view
  // is read only before an edit, which may move the buffer.
  text.value.makeTextOwned();
  StringRef menu = text.value.getText();
  bool changed = false;
  if (code == kPropertyDisabled) {
    // A disabled line starts with "(". Disabling "Cut" stores "(Cut" and enabling takes the byte
    // off again; the length test covers an empty line at the end of the menu.
    const bool disabled = start < menu.length && menu.pointer[start] == '(';
    if (on && !disabled) {
      text.value.insertFilled(start, '(', 1);
      changed = true;
    } else if (!on && disabled) {
      text.value.replaceRange(gEmptyText, start, start + 1);
      changed = true;
    }
  } else {
    // The other flags swap one state letter, n with c and u with r, and leave another letter
    // alone. For "(!nBold" starting at 0, the marker moves to 1 past the parenthesis and then to
    // 2, where switching on turns n into c.
    uint32_t marker = start;
    if (marker < menu.length && menu.pointer[marker] == '(') ++marker;
    ++marker;  // the marker's second byte carries its state
    if (marker < menu.length) {
      const uint8_t letter = menu.pointer[marker];
      uint8_t replaced = letter;
      if (on) replaced = letter == 'n' ? 'c' : letter == 'u' ? 'r' : letter;
      else replaced = letter == 'c' ? 'n' : letter == 'r' ? 'u' : letter;
      if (replaced != letter) {
        text.value.replaceRange(StringRef(&replaced, 1), marker, marker + 1);
        changed = true;
      }
    }
  }
  // When the line already has the wanted state nothing is stored, so padding that locating for a
  // write added to the copy is dropped as well.
  if (!changed) return 1;
  if (!object->setProperty(cardId, kPropertyText, text.value, StringRef(), StringRef(), false)) {
    recordRun(kRuntimeChunkStore);
    return 0;
  }
  return 1;
}

// A resource is handed over whole, and a plain put into a variable or object stores the value
// directly. Everything else builds the new text: locate the chunk, shrink the range for before or
// after, replace it and store the result.
int ObjectRef::putValue(ScriptValue& context, int mode) {
  dropReread();
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  // The object is resolved only when there is neither a variable nor a resource, so below this
  // block it may be used only where variableNode is null.
  if (!variableNode && !resourceClause) {
    if (!resolveOrRecord(context, object, cardId, kRuntimePutNoObject)) return 0;
    const int type = object->getType();
    if (!holdsTextProperty(type) && type != kFieldType) {
      recordRun(kRuntimePutNoText);
      return 0;
    }
  }
  if (resourceClause) return putResource(context, mode);
  if (!refersToText() && kind != kReferencePosition && mode == kPutInto) {
    if (variableNode) {
      if (!variableNode->assign(context, context, kPutInto)) {
        recordRun(kRuntimeChunkStore);
        return 0;
      }
      return 1;
    }
    if (!context.ensureText()) context.clear();
    if (!object->setProperty(cardId, kPropertyText, context, StringRef(), StringRef(), false)) {
      recordRun(kRuntimeChunkStore);
      return 0;
    }
    return 1;
  }

  // From here on the value is spliced in as bytes, so it must be text: an array counts as empty
  // and a number is formatted first.
  if (context.kind == kValueArray) context.clear();
  else if (context.kind == kValueNumber && !context.formatNumber()) {
    recordRun(kRuntimeChunkStore);
    return 0;
  }
  if (mode != kPutInto && mode != kPutAfter && mode != kPutBefore) {
    std::fprintf(stderr, "put: mode %d is no place to put a value\n", mode);
    return 1;
  }
  // Appending to a whole variable is left to the variable itself, without reading and rewriting
  // its text. Putting before has no such short way and goes through the splice below.
  if (variableNode && hasNoChunk() && mode == kPutAfter) {
    if (!variableNode->assign(context, context, kPutAfter)) {
      recordRun(kRuntimeChunkStore);
      return 0;
    }
    return 1;
  }
  // The value put may be borrowed from a variable that a chunk's number changes: it is copied
  // before the numbers are evaluated, and they before the target's text is read.
  if (!hasNoChunk() && context.getText().length && !context.isTextInBuffer()) context.makeTextOwned();
  // This is a view of the context's text, so the context must keep that text until the replacement
  // is done; the target is read into its own scratch value for this reason.
  const StringRef newText = context.getText();
  Scratch target(context);
  uint32_t start = 0, end = 0;
  Field* field = nullptr;
  ChunkOrdinals ordinals;
  if (variableNode) {
    evaluateOrdinals(context, ordinals);
    if (!variableNode->evaluate(target.value)) {
      recordRun(kRuntimeChunkVariable);
      return 0;
    }
    if (target.value.kind == kValueArray) target.value.clear();
    if (!locateChunk(target.value, ordinals, start, end, ChunkPurpose::kWrite, nullptr)) {
      recordRun(kRuntimeChunkLocate);
      return 0;
    }
  } else if (object->getType() == kFieldType) {
    field = static_cast<Field*>(object);
    // The scratch value is passed as the working value, not the context, whose text newText still
    // points into.
    if (!resolveFieldRange(target.value, field, cardId, start, end, ChunkPurpose::kWrite)) return 0;
  } else {
    evaluateOrdinals(context, ordinals);
    if (!getButtonText(object, cardId, target.value) ||
        !locateChunk(target.value, ordinals, start, end, ChunkPurpose::kWrite, nullptr)) {
      recordRun(kRuntimeChunkLocate);
      return 0;
    }
  }
  // After and before insert without removing anything: a chunk at 2 to 5 becomes the empty range 5
  // to 5 or 2 to 2.
  if (mode == kPutAfter) start = end;
  else if (mode == kPutBefore) end = start;
  if (field) {
    if (!field->replaceRange(cardId, start, end, newText)) {
      recordRun(kRuntimeChunkStore);
      return 0;
    }
    return 1;
  }
  if (!target.value.replaceRange(newText, start, end)) {
    recordRun(kRuntimeChunkStore);
    return 0;
  }
  // The spliced text is the whole new value, so it is stored with into whatever the mode was;
  // before or after has already been settled by the range.
  const int stored = variableNode ? variableNode->assign(context, target.value, kPutInto)
                                  : object->setProperty(cardId, kPropertyText, target.value, StringRef(),
                                                        StringRef(), false);
  if (!stored) {
    recordRun(kRuntimeChunkStore);
    return 0;
  }
  return 1;
}
