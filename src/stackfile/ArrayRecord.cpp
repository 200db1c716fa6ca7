// Writing and reading keyed arrays in the two record formats.
#include "stackfile/ArrayRecord.h"

#include <cstring>
#include <memory>

#include "shell/Allocator.h"
#include "stackfile/StreamIO.h"
#include "values/ArrayValue.h"
#include "values/NumberText.h"

namespace {

// Stores keyed arrays as bytes and reads them back in two layouts. The full layout is recursive:
// writeFull emits the fields, fullSize adds up the same fields without writing, and readFull takes
// them in the same order, so a change to one has to be made in all three. The stream layout is
// flat, leaves nested arrays out and turns numbers into text. encodeArrayText and decodeArrayText
// put a signature before the full layout and run it through a memory stream. A reader that fails
// leaves the elements it has already added; only decodeArrayText clears them.
constexpr int kMaxArrayDepth = 64;
// These values are the kind bytes in stored records, so renumbering them would change how existing
// data reads.
enum ElementKind : uint8_t { kEmpty = 0, kText = 1, kNumber = 2, kTextAndNumber = 3, kArray = 4 };

// A state not listed is stored as an empty element: its key is kept and no value bytes follow.
ElementKind kindOf(const Variant& v) {
  switch (v.state) {
    case kValueText: return kText;
    case kValueNumber: return kNumber;
    case kValueTextAndNumber: return kTextAndNumber;
    case kValueArray: return kArray;
    default: return kEmpty;
  }
}

uint64_t fullSize(const ArrayValue& array, int depth) {
  // The 4 is the element count. One element with key "a" and text "xyz" adds 4 + 1 + 1 for key
  // length, key and kind byte and 4 + 3 for the text, 17 bytes in all.
  uint64_t size = 4;
  for (ArrayElement* e = array.nextElement(nullptr); e; e = array.nextElement(e)) {
    size += 4 + e->keyLength + 1;
    switch (kindOf(e->value)) {
      case kText: size += 4 + e->value.text.length; break;
      case kNumber: size += 8; break;
      case kTextAndNumber: size += 4 + e->value.text.length + 8; break;
      case kArray: size += depth < kMaxArrayDepth ? fullSize(*e->value.array, depth + 1) : 4; break;
      case kEmpty: break;
    }
  }
  return size;
}

int writeFull(BlockWriter& w, const ArrayValue& array, int depth) {
  int r = w.writeU32(array.count());
  for (ArrayElement* e = array.nextElement(nullptr); e && r == kStreamOk; e = array.nextElement(e)) {
    StringRef key = e->key();
    ElementKind kind = kindOf(e->value);
    if ((r = w.writeU32(key.length)) != kStreamOk) break;
    if ((r = w.writeBytes(key.pointer, key.length)) != kStreamOk) break;
    if ((r = w.writeByte(kind)) != kStreamOk) break;
    if (kind == kText || kind == kTextAndNumber) {
      if ((r = w.writeU32(e->value.text.length)) != kStreamOk) break;
      r = w.writeBytes(e->value.text.pointer, e->value.text.length);
    }
    if (r == kStreamOk && (kind == kNumber || kind == kTextAndNumber)) r = w.writeDouble(e->value.number);
    if (r == kStreamOk && kind == kArray) {
      // Arrays nested deeper than the reader accepts are written empty.
      r = depth < kMaxArrayDepth ? writeFull(w, *e->value.array, depth + 1) : w.writeU32(0);
    }
  }
  return r;
}

// Reads `length` bytes of the block into a new buffer, after checking the block holds them.
int readBlockBytes(BlockReader& r, uint32_t length, uint8_t*& bytes) {
  // The output is null after any failure, so a caller that gets an error has nothing to free.
  bytes = nullptr;
  if (length > r.bytesLeft()) return kStreamReadFailed;
  // The extra byte keeps the request above zero for an empty key or text, so a null result means
  // that memory ran out.
  bytes = static_cast<uint8_t*>(allocateMemory(length + 1));
  if (!bytes) return kStreamReadFailed;
  int result = r.readBytes(bytes, length);
  if (result != kStreamOk) {
    freeMemory(bytes);
    bytes = nullptr;
  }
  return result;
}

int readFull(BlockReader& r, ArrayValue& array, int depth) {
  if (depth > kMaxArrayDepth) return kStreamReadFailed;
  uint32_t count;
  int result = r.readU32(count);
  if (result != kStreamOk) return result;
  // Every element takes at least 5 bytes.
  if (count > r.bytesLeft() / 5) return kStreamReadFailed;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t keyLength;
    uint8_t* key;
    if ((result = r.readU32(keyLength)) != kStreamOk) return result;
    if ((result = readBlockBytes(r, keyLength, key)) != kStreamOk) return result;
    uint8_t kind = 0;
    result = r.readByte(kind);
    // The element is made only after its kind byte has been read, so a block that ends before it
    // adds no element. The key buffer is freed right afterwards, whether or not the lookup
    // succeeded.
    ArrayElement* element =
        result == kStreamOk ? array.lookup(StringRef(key, keyLength), true, true) : nullptr;
    freeMemory(key);
    if (result != kStreamOk) return result;
    if (!element) return kStreamReadFailed;
    Variant& value = element->value;
    // An element that was already there loses its old value, so when a key comes twice the later
    // one wins.
    value.clear();
    uint8_t* text = nullptr;
    uint32_t textLength = 0;
    double number = 0;
    if (kind == kText || kind == kTextAndNumber) {
      if ((result = r.readU32(textLength)) != kStreamOk) return result;
      if ((result = readBlockBytes(r, textLength, text)) != kStreamOk) return result;
    }
    if (kind == kNumber || kind == kTextAndNumber) {
      if ((result = r.readDouble(number)) != kStreamOk) {
        freeMemory(text);
        return result;
      }
    }
    switch (kind) {
      case kEmpty: break;
      // The variant takes over the buffer here, so it is not freed; the text-and-number case below
      // hands over a view and frees the buffer itself.
      case kText: value.adoptBuffer(text, textLength); break;
      case kNumber: value.setNumber(number); break;
      case kTextAndNumber: {
        bool ok = value.setTextAndNumber(StringRef(text, textLength), number);
        freeMemory(text);
        if (!ok) return kStreamReadFailed;
        break;
      }
      case kArray:
        if (!value.makeArray()) return kStreamReadFailed;
        if ((result = readFull(r, *value.array, depth + 1)) != kStreamOk) return result;
        break;
      // An unknown kind gives no clue to the length of its value, so reading cannot skip it and go
      // on.
      default: return kStreamReadFailed;
    }
  }
  return kStreamOk;
}

}  // namespace

uint64_t fullArraySize(const ArrayValue& array) { return fullSize(array, 0); }

int writeArrayFull(BlockWriter& writer, const ArrayValue& array) { return writeFull(writer, array, 0); }

int readArrayFull(BlockReader& reader, ArrayValue& array) { return readFull(reader, array, 0); }

int writeArrayStream(FileStream* stream, const ArrayValue* array) {
  // The count comes first in the stream, so one pass counts the elements that are not arrays and a
  // second writes them. Both passes must leave out the same elements.
  uint32_t count = 0;
  if (array)
    for (ArrayElement* e = array->nextElement(nullptr); e; e = array->nextElement(e))
      if (e->value.state != kValueArray) ++count;
  int r = writeU32BigEndian(count, stream);
  // A null array has count 0 and leaves here, before the loop below would use the pointer.
  if (!count) return r;
  // One buffer serves all the numbers in turn and is freed once after the loop.
  uint8_t* numberText = nullptr;
  uint32_t capacity = 0;
  for (ArrayElement* e = array->nextElement(nullptr); e && r == kStreamOk; e = array->nextElement(e)) {
    if (e->value.state == kValueArray) continue;
    StringRef text = e->value.text;
    // Only a plain number is formatted; an element with text and number is written with the text
    // it already has.
    if (e->value.state == kValueNumber) {
      uint32_t length = formatNumberText(numberText, capacity, e->value.number, 0, 6, 0);
      if (!numberText) return kStreamWriteFailed;
      text = StringRef(numberText, length);
    } else if (e->value.state == kValueEmpty) {
      text = StringRef();
    }
    // A null key or text pointer is replaced by that of gEmptyText, with the length still passed
    // separately.
    r = writeLengthPrefixedBytes(e->key().pointer ? e->key().pointer : gEmptyText.pointer, e->keyLength,
                                 stream, false, 4);
    if (r == kStreamOk)
      r = writeLengthPrefixedBytes(text.pointer ? text.pointer : gEmptyText.pointer, text.length, stream,
                                   false, 4);
  }
  freeMemory(numberText);
  return r;
}

int readArrayStream(FileStream* stream, ArrayValue& array) {
  uint32_t count;
  int r = readU32BigEndian(count, stream);
  if (r != kStreamOk) return r;
  // Every element takes at least two 4-byte counts.
  if (!stream || count > stream->remaining() / 8) return kStreamReadFailed;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* key;
    uint8_t* text;
    uint32_t keyLength, textLength;
    if ((r = readLengthPrefixedBytes(key, keyLength, stream, false, 4)) != kStreamOk) return r;
    if ((r = readLengthPrefixedBytes(text, textLength, stream, false, 4)) != kStreamOk) {
      freeMemory(key);
      return r;
    }
    StringRef keyView(key, keyLength);
    // The first lookup only tests for the key and the second creates it. A key repeated in the
    // stream therefore keeps its first value, the opposite of readFull.
    if (!array.lookup(keyView, true, false)) {
      ArrayElement* element = array.lookup(keyView, true, true);
      if (element && text) {
        element->value.adoptBuffer(text, textLength);
        // The element owns the buffer now; the null keeps the freeMemory call below from releasing
        // it. For a key already present, text is still set and is freed there.
        text = nullptr;
      }
    }
    freeMemory(key);
    freeMemory(text);
  }
  return kStreamOk;
}

// --- The flat text ----------------------------------------------------------------------------

namespace {

// decodeArrayText compares all four bytes, so changing one makes it refuse texts encoded before.
constexpr uint8_t kArrayTextSignature[4] = {'x', 'k', 'A', 1};

}  // namespace

bool encodeArrayText(const ArrayValue& array, std::string& text) {
  text.clear();
  // The size is worked out before anything is written, so an array that is too large is refused
  // without filling the stream. An empty array gives 4 + 4 = 8 bytes.
  const uint64_t size = sizeof kArrayTextSignature + fullArraySize(array);
  if (size > UINT32_MAX) return false;
  std::unique_ptr<FileStream> stream(FileStream::openMemoryWriter());
  if (!stream) return false;
  {
    // The inner scope ends the writer before the stream's bytes are taken, and the flush has by
    // then pushed out what it still held. On any failure text stays empty, as cleared at the top.
    BlockWriter writer(stream.get(), nullptr);
    if (writer.writeBytes(kArrayTextSignature, sizeof kArrayTextSignature) != kStreamOk ||
        writeArrayFull(writer, array) != kStreamOk || writer.flush(true) != kStreamOk)
      return false;
  }
  text.assign(reinterpret_cast<const char*>(stream->bytes()), stream->size());
  return true;
}

bool decodeArrayText(StringRef text, ArrayValue& array) {
  array.clear();
  // The length is tested first so that memcmp does not read beyond a text shorter than four bytes.
  if (text.length < sizeof kArrayTextSignature ||
      std::memcmp(text.pointer, kArrayTextSignature, sizeof kArrayTextSignature) != 0)
    return false;
  std::unique_ptr<FileStream> stream(FileStream::openMemory(text.pointer, text.length));
  if (!stream) return false;
  BlockReader reader(stream.get(), text.length, nullptr);
  // The reader's limit is the whole text, so the signature is first skipped by reading it into no
  // buffer. bytesLeft() must then reach 0: an 8-byte empty array followed by one more byte is
  // refused.
  bool ok = reader.readBytes(nullptr, sizeof kArrayTextSignature) == kStreamOk &&
            readArrayFull(reader, array) == kStreamOk && reader.bytesLeft() == 0;
  if (!ok) array.clear();
  return ok;
}
