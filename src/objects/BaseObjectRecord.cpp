// The common object record that opens every object's record, its extended block, and the
// tag-24 records of the named user property sets.
#include <cstring>
#include <new>

#include "graphics/InkTable.h"
#include "objects/BaseObject.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "stackfile/ArrayRecord.h"
#include "stackfile/BlockStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// Record flags (the high 12 bits of the word that also holds the pattern count).
constexpr uint16_t kRecordExtendedBlock = 0x10;
// The blend level byte sits after the extended block, near the end of the record, and goes out
// only in the extended format.
constexpr uint16_t kRecordBlendLevel = 0x20;
constexpr uint16_t kRecordNoFocusBorder = 0x40;
constexpr uint16_t kRecordExtraKept = 0x80;
// Set whenever the script is kept out of its early 2-byte slot. With an extended block the script
// opens that block, so the 4-byte form is used only when this bit stands without
// kRecordExtendedBlock.
constexpr uint16_t kRecordLongScript = 0x100;
constexpr uint16_t kRecordEditLocked = 0x200;
constexpr uint16_t kRecordInk = 0x400;
constexpr uint16_t kRecordAlternateId = 0x800;
constexpr uint16_t kRecordHintText = 0x1000;
constexpr uint16_t kRecordShadowDistance = 0x2000;
constexpr uint16_t kRecordLineWidth = 0x4000;
// Covers the first set alone. Named sets travel as tagged records through saveCustomPropertySets,
// and array data of any set can also go into the extended block.
constexpr uint16_t kRecordPropertySets = 0x8000;

// Bits of the base part's section header inside the extended block.
constexpr uint32_t kBasePropertySets = 1;
// Both bits may stand in one tag (3). The sets then come first in the body and the script
// reference follows.
constexpr uint32_t kBaseSharedScript = 2;

// Scripts at least this long travel with a 4-byte count.
constexpr uint32_t kLongScriptLength = 65535;

ArrayValue* arrayOf(Variable* set) { return set ? set->value.getArray() : nullptr; }

bool hasElements(Variable* set) {
  ArrayValue* array = arrayOf(set);
  return array && array->hasElements();
}

// The array of a set, made empty when it has none. Null when memory ran out.
ArrayValue* obtainArray(Variable* set) {
  // Passing null through lets a caller nest this around a call that makes the set and test for
  // failure once.
  if (!set) return nullptr;
  // An existing array is kept as it is; only a value of another kind is turned into one.
  if (!set->value.isArray() && !set->value.makeArray()) return nullptr;
  return set->value.getArray();
}

}  // namespace

// Writes an empty class part, tag 0 and length 0, before the base records. loadExtendedData
// expects that header first, so it must go out even though it carries nothing.
int BaseObject::saveExtendedData(BlockWriter& writer, bool dropIds) {
  int r = writer.writeTagAndLength(0, 0);
  return r == kStreamOk ? writeExtendedRecords(writer, dropIds) : r;
}

// bytesLeft is what the class data may use, without the block's closing byte. The class part is
// stepped over and the remainder handed to readExtendedRecords.
int BaseObject::loadExtendedData(BlockReader& reader, const char*, uint32_t bytesLeft) {
  uint32_t tag, length, headerSize;
  reader.markPosition();
  int r = reader.readTagAndLength(tag, length, headerSize);
  if (r != kStreamOk) return r;
  // The class part of the base is empty; anything a later version put there is skipped.
  if (length > reader.bytesLeft()) return kStreamReadFailed;
  if ((r = reader.readBytes(nullptr, length)) != kStreamOk) return r;
  uint32_t used = headerSize + length;
  // Nothing left means the base records were omitted, which is valid. The test also keeps the
  // unsigned subtraction below from wrapping: with 20 bytes and a class part of 5, 15 are passed
  // on.
  if (used >= bytesLeft) return kStreamOk;
  return readExtendedRecords(reader, bytesLeft - used);
}

// Works in two passes because the length precedes the data: the first adds up sizes, the second
// writes. Both must pick the same sets and count the same bytes, or the reader will lose its
// place.
int BaseObject::writeExtendedRecords(BlockWriter& writer, bool) {
  uint64_t setsLength = 0;
  uint32_t number = 0;
  for (Variable* set = userPropertySets; set; set = set->next) {
    ++number;
    // Each set costs a 4-byte number plus its array. Arrays of 20 and 30 bytes give 24 + 34 = 58,
    // and the closing zero number below makes 62.
    if (hasElements(set)) setsLength += 4 + fullArraySize(*arrayOf(set));
  }
  const bool writeSets = setsLength > 0;
  if (writeSets) setsLength += 4;
  // The shared-script reference: the donor's id, its stack's name and, for a substack, the main
  // stack's name (known while the entry is bound; empty otherwise).
  const SharedScriptEntry* entry = sharedScriptUse ? sharedScriptUse->getEntry() : nullptr;
  const char* donorStack = entry ? entry->getStackName() : "";
  const char* mainStack = "";
  if (entry && entry->getObject()) {
    Stack* stack = entry->getObject()->getStack();
    Stack* main = stack && !stack->isMainStack() ? stack->getMainStack() : nullptr;
    if (main && main->name) mainStack = main->name;
  }
  // The fixed 8 bytes are the two marker bytes, the 4-byte id and one terminator for each name. A
  // donor stack "ab" with no main stack gives 8 + 2 + 0 = 10.
  const uint64_t referenceLength = entry ? 8 + std::strlen(donorStack) + std::strlen(mainStack) : 0;
  // With neither part present no header is written at all; readExtendedRecords accepts zero
  // remaining bytes for this case.
  if (!writeSets && !entry) return kStreamOk;
  // The sum is kept in 64 bits so that it can be checked before it is narrowed for the header.
  if (setsLength + referenceLength > 0x7FFFFFFF) return kStreamTooLong;
  const uint32_t tag = (writeSets ? kBasePropertySets : 0) | (entry ? kBaseSharedScript : 0);
  int r = writer.writeTagAndLength(tag, static_cast<uint32_t>(setsLength + referenceLength));
  if (writeSets) {
    number = 0;
    for (Variable* set = userPropertySets; set && r == kStreamOk; set = set->next) {
      // Counted before empty sets are skipped, so a number is the set's place in the list. If only
      // the first and third sets hold elements, 1 and 3 are written. Starting at 1 leaves 0 free
      // to end the sequence.
      ++number;
      if (!hasElements(set)) continue;
      r = writer.writeU32(number);
      if (r == kStreamOk) r = writeArrayFull(writer, *arrayOf(set));
    }
    if (r == kStreamOk) r = writer.writeU32(0);
  }
  if (entry) {
    if (r == kStreamOk) r = writer.writeByte(1);
    if (r == kStreamOk) r = writer.writeByte(0x80);
    if (r == kStreamOk) r = writer.writeU32(entry->getObjectId());
    if (r == kStreamOk) r = writer.writeCString(donorStack);
    if (r == kStreamOk) r = writer.writeCString(mainStack);
  }
  return r;
}

// Mirrors writeExtendedRecords: numbered sets up to a zero number, then the script reference, each
// present only if its tag bit is set.
int BaseObject::readExtendedRecords(BlockReader& reader, uint32_t bytesLeft) {
  if (bytesLeft == 0) return kStreamOk;
  uint32_t tag, length, headerSize;
  int r = reader.readTagAndLength(tag, length, headerSize);
  if (r != kStreamOk) return r;
  if (length > reader.bytesLeft()) return kStreamReadFailed;
  // Marked after the header, so that the skip at the end is measured from the start of the body.
  reader.markPosition();
  if (tag & kBasePropertySets) {
    for (;;) {
      uint32_t number;
      if ((r = reader.readU32(number)) != kStreamOk) return r;
      if (number == 0) break;
      // A set number beyond what the block could describe is damage, not a reason to make
      // millions of sets.
      if (number > 1 + length / 8) return kStreamReadFailed;
      ArrayValue* array = obtainArray(obtainPropertySet(number));
      if (!array) return kStreamReadFailed;
      if ((r = readArrayFull(reader, *array)) != kStreamOk) return r;
    }
  }
  if (tag & kBaseSharedScript) {
    // Two bytes whose values are not compared, the donor's id and two names; the entry is bound
    // once the stack has loaded (gSharedScriptsPending).
    uint8_t ignored = 0;
    uint32_t donorId = 0;
    if ((r = reader.readByte(ignored)) != kStreamOk || (r = reader.readByte(ignored)) != kStreamOk ||
        (r = reader.readU32(donorId)) != kStreamOk)
      return r;
    // Null from the start, because both are freed below even when reading the first name fails.
    char* donorStack = nullptr;
    char* mainStack = nullptr;
    // The main stack's name is read to move past it and is then dropped; the lookup uses only the
    // donor's id and stack name.
    if ((r = reader.readCString(donorStack)) == kStreamOk) r = reader.readCString(mainStack);
    SharedScriptUse* use = r == kStreamOk ? findSharedScriptEntry(this, donorId, donorStack) : nullptr;
    freeMemory(donorStack);
    freeMemory(mainStack);
    if (r != kStreamOk) return r;
    if (!use) return kStreamReadFailed;
    borrowScript(use);
    gSharedScriptsPending = 1;
  }
  // Moves to the end of the body by its stated length, so data belonging to tag bits not handled
  // here is passed over.
  return reader.skipFromMark(length);
}

// Writes the fields in the exact order loadCommonRecord reads them. Optional fields are announced
// by flag bits, so a new field needs its bit, its write and its read at matching places.
int BaseObject::saveCommonRecord(FileStream* stream, bool dropIds, bool extended) {
  const bool modern = gFileFormatVersion >= kExtendedFormatVersion;
  // Property arrays or a borrowed script force the block in any format, since the plain record has
  // no place for them. Otherwise it needs both the extended format and the caller's request.
  const bool writeBlock = (modern && extended) || hasPropertyArrays() || sharedScriptUse;
  const uint32_t scriptLength = script ? static_cast<uint32_t>(std::strlen(script)) : 0;

  // The low four bits hold the pattern count, so at most 15 patterns are described; the loop
  // writing the ids uses the same mask. Three patterns plus the extended block give 0x0013.
  uint16_t record = static_cast<uint16_t>(patternCount & 0xF);
  if (writeBlock) record |= kRecordExtendedBlock;
  // A script of 65534 bytes stays inline with a 2-byte count; one of 65535 moves out. When a block
  // is written, a script of any length goes there.
  bool scriptOutside = script && (scriptLength >= kLongScriptLength || writeBlock);
  if (scriptOutside) record |= kRecordLongScript;
  // The adjustments are made on a copy, so saving leaves the live object's flags alone. kHasScript
  // must be clear when no inline script follows, or the loader would take the slot mask for a
  // string count.
  uint32_t savedFlags = flags;
  if (scriptOutside) savedFlags &= ~uint32_t{kHasScript};
  if (!script) savedFlags &= ~uint32_t{kHasScript};

  int r = writeU32BigEndian(dropIds ? 0 : id, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(name, stream, 2);
  if (r == kStreamOk) r = writeU32BigEndian(savedFlags, stream);
  if (r == kStreamOk && (flags & kHasOwnFont)) {
    r = writeU16BigEndian(fontIndex, stream);
    if (r == kStreamOk) r = writeU16BigEndian(lineHeight, stream);
  }
  if (r == kStreamOk && script && !scriptOutside) r = writeLengthPrefixedString(script, stream, 2);
  if (r == kStreamOk) r = writeU16BigEndian(slotMask, stream);
  if (r == kStreamOk) r = writeU16BigEndian(colorCount, stream);
  for (uint16_t i = 0; i < colorCount && r == kStreamOk; ++i) {
    r = writeU16BigEndian(colors[i].red, stream);
    if (r == kStreamOk) r = writeU16BigEndian(colors[i].green, stream);
    if (r == kStreamOk) r = writeU16BigEndian(colors[i].blue, stream);
    if (r == kStreamOk) r = writeLengthPrefixedString(colorNames ? colorNames[i] : nullptr, stream, 2);
  }
  if (r != kStreamOk) return r;

  if (userPropertySets) record |= kRecordPropertySets;
  // Fields holding their usual value are left out, here and below. The loader does not touch a
  // field whose bit is clear, so an object about to be loaded must already hold these same values:
  // 2, 4, copy ink and blend level 100.
  if (lineWidth != 2) record |= kRecordLineWidth;
  if (shadowDistance != 4) record |= kRecordShadowDistance;
  if (hintText) record |= kRecordHintText;
  if (alternateId != 0) record |= kRecordAlternateId;
  if (ink != kInkCopy) record |= kRecordInk;
  if (modern && blendLevel != 100) record |= kRecordBlendLevel;
  if (extraFlags & kEditLocked) record |= kRecordEditLocked;
  if (extraFlags & kExtraKept) record |= kRecordExtraKept;
  if (extraFlags & kNoFocusBorder) record |= kRecordNoFocusBorder;

  r = writeU16BigEndian(record, stream);
  // The ids follow the record word directly, and their number is known to the loader only from its
  // low four bits.
  for (uint16_t i = 0; i < (patternCount & 0xF) && r == kStreamOk; ++i)
    r = writeU32BigEndian(patternIds[i], stream);
  if (r == kStreamOk) r = writeI16BigEndian(rect.x, stream);
  if (r == kStreamOk) r = writeI16BigEndian(rect.y, stream);
  if (r == kStreamOk) r = writeU16BigEndian(rect.width, stream);
  if (r == kStreamOk) r = writeU16BigEndian(rect.height, stream);
  if (r == kStreamOk && (record & kRecordPropertySets))
    r = writeArrayStream(stream, arrayOf(userPropertySets));
  if (r == kStreamOk && (record & kRecordLineWidth)) r = writeByte(lineWidth, stream);
  if (r == kStreamOk && (record & kRecordShadowDistance))
    r = writeSignedByte(static_cast<int8_t>(shadowDistance), stream);
  if (r == kStreamOk && (record & kRecordHintText)) r = writeLengthPrefixedString(hintText, stream, 2);
  if (r == kStreamOk && (record & kRecordAlternateId)) r = writeU16BigEndian(alternateId, stream);
  // An image's blend ink in older files (0x80 + 100 - level) goes out as it is.
  if (r == kStreamOk && (record & kRecordInk))
    r = writeByte(modern || ink < kOlderFileInkLimit || (ink & 0x80) ? ink : kInkCopy, stream);
  if (r != kStreamOk) return r;

  if (writeBlock) {
    // The block's length is unknown until its contents are out, so a zero holds the place and is
    // patched afterwards.
    uint64_t lengthAt = stream->position();
    if ((r = writeU32BigEndian(0, stream)) != kStreamOk) return r;
    {
      BlockWriter writer(stream, gStreamTransformKey);
      r = writer.writeCString(script);
      if (r == kStreamOk) r = saveExtendedData(writer, dropIds);
      // Flushed before the closing byte, which goes to the stream directly and must land after
      // everything the writer holds.
      if (r == kStreamOk) r = writer.flush(true);
    }
    if (r == kStreamOk) r = writeByte(0, stream);
    if (r != kStreamOk) return r;
    // The 4 bytes of the length word are not counted, but the closing byte is. A word at 100 and
    // an end at 150 give 46.
    uint64_t length = stream->position() - lengthAt - 4;
    if (length > 0xFFFFFFFFull) return kStreamTooLong;
    // Big-endian, like the placeholder it replaces: 300 becomes 0, 0, 1, 44.
    uint8_t bytes[4] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                        static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    if ((r = stream->patch(lengthAt, bytes, 4)) != kStreamOk) return r;
  } else if (scriptOutside) {
    if ((r = writeLengthPrefixedString(script, stream, 4)) != kStreamOk) return r;
  }
  if (modern) {
    if (record & kRecordBlendLevel) r = writeByte(blendLevel, stream);
    if (r == kStreamOk) r = writeByte(0, stream);  // reserved
  }
  return r;
}

// Fills the object in place and returns at the first failure, leaving the fields read so far
// changed. A caller must not treat the object as loaded unless the result is kStreamOk.
int BaseObject::loadCommonRecord(FileStream* stream, const char* versionText) {
  const bool modern = formatVersionFromText(versionText) >= kExtendedFormatVersion;
  char* text = nullptr;
  int r = readU32BigEndian(id, stream);
  if (r == kStreamOk) r = readLengthPrefixedString(text, stream, 2);
  if (r != kStreamOk) return r;
  // The old name is released only once the new one has been read, so a failed read leaves it in
  // place.
  freeMemory(name);
  name = text;
  if ((r = readU32BigEndian(flags, stream)) != kStreamOk) return r;
  if (flags & kHasOwnFont) {
    // Every version this program reads stores the font as an index into the stack's table.
    if ((r = readU16BigEndian(fontIndex, stream)) != kStreamOk) return r;
    if ((r = readU16BigEndian(lineHeight, stream)) != kStreamOk) return r;
  }
  if (flags & kHasScript) {
    if ((r = readLengthPrefixedString(text, stream, 2)) != kStreamOk) return r;
    adoptScript(text);
  }
  if ((r = readU16BigEndian(slotMask, stream)) != kStreamOk) return r;
  uint16_t count;
  if ((r = readU16BigEndian(count, stream)) != kStreamOk) return r;
  // Each colour takes at least 8 bytes: checked before the arrays are made.
  if (count > stream->remaining() / 8) return kStreamReadFailed;
  freeColorsAndPatterns();
  if (count) {
    colors = static_cast<Color*>(allocateMemory(count * sizeof(Color)));
    colorNames = static_cast<char**>(allocateMemory(count * sizeof(char*)));
    if (!colors || !colorNames) return kStreamReadFailed;
    for (uint16_t i = 0; i < count; ++i) {
      // Every entry gets a defined value before colorCount announces the arrays. If a later read
      // fails, the names not yet reached are null rather than stray pointers.
      colors[i] = Color();
      colorNames[i] = nullptr;
    }
    colorCount = count;
    for (uint16_t i = 0; i < count; ++i) {
      if ((r = readU16BigEndian(colors[i].red, stream)) != kStreamOk) return r;
      if ((r = readU16BigEndian(colors[i].green, stream)) != kStreamOk) return r;
      if ((r = readU16BigEndian(colors[i].blue, stream)) != kStreamOk) return r;
      if ((r = readLengthPrefixedString(colorNames[i], stream, 2)) != kStreamOk) return r;
    }
  }
  uint16_t record;
  if ((r = readU16BigEndian(record, stream)) != kStreamOk) return r;
  // Splits the word into count and flags: 0x4013 gives 3 patterns and the flags 0x4010.
  uint16_t patterns = record & 0xF;
  record &= 0xFFF0;
  if (patterns) {
    if (patterns > stream->remaining() / 4) return kStreamReadFailed;
    patternIds = static_cast<uint32_t*>(allocateMemory(patterns * sizeof(uint32_t)));
    patternImages = static_cast<PatternImageHandle*>(allocateMemory(patterns * sizeof(PatternImageHandle)));
    if (!patternIds || !patternImages) return kStreamReadFailed;
    patternCount = patterns;
    for (uint16_t i = 0; i < patterns; ++i) {
      // Only ids are stored in the file; the image handles start out null.
      patternImages[i] = nullptr;
      if ((r = readU32BigEndian(patternIds[i], stream)) != kStreamOk) return r;
    }
  }
  if ((r = readI16BigEndian(rect.x, stream)) != kStreamOk) return r;
  if ((r = readI16BigEndian(rect.y, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(rect.width, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(rect.height, stream)) != kStreamOk) return r;

  if (record & kRecordPropertySets) {
    ArrayValue* array = obtainArray(obtainDefaultPropertySet());
    if (!array) return kStreamReadFailed;
    if ((r = readArrayStream(stream, *array)) != kStreamOk) return r;
  }
  if (record & kRecordLineWidth) {
    if ((r = readByte(lineWidth, stream)) != kStreamOk) return r;
  }
  if (record & kRecordShadowDistance) {
    if ((r = readByte(shadowDistance, stream)) != kStreamOk) return r;
  }
  if (record & kRecordHintText) {
    freeMemory(hintText);
    if ((r = readLengthPrefixedString(hintText, stream, 2)) != kStreamOk) return r;
  }
  if (record & kRecordAlternateId) {
    if ((r = readU16BigEndian(alternateId, stream)) != kStreamOk) return r;
  }
  if (record & kRecordInk) {
    if ((r = readByte(ink, stream)) != kStreamOk) return r;
  }
  if (record & kRecordEditLocked) extraFlags |= kEditLocked;
  if (record & kRecordNoFocusBorder) extraFlags |= kNoFocusBorder;

  if (record & kRecordExtendedBlock) {
    uint32_t length;
    if ((r = readU32BigEndian(length, stream)) != kStreamOk) return r;
    // Even the smallest block holds a script terminator and a closing byte, so a zero length is
    // refused, as is one reaching past the end of the stream.
    if (length == 0 || length > stream->remaining()) return kStreamReadFailed;
    BlockReader reader(stream, length, gStreamTransformKey);
    if ((r = reader.readCString(text)) != kStreamOk) return r;
    if (text) adoptScript(text);
    // Everything but the block's closing byte belongs to the class data.
    if (reader.bytesLeft() > 1) {
      if ((r = loadExtendedData(reader, versionText, reader.bytesLeft() - 1)) != kStreamOk) return r;
      // The class loader must leave the closing byte unread. This check also keeps the subtraction
      // below from wrapping.
      if (reader.bytesLeft() == 0) return kStreamReadFailed;
      // Passes over class data that was not consumed. If 10 bytes remain, 9 are skipped and the
      // last is the closing byte.
      if ((r = reader.readBytes(nullptr, reader.bytesLeft() - 1)) != kStreamOk) return r;
    }
    uint8_t last = 1;
    if ((r = reader.readByte(last)) != kStreamOk) return r;
    // A closing byte other than zero shows that the contents and the stated length do not agree.
    if (last != 0) return kStreamReadFailed;
  } else if (record & kRecordLongScript) {
    if ((r = readLengthPrefixedString(text, stream, 4)) != kStreamOk) return r;
    adoptScript(text);
  }
  if (modern) {
    if (record & kRecordBlendLevel) {
      if ((r = readByte(blendLevel, stream)) != kStreamOk) return r;
    }
    uint8_t reserved;
    if ((r = readByte(reserved, stream)) != kStreamOk) return r;
  }
  return kStreamOk;
}

// Writes a tag, name and array for each named set in list order; unnamed ones, such as the default
// set, are skipped. No end mark follows: the loader stops at the first different tag.
int BaseObject::saveCustomPropertySets(FileStream* stream) {
  int r = kStreamOk;
  for (Variable* set = userPropertySets; set && r == kStreamOk; set = set->next) {
    if (!set->name.length) continue;
    r = writeByte(kPropertySetTag, stream);
    if (r == kStreamOk) r = writeLengthPrefixedText(set->name, false, stream, 2);
    if (r == kStreamOk) r = writeArrayStream(stream, arrayOf(set));
  }
  return r;
}

// Walks the list after the default set, pairing each record with the next node. Some byte must
// follow the last record, since running out of data while looking for a tag counts as a failure.
int BaseObject::loadCustomPropertySets(FileStream* stream) {
  Variable* reached = nullptr;
  for (;;) {
    uint8_t tag;
    int r = readByte(tag, stream);
    if (r != kStreamOk) return r;
    if (tag != kPropertySetTag) {
      // The byte belongs to whatever record comes next, so it is put back for the caller's next
      // read.
      stream->seek(-1, FileStream::kFromCurrent);
      break;
    }
    char* setName = nullptr;
    if ((r = readLengthPrefixedString(setName, stream, 2)) != kStreamOk) return r;
    // The first named set follows the default set, which is made first when missing.
    if (!reached) reached = obtainDefaultPropertySet();
    if (!reached) {
      freeMemory(setName);
      return kStreamReadFailed;
    }
    // A node already in the list is reused and given the name from the file; a new one is made
    // only at the end of the list.
    Variable* set = reached->next;
    if (!set) {
      set = new (std::nothrow) Variable(StringRef());
      if (!set) {
        freeMemory(setName);
        return kStreamReadFailed;
      }
      // Linked before it is filled, so a failure further down leaves the node in the list instead
      // of losing it.
      reached->next = set;
    }
    freeMemory(set->ownedName);
    set->ownedName = reinterpret_cast<uint8_t*>(setName);
    set->name = StringRef::fromCString(setName);
    ArrayValue* array = obtainArray(set);
    if (!array) return kStreamReadFailed;
    if ((r = readArrayStream(stream, *array)) != kStreamOk) return r;
    // obtainArray made the value an array just to have something to read into; a set that turns
    // out empty goes back to a cleared value.
    if (!array->hasElements()) set->value.clear();
    reached = set;
  }
  return kStreamOk;
}
