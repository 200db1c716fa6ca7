// The lasting value kept in variables, array elements, parameters and custom properties.
#pragma once
#include <cstdint>

#include "values/ScriptValue.h"
#include "values/StringRef.h"
#include "values/ValueKind.h"

class ArrayValue;

// Where a chunk of a Variant's text begins, kept so that reading a chunk near the last one read
// walks on from there instead of from the start of the text. `unit` names the chunk type (the
// reader's own code; 0 when nothing is kept) and `delimiter` the delimiter it was counted under;
// chunk `index` (from 0; negative when no position is kept) begins at byte `offset`; `mark` is
// the unit's own note about the chunks before it, and `count` the number of chunks of the
// whole text (negative when not known). `text` is the text it was taken on, compared, never
// read through.
struct ChunkCursor {
  const uint8_t* text = nullptr;
  uint64_t offset = 0;
  int64_t index = -1;
  int64_t mark = 0;
  int64_t count = -1;
  uint8_t unit = 0;
  uint8_t delimiter = 0;
};

// A tagged value: empty, text, number, text and number, or a keyed array whose elements are
// again Variants. A text is either owned (`ownedBytes`, `ownedSize`) or borrowed (`text` points
// elsewhere and `ownedBytes` is null). In the array state the keyed array takes the place of
// the owned bytes; it is always present in that state.
//
// Every store copies its source before the old contents are released, so storing a value into
// the Variant it came from, or into one of that Variant's own elements, is safe. Allocation
// failures follow the allocator; a text that cannot be copied leaves the Variant empty and a
// failed deep copy of an array leaves it without an array (empty).
//
// A Variant that owns its text may keep a chunk cursor for it (out of line, so that the record
// stays 48 bytes). Every change forgets it, except an append, which keeps where the chunks
// begin but not their count; a copy never takes it, and a borrowed text never has one.
class Variant {
 public:
  Variant() {}
  // Deep copy: arrays are copied element by element.
  Variant(const Variant& other);
  Variant& operator=(const Variant&) = delete;
  ~Variant();

  // Releases the contents (the array with its elements, or the owned bytes), forgets the chunk
  // cursor and leaves the Variant empty, so that a released Variant can be reused or destroyed safely.
  void release();
  // The same: state 0, no owned bytes.
  void clear() { release(); }
  // Copies another Variant deeply into this one (a Variant assigned to itself is unchanged).
  // Answers false when memory ran out.
  bool assign(const Variant& other);
  // Copies a source into this Variant, which must hold nothing yet. Answers false when memory
  // ran out (this Variant is then empty).
  bool deepCopy(const Variant& source);
  // Borrows a view as the text (nothing owned); state 1. The view must outlive the Variant's
  // use of it.
  void setTextRef(StringRef view);
  // Takes a block from allocateMemory as the owned text; state 1.
  void adoptBuffer(uint8_t* block, uint32_t length);
  // A copy of the text, which may lie in this Variant's own storage; state 1. A text that fits
  // the owned buffer (and does not lie in it) is copied into it.
  bool setText(StringRef view);
  // A copy of the text and the number; state 3.
  bool setTextAndNumber(StringRef view, double value);
  // Number only; state 2. A Variant that holds a number alone already only changes it: it owns
  // nothing and keeps no chunk cursor (the change into that state forgot it).
  void setNumber(double value) {
    if (state == kValueNumber) number = value;
    else replaceByNumber(value);
  }
  // Releases the contents and holds the number alone (setNumber's general road).
  void replaceByNumber(double value);
  // Appends a text in place when this Variant holds a text in its own buffer and the added text
  // lies elsewhere: the buffer grows by doubling, so repeated appends take linear time. The
  // state becomes text only. False (nothing changed) when that fast road does not apply or
  // memory ran out; the caller then joins the texts another way. Inline while the text fits
  // the buffer; growing it and every refusal are appendGrowingText's.
  bool appendOwnedText(StringRef added) {
    if ((state != kValueText && state != kValueTextAndNumber) || !ownedBytes || text.pointer != ownedBytes ||
        uint64_t{text.length} + added.length > ownedSize || viewOverlaps(added, ownedBytes, ownedSize))
      return appendGrowingText(added);
    uint8_t* end = ownedBytes + text.length;
    if (added.length <= 8) {
      for (uint32_t i = 0; i < added.length; ++i) end[i] = added.pointer[i];
    } else {
      copyBytes(end, added.pointer, added.length);
    }
    text.length += added.length;
    state = kValueText;
    if (cursor) noteAppend();
    return true;
  }
  // Exchanges the complete contents of two Variants; each chunk cursor goes with its text.
  void swap(Variant& other);
  // Makes this Variant an empty keyed array (releasing what it held). False when memory ran
  // out (the Variant is then empty).
  bool makeArray(uint32_t initialBuckets = 8);

  bool isArray() const { return state == kValueArray; }
  ArrayValue* getArray() const { return state == kValueArray ? array : nullptr; }

  // Puts the contents into a value: empty gives the empty text with the number 0 (kind 3);
  // a text is borrowed, or with copy moved into the value's own buffer; an array is borrowed,
  // or with copy deep-copied into an array the value owns. When the value owns an array and
  // this Variant may lie inside it, the contents are copied whatever `copy` says, so the value
  // never holds a view into storage it is about to free. Answers 1.
  int toScriptValue(ScriptValue& value, bool copy) {
    // The common reads inline: a number, and a text borrowed by a value that owns no array.
    if (state == kValueNumber) {
      value.number = number;
      value.kind = kValueNumber;
      return 1;
    }
    if ((state == kValueText || state == kValueTextAndNumber) && !copy && !(value.ownsArray && value.array)) {
      value.text = text.pointer ? text : gEmptyText;
      value.number = number;
      value.kind = state;
      return 1;
    }
    return toScriptValueInGeneral(value, copy);
  }
  // Stores a value: empty clears, texts and numbers are copied, an array is deep-copied.
  // Answers 1, or 0 when memory ran out.
  int setFromScriptValue(const ScriptValue& value);
  // The keys of an array, one per line, into the value; any other state clears the value.
  void listKeysOrClear(ScriptValue& value) const;
  // Combines every element of an array with an operand by an arithmetic operator code (see
  // ArrayValue::applyArithmetic); on failure (answer 0) the array is unchanged. A Variant that
  // holds no array becomes the empty text and the answer is 1.
  int applyArrayArithmetic(const ScriptValue& operand, int operatorCode);

  // The chunk cursor for the text `view`, the unit and the delimiter, to read and update in
  // place: the one kept, or a fresh one (nothing known) when none was kept for them. Null when
  // `view` is not this Variant's own text (a number-only value formats its text elsewhere, a
  // borrowed text keeps no cursor) or memory ran out.
  ChunkCursor* chunkCursorFor(StringRef view, uint8_t unit, uint8_t delimiter) {
    if (!ownsText(view) || (!cursor && !makeChunkCursor())) return nullptr;
    if (cursor->unit != unit || cursor->delimiter != delimiter || cursor->text != view.pointer ||
        cursor->offset > view.length) {
      *cursor = ChunkCursor();
      cursor->text = view.pointer;
      cursor->unit = unit;
      cursor->delimiter = delimiter;
    }
    return cursor;
  }

  ValueKind state = kValueEmpty;
  uint32_t ownedSize = 0;
  // The union's member in use follows the state: `array` in the array state, else `ownedBytes`.
  union {
    uint8_t* ownedBytes = nullptr;  // text states: the owned text buffer, or null
    ArrayValue* array;              // array state: the keyed array (owned)
  };
  StringRef text;
  double number = 0;

 private:
  // toScriptValue for every state.
  int toScriptValueInGeneral(ScriptValue& value, bool copy);
  // Makes the cursor's record; false when memory ran out.
  bool makeChunkCursor();
  // appendOwnedText's other road: the checks that refuse, and a buffer grown to hold the text.
  bool appendGrowingText(StringRef added);
  // After an append: the chunks before the old end begin where they did; their number may
  // have changed.
  void noteAppend() {
    if (cursor->unit) {
      cursor->text = ownedBytes;
      cursor->count = -1;
    }
  }
  void forgetChunkCursor() {
    if (cursor) cursor->unit = 0;
  }
  bool ownsText(StringRef view) const {
    return (state == kValueText || state == kValueTextAndNumber) && ownedBytes &&
           text.pointer == ownedBytes && view.pointer == text.pointer && view.length == text.length;
  }

  ChunkCursor* cursor = nullptr;  // owned; kept once made, its unit 0 while forgotten
};
