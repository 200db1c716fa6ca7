// The stack's record in a stack file and the layout of its contents (docs/stack-file.md).
#include <cstring>
#include <new>

#include "media/AudioClip.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"
#include "values/Variable.h"

namespace {

// Saves a stack as a run of tagged records and rebuilds it from them. A stack's own record comes
// first, then its controls, cards and clips, and after a main stack's objects its substacks. save
// drives the writing; loadRecord followed by loadContents drives the reading, and loadObjects
// hands back the first tag that does not belong to the stack it reads. Both directions share
// gStreamTransformKey, which points at a protected stack's digest while its contents pass. Each
// step returns a stream status, and the first one other than kStreamOk stops the work. Fields
// carry no names in the file, so the write and read functions must change together.
constexpr char kUnknownRecordText[] = "file is damaged: it holds a record of an unknown kind";
// Waiting: the further control of tag 25 reads its own record once its class is built; until then
// a file that holds one cannot be read (and is never written).
constexpr char kObjectsWaitingText[] = "can't read controls or clips yet";

// Does nothing when there is no result variable; the load then reports its failure by the return
// code alone.
void setResult(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

// Chooses between the two messages at the end of loadObjects. The tags that loadObjects handles
// itself never get that far, so there only kControl25Tag gives true.
bool isObjectTag(uint8_t tag) {
  switch (tag) {
    case kCardTag:
    case kGroupTag:
    case kButtonTag:
    case kFieldTag:
    case kImageTag:
    case kScrollbarTag:
    case kMagnifierTag:
    case kColorPaletteTag:
    case kGraphicTag:
    case kEpsObjectTag:
    case kAudioClipTag:
    case kVideoClipTag:
    case kPlayerTag:
    case kControl25Tag: return true;
    default: return false;
  }
}

// Saves the nodes of a circular list from head until the walk comes round to head again. The test
// stands at the end because the first node is head itself. No count or end mark is written: the
// reader knows a list is over by the next tag, and an empty list (null head) leaves no trace in
// the file.
template <class T>
int saveRing(T* head, FileStream* stream, uint32_t options) {
  if (!head) return kStreamOk;
  T* node = head;
  do {
    int r = node->save(stream, options);
    if (r != kStreamOk) return r;
    node = node->template nextAs<T>();
  } while (node != head);
  return kStreamOk;
}

// The stack's part of the extended block: window states that scripts set, written only when
// one of them is on (so that a stack without them writes the base block byte for byte).
constexpr uint32_t kWindowStateIconified = 0x1;
constexpr uint32_t kWindowStateAuxOption = 0x2;
constexpr uint32_t kWindowStateFullScreen = 0x4;
constexpr uint32_t kWindowStateLength = 12;  // u32 states and the restore rectangle

}  // namespace

// Translates the flags in memory, which lie in two different fields, into the file's own bits, so
// the flags can be renumbered without changing the format. An iconified full screen stack gives
// 0x1 | 0x4 = 0x5; 0 means that there is nothing to store.
uint32_t Stack::savedWindowStates() const {
  uint32_t states = 0;
  if (stateFlags & kStackIconified) states |= kWindowStateIconified;
  if (stateFlags & kStackAuxWindowOption) states |= kWindowStateAuxOption;
  if (stackStateFlags & kStackFullScreen) states |= kWindowStateFullScreen;
  return states;
}

// The header is written even when no state is on, with length 0, because loadExtendedData expects
// one before the extended records. With states the length is 4 bytes for the bits plus four 2-byte
// rectangle values, 12 in all; it does not count the records that follow.
int Stack::saveExtendedData(BlockWriter& writer, bool dropIds) {
  const uint32_t states = savedWindowStates();
  int r = writer.writeTagAndLength(0, states ? kWindowStateLength : 0);
  if (r == kStreamOk && states) {
    r = writer.writeU32(states);
    // The cast keeps the bit pattern of a negative coordinate: -5 goes out as 0xFFFB, and readI16
    // on loading makes it -5 again.
    if (r == kStreamOk) r = writer.writeU16(static_cast<uint16_t>(restoreRect.x));
    if (r == kStreamOk) r = writer.writeU16(static_cast<uint16_t>(restoreRect.y));
    if (r == kStreamOk) r = writer.writeU16(restoreRect.width);
    if (r == kStreamOk) r = writer.writeU16(restoreRect.height);
  }
  return r == kStreamOk ? writeExtendedRecords(writer, dropIds) : r;
}

// bytesLeft covers the header, the stack's own part and the extended records together. The states
// are switched on here but never off, so a flag that was already set stays set.
int Stack::loadExtendedData(BlockReader& reader, const char*, uint32_t bytesLeft) {
  uint32_t tag, length, headerSize;
  reader.markPosition();
  int r = reader.readTagAndLength(tag, length, headerSize);
  if (r != kStreamOk) return r;
  // The length comes from the file, so it is checked against what the block still holds before
  // anything is read or skipped by it.
  if (length > reader.bytesLeft()) return kStreamReadFailed;
  // Marks the first byte after the header, so that the skip below counts from there however much
  // of the part has been read.
  reader.markPosition();
  // A shorter part is skipped whole and leaves the states and the restore rectangle as they were.
  // A part of 20 bytes has its first 12 read and the other 8 skipped.
  if (length >= kWindowStateLength) {
    uint32_t states = 0;
    r = reader.readU32(states);
    if (r == kStreamOk) r = reader.readI16(restoreRect.x);
    if (r == kStreamOk) r = reader.readI16(restoreRect.y);
    if (r == kStreamOk) r = reader.readU16(restoreRect.width);
    if (r == kStreamOk) r = reader.readU16(restoreRect.height);
    if (r != kStreamOk) return r;
    if (states & kWindowStateIconified) stateFlags |= kStackIconified;
    if (states & kWindowStateAuxOption) stateFlags |= kStackAuxWindowOption;
    if (states & kWindowStateFullScreen) stackStateFlags |= kStackFullScreen;
  }
  // Anything a later version put after the states is skipped.
  if ((r = reader.skipFromMark(length)) != kStreamOk) return r;
  const uint32_t used = headerSize + length;
  // Returning here also keeps the unsigned subtraction below from wrapping. If the header took 4
  // bytes and the length is 12, used is 16: with 16 bytes left there are no records, with 40 the
  // records get 24.
  if (used >= bytesLeft) return kStreamOk;
  return readExtendedRecords(reader, bytesLeft - used);
}

// The order and widths here are the format that readStackFields expects. The last argument of the
// string calls is the size of the length prefix in bytes; externalFiles has 4, so it is not held
// to the 65535 bytes that a 2-byte prefix can count.
int Stack::writeStackFields(FileStream* stream) {
  int r = writeU16BigEndian(minWidth, stream);
  if (r == kStreamOk) r = writeU16BigEndian(minHeight, stream);
  if (r == kStreamOk) r = writeU16BigEndian(maxWidth, stream);
  if (r == kStreamOk) r = writeU16BigEndian(maxHeight, stream);
  if (r == kStreamOk) r = writeU16BigEndian(decorations, stream);
  if (r == kStreamOk) r = writeU32BigEndian(windowShapeId, stream);
  if (r == kStreamOk) r = writeU32BigEndian(iconImageId, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(title, stream, 2);
  if (r == kStreamOk) r = writeLengthPrefixedString(menuGroupName, stream, 2);
  if (r == kStreamOk) r = writeLengthPrefixedString(externalFiles, stream, 4);
  if (r == kStreamOk) r = writeU16BigEndian(fontCount, stream);
  for (uint16_t i = 0; i < fontCount && r == kStreamOk; ++i) {
    r = writeLengthPrefixedString(fontTable[i].name, stream, 2);
    if (r == kStreamOk) r = writeU16BigEndian(fontTable[i].size, stream);
    if (r == kStreamOk) r = writeU16BigEndian(fontTable[i].style, stream);
  }
  if (r == kStreamOk) r = writeU16BigEndian(fileReferenceCount, stream);
  for (uint16_t i = 0; i < fileReferenceCount && r == kStreamOk; ++i) {
    r = writeLengthPrefixedString(fileReferences[i].name, stream, 2);
    if (r == kStreamOk) r = writeLengthPrefixedString(fileReferences[i].path, stream, 2);
  }
  // This byte tells the reader whether the link colours follow; it must be 0 or 1, as
  // readStackFields refuses other values.
  if (r == kStreamOk) r = writeByte(linkColors ? 1 : 0, stream);
  if (linkColors) {
    for (int i = 0; i < 3 && r == kStreamOk; ++i) {
      r = writeU16BigEndian(linkColors->colors[i].red, stream);
      if (r == kStreamOk) r = writeU16BigEndian(linkColors->colors[i].green, stream);
      if (r == kStreamOk) r = writeU16BigEndian(linkColors->colors[i].blue, stream);
      if (r == kStreamOk) r = writeLengthPrefixedString(linkColors->names[i], stream, 2);
    }
    if (r == kStreamOk) r = writeByte(linkColors->underline, stream);
  }
  return r;
}

// Reads straight into the stack's fields, so a failure leaves those read so far filled in. The
// stack must not hold a font table, file references or link colours yet, because their pointers
// are overwritten without being freed.
int Stack::readStackFields(FileStream* stream) {
  int r = readU16BigEndian(minWidth, stream);
  if (r == kStreamOk) r = readU16BigEndian(minHeight, stream);
  if (r == kStreamOk) r = readU16BigEndian(maxWidth, stream);
  if (r == kStreamOk) r = readU16BigEndian(maxHeight, stream);
  if (r == kStreamOk) r = readU16BigEndian(decorations, stream);
  if (r == kStreamOk) r = readU32BigEndian(windowShapeId, stream);
  if (r == kStreamOk) r = readU32BigEndian(iconImageId, stream);
  if (r == kStreamOk) r = readLengthPrefixedString(title, stream, 2);
  if (r == kStreamOk) r = readLengthPrefixedString(menuGroupName, stream, 2);
  if (r == kStreamOk) r = readLengthPrefixedString(externalFiles, stream, 4);
  uint16_t count = 0;
  if (r == kStreamOk) r = readU16BigEndian(count, stream);
  if (r != kStreamOk) return r;
  // A font entry takes at least 6 bytes, a file reference 4: counts are checked first.
  if (count > stream->remaining() / 6) return kStreamReadFailed;
  if (count) {
    fontTable = static_cast<FontEntry*>(allocateMemory(count * sizeof(FontEntry)));
    if (!fontTable) return kStreamReadFailed;
    // All entries get their default value before fontCount is set, and the count is set before the
    // strings are read. If a read fails midway, the count covers the strings already read and the
    // entries after them are still in a defined state.
    for (uint16_t i = 0; i < count; ++i) fontTable[i] = FontEntry();
    fontCount = count;
    for (uint16_t i = 0; i < count && r == kStreamOk; ++i) {
      r = readLengthPrefixedString(fontTable[i].name, stream, 2);
      if (r == kStreamOk) r = readU16BigEndian(fontTable[i].size, stream);
      if (r == kStreamOk) r = readU16BigEndian(fontTable[i].style, stream);
    }
  }
  if (r == kStreamOk) r = readU16BigEndian(count, stream);
  if (r != kStreamOk) return r;
  // The 4 bytes are two empty strings, each just a 2-byte prefix. With 10 bytes remaining at most
  // 2 references can follow, so a count of 3 is refused before memory is allocated for it.
  if (count > stream->remaining() / 4) return kStreamReadFailed;
  if (count) {
    fileReferences = static_cast<FileReference*>(allocateMemory(count * sizeof(FileReference)));
    if (!fileReferences) return kStreamReadFailed;
    for (uint16_t i = 0; i < count; ++i) fileReferences[i] = FileReference();
    fileReferenceCount = count;
    for (uint16_t i = 0; i < count && r == kStreamOk; ++i) {
      r = readLengthPrefixedString(fileReferences[i].name, stream, 2);
      if (r == kStreamOk) r = readLengthPrefixedString(fileReferences[i].path, stream, 2);
    }
  }
  uint8_t hasLinks = 0;
  if (r == kStreamOk) r = readByte(hasLinks, stream);
  if (r != kStreamOk) return r;
  if (hasLinks > 1) return kStreamReadFailed;
  if (hasLinks) {
    // Stored in the stack before reading, so that names read before a failure still belong to it.
    linkColors = new (std::nothrow) LinkColors();
    if (!linkColors) return kStreamReadFailed;
    for (int i = 0; i < 3 && r == kStreamOk; ++i) {
      r = readU16BigEndian(linkColors->colors[i].red, stream);
      if (r == kStreamOk) r = readU16BigEndian(linkColors->colors[i].green, stream);
      if (r == kStreamOk) r = readU16BigEndian(linkColors->colors[i].blue, stream);
      if (r == kStreamOk) r = readLengthPrefixedString(linkColors->names[i], stream, 2);
    }
    if (r == kStreamOk) r = readByte(linkColors->underline, stream);
  }
  return r;
}

// Writes no end tag after the last record, although loadObjects stops at one; that is left to the
// caller.
int Stack::save(FileStream* stream, uint32_t options) {
  // The salt and digest are written before this stack's transform starts (a substack's come
  // after its main stack's records, whose key is still in force).
  gStreamTransformKey = nullptr;
  // A digest of any other length can't serve as the key. The stack is then saved under the plain
  // tag with a null digest, since loadRecord refuses a plain stack that carries one.
  const bool protectedStack = passwordDigest && std::strlen(passwordDigest) == kScrambleKeyLength;
  int r = writeByte(protectedStack ? kProtectedStackTag : kStackTag, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(passwordSalt, stream, 2);
  if (r == kStreamOk) r = writeLengthPrefixedString(protectedStack ? passwordDigest : nullptr, stream, 2);
  if (r != kStreamOk) return r;
  // The key is the digest itself and not a copy, so passwordDigest must not be freed or replaced
  // until the key is cleared.
  if (protectedStack) gStreamTransformKey = reinterpret_cast<const uint8_t*>(passwordDigest);
  r = saveCommonRecord(stream, false, true);
  if (r == kStreamOk) r = writeStackFields(stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  if (r == kStreamOk) r = saveObjects(stream, options);
  // Substacks must come last: saving one clears the key, so nothing of this stack could be written
  // with its own key afterwards. Only a main stack saves them, which keeps the file one level
  // deep, as loadContents expects.
  if (r == kStreamOk && isMainStack()) r = saveRing(substacks, stream, options);
  gStreamTransformKey = nullptr;
  return r;
}

// loadObjects goes by the tags and would take these lists in another order too, but within a list
// the file order becomes the order of the loaded objects.
int Stack::saveObjects(FileStream* stream, uint32_t options) {
  int r = saveRing(controls, stream, options);
  if (r == kStreamOk) r = saveRing(cards, stream, options);
  if (r == kStreamOk) r = saveRing(audioClips, stream, options);
  if (r == kStreamOk) r = saveRing(videoClips, stream, options);
  return r;
}

// The caller has already read the tag. Only the stack's own record is read here; on success a
// protected stack's key stays in force, because its objects are read next by loadObjects.
int Stack::loadRecord(FileStream* stream, const char* versionText, uint8_t tag) {
  if (tag != kStackTag && tag != kProtectedStackTag) return kStreamReadFailed;
  gStreamTransformKey = nullptr;
  freeMemory(passwordSalt);
  freeMemory(passwordDigest);
  // Cleared at once, so that a failed read below can't leave pointers to freed strings.
  passwordSalt = passwordDigest = nullptr;
  int r = readLengthPrefixedString(passwordSalt, stream, 2);
  if (r == kStreamOk) r = readLengthPrefixedString(passwordDigest, stream, 2);
  if (r != kStreamOk) return r;
  if (tag == kProtectedStackTag) {
    // The same length test as in save; a digest that is missing or of another length can't be used
    // as the key.
    if (!passwordDigest || std::strlen(passwordDigest) != kScrambleKeyLength) return kStreamReadFailed;
    gStreamTransformKey = reinterpret_cast<const uint8_t*>(passwordDigest);
    // A protected stack starts out locked, whatever the flag was before.
    stateFlags &= ~uint32_t{kStackUnlocked};
  } else if (passwordDigest) {
    // save writes no digest under the plain tag, so the tag and the contents disagree here.
    return kStreamReadFailed;
  }
  r = loadCommonRecord(stream, versionText);
  if (r == kStreamOk) r = readStackFields(stream);
  if (r == kStreamOk) r = loadCustomPropertySets(stream);
  return r;
}

// Reads one object per turn: the tag here, the rest of the record in the object's own load. It
// ends well only at an end tag or the tag of another stack; running out of data before that is a
// failure.
int Stack::loadObjects(FileStream* stream, const char* versionText) {
  for (;;) {
    uint8_t tag;
    int r = readByte(tag, stream);
    if (r != kStreamOk) return r;
    if (tag == kEndTag || tag == kStackTag || tag == kProtectedStackTag) {
      // Steps back over the tag, so that loadContents can read it again and decide whether a
      // substack follows.
      stream->seek(-1, FileStream::kFromCurrent);
      return kStreamOk;
    }
    if (tag == kCardTag) {
      Card* card = new (std::nothrow) Card();
      if (!card) return kStreamReadFailed;
      // The card joins the stack before it reads, so that what it reads is freed with the stack
      // when the load fails.
      card->owner = this;
      card->appendTo(cards);
      // The first card in the file becomes the current one, unless the stack already has one.
      if (!currentCard) currentCard = card;
      if ((r = card->load(stream, versionText)) != kStreamOk) return r;
      continue;
    }
    if (tag == kGroupTag) {
      Group* group = new (std::nothrow) Group();
      if (!group) return kStreamReadFailed;
      // Registered first, like a card, so that a failed load frees it with the stack.
      group->owner = this;
      registerObject(group);
      if ((r = group->load(stream, versionText)) != kStreamOk) return r;
      continue;
    }
    if (tag == kButtonTag || tag == kScrollbarTag || tag == kImageTag || tag == kGraphicTag ||
        tag == kFieldTag || tag == kEpsObjectTag || tag == kColorPaletteTag || tag == kPlayerTag ||
        tag == kMagnifierTag) {
      // Of the controls only buttons, scrollbars, images, graphics, fields, EPS objects, colour
      // palettes, players and magnifier views read their records yet.
      bool known = false;
      Control* control = newControlForTag(tag, known);
      if (!control) return kStreamReadFailed;
      control->owner = this;
      registerObject(control);
      if ((r = control->load(stream, versionText)) != kStreamOk) return r;
      continue;
    }
    if (tag == kAudioClipTag) {
      AudioClip* clip = new (std::nothrow) AudioClip();
      if (!clip) return kStreamReadFailed;
      // In the list first, like a card, so that a failed load frees it with the stack.
      clip->owner = this;
      clip->appendTo(audioClips);
      if ((r = clip->load(stream, versionText)) != kStreamOk) return r;
      continue;
    }
    if (tag == kVideoClipTag) {
      VideoClip* clip = new (std::nothrow) VideoClip();
      if (!clip) return kStreamReadFailed;
      clip->owner = this;
      clip->appendTo(videoClips);
      if ((r = clip->load(stream, versionText)) != kStreamOk) return r;
      continue;
    }
    // Only this failure leaves a text in the result; the others in this function return just their
    // status.
    setResult(isObjectTag(tag) ? kObjectsWaitingText : kUnknownRecordText);
    return kStreamReadFailed;
  }
}

// Called on a main stack after its loadRecord. Each substack is read with loadRecord and
// loadObjects and not with this method, so that it can't take the stacks after it as its own
// substacks.
int Stack::loadContents(FileStream* stream, const char* versionText, bool inProgramFile) {
  int r = loadObjects(stream, versionText);
  if (r != kStreamOk) return r;
  for (;;) {
    uint8_t tag;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    if (tag != kStackTag && tag != kProtectedStackTag) {
      // The tag after the last substack is left in the stream for the caller.
      stream->seek(-1, FileStream::kFromCurrent);
      break;
    }
    Stack* substack = new (std::nothrow) Stack();
    if (!substack) return kStreamReadFailed;
    // Joined before it is read, so that a substack that fails midway is already held by its main
    // stack.
    addSubstack(substack);
    if (inProgramFile) substack->stackStateFlags |= kStackInProgramFile;
    if ((r = substack->loadRecord(stream, versionText, tag)) != kStreamOk) return r;
    if ((r = substack->loadObjects(stream, versionText)) != kStreamOk) return r;
  }
  // The key of the last stack read may still be in force, and it points into that stack's digest.
  gStreamTransformKey = nullptr;
  return kStreamOk;
}
