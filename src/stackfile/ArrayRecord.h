// Keyed arrays in object records: the full format (inside extended blocks, nested arrays and
// number values kept exactly) and the flat stream format (tag-24 records and the default set);
// and the flat text that scripts encode arrays into.
#pragma once
#include <cstdint>
#include <string>

#include "stackfile/BlockStream.h"
#include "stackfile/FileStream.h"
#include "values/StringRef.h"

class ArrayValue;

// Full format: u32 element count, then per element a u32 key length and the key bytes, a kind
// byte (0 empty, 1 text, 2 number, 3 text and number, 4 array) and the value: text as a u32
// length and the bytes, a number as 8 big-endian bytes, an array in this format again.
// The size in bytes of an array in the full format.
uint64_t fullArraySize(const ArrayValue& array);
int writeArrayFull(BlockWriter& writer, const ArrayValue& array);
// Reads an array into `array`, replacing elements of the same key (merging). Counts and
// lengths are checked against the bytes the block still holds; nesting is limited.
int readArrayFull(BlockReader& reader, ArrayValue& array);

// Stream format: u32 count of elements that are not arrays, then per element the key and the
// value text, each with a 4-byte count (the plain length-prefixed form, scrambled under the
// stream transform). Numbers are written as their text. A null or empty array is a u32 0.
int writeArrayStream(FileStream* stream, const ArrayValue* array);
// Reads such an array, adding the elements whose keys `array` lacks (elements already there
// keep their values: the full format read earlier is the richer one).
int readArrayStream(FileStream* stream, ArrayValue& array);

// The flat text of an array: the four signature bytes "xkA" 1, then the array in the full
// format, nothing after it. encodeArrayText replaces `text` by it; false when memory ran out or
// the text would pass 4 GiB.
bool encodeArrayText(const ArrayValue& array, std::string& text);
// Reads such a text into the empty `array`. False, the array left empty, for a text without the
// signature, with a count or length beyond the bytes it holds, nested deeper than the full format
// allows, with an unknown element kind or with bytes after the array, and when memory ran out.
bool decodeArrayText(StringRef text, ArrayValue& array);
