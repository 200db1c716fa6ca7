// Object pickles: one object with everything it holds and the fonts it uses, for the clipboard
// and drag and drop (docs/stack-file.md, "Pickles").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "values/StringRef.h"

class BaseObject;
class FileStream;
class Stack;

// The 8 bytes that open every pickle. The high first byte and the CR LF catch a transfer that
// stripped the eighth bit or converted line ends.
inline constexpr uint8_t kPickleSignature[8] = {0x8B, 'X', 'K', 'O', 'B', '\r', '\n', 0x1A};
inline constexpr uint32_t kPickleSignatureLength = 8;

// Appends one pickle of the object (a stack, card, group or control) to a memory writer: the
// signature, the length, the fonts of the object's stack that it and its contents use, its
// record in format 2700 (a card followed by its controls' records) and the end byte. cardId is
// the card whose per-card data is written; ids are dropped (pasted objects take new ones), a
// stack's own excepted. Answers 0 or the first stream error; a failed write leaves an
// incomplete pickle, which a reader refuses whole.
int writePickle(FileStream* stream, BaseObject* object, uint32_t cardId);
// One pickle of the object as bytes; false (bytes empty) when it could not be written.
bool pickleObject(BaseObject* object, uint32_t cardId, std::string& bytes);

// Reads every pickle of the bytes, back to back, against the target stack, whose font table
// takes the fonts they name. True with the objects in order: unowned and unopened, for the
// caller to place (Application::paste) or free (deletePickledObject). False, with no object
// made and the target's font table untouched, when any pickle is cut short, corrupt (a wrong
// signature, a length, count or string beyond the bytes that remain, an unknown tag, a record
// that does not read) or when memory runs out. The foreign-charset switch that a pickle sets
// for its strings is put back afterwards.
bool readPickles(StringRef bytes, Stack* stack, std::vector<BaseObject*>& objects);

// Frees an object readPickles made that was never placed: a card with the controls its
// entries hold.
void deletePickledObject(BaseObject* object);
