// Objects on the clipboard: the pickles of a list of objects put there in one piece, and the
// deletion of what a cut took.
#pragma once
#include <cstdint>
#include <vector>

class BaseObject;

// An object to copy and the card whose per-card data its pickle carries (0: none).
struct TransferredObject {
  BaseObject* object;
  uint32_t cardId;
};

// Left in the result: an object of a stack whose password was not given is not copied (46
// characters); the clipboard did not take the objects (28 characters).
inline constexpr char kCopyRefusedText[] = "can't copy: the stack's password was not given";
inline constexpr char kClipboardRefusedText[] = "can't write to the clipboard";
static_assert(sizeof(kCopyRefusedText) == 47 && sizeof(kClipboardRefusedText) == 29);

// Replaces the clipboard's contents by one pickle of each object, in order (a single image
// also as image data: PNG when it can be made, and a BMP file). False, with kClipboardRefusedText in the
// result and the clipboard as it was, when a pickle could not be written, memory ran out, there is no
// clipboard or it refused the data; false without a text for an empty list.
bool putObjectsOnClipboard(const std::vector<TransferredObject>& objects);

// The end of a cut: each object is deleted from its place and parked on the deferred deletions,
// to be freed between events (a stack also leaves the stacks to release). An object that
// refuses the deletion stays where it is. Answers the objects that went, in order.
std::vector<BaseObject*> parkCutObjects(const std::vector<TransferredObject>& objects);
