// Variants: release, deep copy, stores, and the moves to and from script values.
#include "values/Variant.h"

#include <algorithm>
#include <cstdlib>

#include <new>
#include <utility>

#include "shell/Allocator.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"

namespace {

// A copy of a view's bytes from allocateMemory; null for an empty view. `ok` is false when
// memory ran out.
uint8_t* copyOfBytes(StringRef view, bool& ok) {
  ok = true;
  if (view.length == 0) return nullptr;
  uint8_t* copy = static_cast<uint8_t*>(allocateMemory(view.length));
  if (!copy) {
    ok = false;
    return nullptr;
  }
  copyBytes(copy, view.pointer, view.length);
  return copy;
}

}  // namespace

// A constructor cannot answer false, so running out of memory leaves the new Variant empty.
// applyArrayArithmetic tests the copy's state for this reason.
Variant::Variant(const Variant& other) { deepCopy(other); }

Variant::~Variant() {
  release();
  delete cursor;
}

void Variant::release() {
  forgetChunkCursor();
  // The state decides how the storage is given back, an array by delete and text bytes by
  // freeMemory, so it is reset only afterwards.
  if (state == kValueArray) {
    delete array;
    array = nullptr;
  } else if (ownedBytes) {  // most releases own nothing: skip the allocator call
    freeMemory(ownedBytes);
  }
  ownedBytes = nullptr;
  ownedSize = 0;
  state = kValueEmpty;
  text = StringRef();
}

// Expects a Variant that owns nothing, because the text case overwrites ownedBytes without freeing
// it. The copy constructor and assign both call it on a fresh object.
bool Variant::deepCopy(const Variant& source) {
  forgetChunkCursor();
  number = source.number;
  switch (source.state) {
    case kValueText:
    case kValueTextAndNumber: {
      bool ok;
      uint8_t* copy = copyOfBytes(source.text, ok);
      if (!ok) {
        state = kValueEmpty;
        return false;
      }
      ownedBytes = copy;
      ownedSize = copy ? source.text.length : 0;
      text = copy ? StringRef(copy, source.text.length) : gEmptyText;
      state = source.state;
      return true;
    }
    case kValueNumber: state = kValueNumber; return true;
    case kValueArray: {
      if (!makeArray()) return false;
      // A partly copied array is dropped, so a failed copy is empty rather than incomplete.
      if (source.array && !array->copyFrom(*source.array)) {
        release();
        return false;
      }
      return true;
    }
    default: state = kValueEmpty; return true;
  }
}

bool Variant::assign(const Variant& other) {
  if (&other == this) return true;
  // Copy first: the other Variant may live inside this one's array.
  Variant copy;
  bool ok = copy.deepCopy(other);
  // The old contents move into the local copy and are freed on return, after other has been read.
  // If the copy failed, this Variant ends up empty, not unchanged.
  swap(copy);
  return ok;
}

void Variant::setTextRef(StringRef view) {
  // Runs before the view is stored, so the view must not point into bytes this Variant owns.
  release();
  text = view.pointer ? view : gEmptyText;
  state = kValueText;
}

void Variant::adoptBuffer(uint8_t* block, uint32_t length) {
  // The block handed in may be the one already owned; releasing it would free the result, so only
  // the length is updated.
  if (state != kValueArray && block && block == ownedBytes) {
    forgetChunkCursor();  // the bytes were written in place
    ownedSize = length;
  } else {
    release();
    ownedBytes = block;
    ownedSize = block ? length : 0;
  }
  text = block ? StringRef(block, length) : gEmptyText;
  state = kValueText;
}

bool Variant::setText(StringRef view) {
  // Example of the limits: a text of 100 bytes reuses a block of 100 to 232 bytes (2 * 100 + 32).
  // Overlapping views are excluded because copyBytes uses memcpy.
  if ((state == kValueText || state == kValueTextAndNumber) && ownedBytes && view.length &&
      view.length <= ownedSize && ownedSize <= 2 * uint64_t{view.length} + 32 &&
      !viewOverlaps(view, ownedBytes, ownedSize)) {
    // The text fits the buffer this Variant owns, without leaving much of it unused: it is
    // copied there instead of into a new one.
    forgetChunkCursor();
    copyBytes(ownedBytes, view.pointer, view.length);
    // ownedSize keeps the block's full size, so appendGrowingText can later use the spare bytes.
    text = StringRef(ownedBytes, view.length);
    state = kValueText;
    return true;
  }
  bool ok;
  uint8_t* copy = copyOfBytes(view, ok);  // before release: the view may be our own bytes
  release();
  // The old contents are already gone here, so a failure leaves the Variant empty.
  if (!ok) return false;
  ownedBytes = copy;
  ownedSize = copy ? view.length : 0;
  text = copy ? StringRef(copy, view.length) : gEmptyText;
  state = kValueText;
  return true;
}

bool Variant::setTextAndNumber(StringRef view, double value) {
  if (!setText(view)) return false;
  // setText leaves the state at kValueText, so the number and the combined state are set after it.
  number = value;
  state = kValueTextAndNumber;
  return true;
}

void Variant::replaceByNumber(double value) {
  release();
  number = value;
  state = kValueNumber;
}

void Variant::swap(Variant& other) {
  // Which pointer is in use depends on the state, so both are taken out as plain addresses before
  // the states are exchanged. Each side then stores the one it receives in the field its new state
  // names.
  void* mine = state == kValueArray ? static_cast<void*>(array) : static_cast<void*>(ownedBytes);
  void* theirs =
      other.state == kValueArray ? static_cast<void*>(other.array) : static_cast<void*>(other.ownedBytes);
  std::swap(state, other.state);
  if (state == kValueArray) array = static_cast<ArrayValue*>(theirs);
  else ownedBytes = static_cast<uint8_t*>(theirs);
  if (other.state == kValueArray) other.array = static_cast<ArrayValue*>(mine);
  else other.ownedBytes = static_cast<uint8_t*>(mine);
  std::swap(ownedSize, other.ownedSize);
  // A text that views its owned block stays right, because view and block change sides together
  // and the bytes do not move.
  std::swap(text, other.text);
  std::swap(number, other.number);
  std::swap(cursor, other.cursor);
}

bool Variant::makeArray(uint32_t initialBuckets) {
  ArrayValue* fresh = new (std::nothrow) ArrayValue(initialBuckets);
  // The old contents go even when the allocation failed, so false means an empty Variant.
  release();
  if (!fresh) return false;
  array = fresh;
  state = kValueArray;
  return true;
}

int Variant::toScriptValueInGeneral(ScriptValue& value, bool copy) {
  // A value that owns an array may be reading one of that array's elements: never leave it
  // holding a view into storage that its next clear would free.
  bool valueOwnsArray = value.ownsArray && value.array;
  switch (state) {
    case kValueText:
    case kValueTextAndNumber:
      value.text = text.pointer ? text : gEmptyText;
      value.number = number;
      value.kind = state;
      // Until here the value only views this Variant's bytes. They are copied on request, or when
      // they may lie in an array the value owns.
      if (copy || valueOwnsArray) value.makeTextOwned();
      return 1;
    case kValueNumber:
      value.number = number;
      value.kind = kValueNumber;
      return 1;
    case kValueArray:
      // The value already refers to this very Variant, which is enough unless a copy was asked for
      // and the value only borrows it.
      if (value.kind == kValueArray && value.array == this && (!copy || value.ownsArray)) return 1;
      if (copy || valueOwnsArray) {
        // Duplicated before setArray changes the value, since this Variant may be an element of
        // the array the value owns.
        Variant* duplicate = new (std::nothrow) Variant(*this);
        if (!duplicate) {
          value.clear();
          return 1;
        }
        value.setArray(duplicate, true);
      } else {
        value.setArray(this, false);
      }
      return 1;
    default:
      // An empty Variant reads as both the empty text and the number 0.
      value.text = value.buffer ? StringRef(value.buffer, 0) : gEmptyText;
      value.number = 0;
      value.kind = kValueTextAndNumber;
      return 1;
  }
}

int Variant::setFromScriptValue(const ScriptValue& value) {
  switch (value.kind) {
    case kValueText: return setText(value.text) ? 1 : 0;
    case kValueNumber: setNumber(value.number); return 1;
    case kValueTextAndNumber: return setTextAndNumber(value.text, value.number) ? 1 : 0;
    case kValueArray:
      if (!value.array) {
        clear();
        return 1;
      }
      // assign copies deeply and copes with an array that is this Variant itself or one of its
      // elements.
      return assign(*value.array) ? 1 : 0;
    default: clear(); return 1;
  }
}

void Variant::listKeysOrClear(ScriptValue& value) const {
  if (state == kValueArray && array) array->listKeys(value);
  else value.clear();
}

int Variant::applyArrayArithmetic(const ScriptValue& operand, int operatorCode) {
  if (state != kValueArray) {
    // Anything but an array becomes the empty text, and that counts as success.
    setTextRef(gEmptyText);
    return 1;
  }
  // The arithmetic runs on a copy that is swapped in only on success, so a failure part way leaves
  // this array as it was.
  Variant result(*this);
  if (result.state != kValueArray || !result.array->applyArithmetic(operand, operatorCode)) return 0;
  swap(result);
  return 1;
}

bool Variant::appendGrowingText(StringRef added) {
  if (state != kValueText && state != kValueTextAndNumber) return false;
  // The text must start at the owned block, or bytes added to the block would not follow it. Added
  // text from inside the block is refused because realloc may move those bytes away.
  if (!ownedBytes || text.pointer != ownedBytes || viewOverlaps(added, ownedBytes, ownedSize)) return false;
  uint64_t needed = static_cast<uint64_t>(text.length) + added.length;
  if (needed > UINT32_MAX) return false;
  if (needed > ownedSize) {
    // At least doubling keeps repeated appends cheap: a full block of 100 bytes that gains 10
    // grows to 200, leaving 90 for later appends.
    uint64_t grown = std::max<uint64_t>(needed, static_cast<uint64_t>(ownedSize) * 2);
    if (grown > UINT32_MAX) grown = needed;
    void* block = std::realloc(ownedBytes, static_cast<size_t>(grown));
    // A failed realloc leaves the old block valid, so the contents are unchanged when this answers
    // false.
    if (!block) return false;
    ownedBytes = static_cast<uint8_t*>(block);
    ownedSize = static_cast<uint32_t>(grown);
  }
  copyBytes(ownedBytes + text.length, added.pointer, added.length);
  text = StringRef(ownedBytes, static_cast<uint32_t>(needed));
  // Any number held before no longer matches the longer text, so only the text form stays valid.
  state = kValueText;
  if (cursor) noteAppend();
  return true;
}

bool Variant::makeChunkCursor() {
  // The pointer is overwritten without a delete, so this is to be called only while cursor is
  // null.
  cursor = new (std::nothrow) ChunkCursor();
  return cursor != nullptr;
}
