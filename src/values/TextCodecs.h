// Base64 and URL forms of byte texts, rewritten in place in a value.
#pragma once
#include <cstdint>

class ScriptValue;

// The value's bytes (a number is formatted first) written as base64 (RFC 4648 alphabet, "="
// padding, one line without line ends); kind text. False only when memory ran out or the result
// would be too long (kRuntimeOutOfMemory); the value then holds the empty text.
bool encodeBytesAsText(ScriptValue& value);
// The bytes a base64 text stands for; line feeds and carriage returns are skipped and the
// padding may be left out. False, with the value unchanged, for any other byte outside the
// alphabet, a padding character before the end, or a last group of one character; the caller
// records its own error. False too when memory ran out (the value then holds the empty text).
bool decodeTextToBytes(ScriptValue& value);

// URL encoding: letters and digits stay, a space becomes "+", every other byte "%XX" (upper-case
// hexadecimal digits); kind text. False only when memory ran out or the result would be too long.
bool encodeUrlText(ScriptValue& value);
// URL decoding: "+" becomes a space and "%" with two hexadecimal digits (either case) the byte
// they give; a "%" without two digits stays as it is. Kind text; false only when memory ran out.
bool decodeUrlText(ScriptValue& value);
