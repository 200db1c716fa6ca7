// Fields and the keyboard: the edit key tables, typing, deleting, line breaks, tab, caret
// movement, and the undo records of text edits.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "objects/Card.h"
#include "objects/Stack.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "values/CharacterClasses.h"
#include "values/Charset.h"

// Turns key presses into edits of a field and keeps the records that undo them. keyDown offers a
// key to scripts first, then looks up an action in one of two tables and passes it to the typing,
// deleting, tab, break or caret methods. An edit changes the paragraph ring, has the layout
// brought up to date and then places the caret, in that order, since the caret is measured from
// laid out lines. The recorder is cleared for each new record, though typing that continues an
// edit extends the existing one. applyUndo turns a record into its own opposite, so applying it
// again redoes the edit.
extern uint8_t gAlternateKeyBindings;

namespace {

constexpr int32_t kLeftOffset = kFieldTextLeftOffset;
constexpr int32_t kTopOffset = kFieldTextTopOffset;

// The edit actions.
enum EditAction : uint8_t {
  // Zero is also what lookUpEditAction answers for a key in neither column nor table, so plain
  // characters need no entries.
  kType = 0,
  kDeleteBack = 1,
  kDeleteWordBack = 2,
  kDeleteForward = 3,
  kDeleteWordForward = 4,
  kHelp = 5,
  kUndo = 6,
  kCut = 7,
  kNothing = 8,
  kCopy = 9,
  kPaste = 10,
  kTab = 11,
  kFocusFirst = 12,
  kFocusLast = 13,
  kFocusNextControl = 14,
  kFocusPreviousControl = 15,
  kLineBreak = 16,
  // The values from here to kTextEnd are tested as one range in keyDown and moveCaretByAction, so
  // an action inserted among them is treated as a caret move.
  kBack = 17,
  kWordBack = 18,
  kForward = 19,
  kWordForward = 20,
  kUp = 21,
  kDown = 22,
  kPageUp = 23,
  kPageDown = 24,
  kLineStart = 25,
  kLineEnd = 26,
  // The numbers 27 and 31 have no name, but moveCaretByAction treats them as kLineStart and
  // kLineEnd.
  kSentenceBack = 28,
  kParagraphStart = 29,
  kTextStart = 30,
  kSentenceForward = 32,
  kParagraphEnd = 33,
  kTextEnd = 34,
  kCentreLine = 35,
  // From here to kScrollLeft the numbers form the range that goes to scrollByStep; the tables
  // write the second of them as kScrollUp + 1.
  kScrollUp = 36,
  kScrollLeft = 39,
  kTwoByteText = 40,  // insertTypedText's action for text that is two-byte already
};

// One entry of an edit key table: the keysym and its action without modifiers, with control,
// with alt, with control and alt. A table ends with keysym 0.
struct EditKey {
  uint32_t keysym;
  // The index is the modifier state shifted right past the shift bit, so shift has no column of
  // its own.
  uint8_t actions[4];
};

// Keysyms the tables name besides those of platform/Keysyms.h.
constexpr uint32_t kKeyHome = 0xFF50, kKeyPrior = 0xFF55, kKeyNext = 0xFF56, kKeyEnd = 0xFF57;
constexpr uint32_t kKeyHelp = 0xFF6A, kKeyLeftTab = 0xFE20;
constexpr uint32_t kKeypadHome = 0xFF95, kKeypadLeft = 0xFF96, kKeypadUp = 0xFF97, kKeypadRight = 0xFF98;
constexpr uint32_t kKeypadDown = 0xFF99, kKeypadPrior = 0xFF9A, kKeypadNext = 0xFF9B, kKeypadEnd = 0xFF9C;
// The keypad's delete key has the same actions as the main one in the shared entries.
constexpr uint32_t kKeypadDelete = 0xFF9F;
// X11 names a Unicode character by this base plus its code point.
constexpr uint32_t kUnicodeKeysymBase = 0x01000000;

// The keys every table shares (docs/field-keys.md lists both tables).
#define XK_EDIT_KEYS_COMMON                                                                             \
  {kKeyBackSpace, {kDeleteBack, kDeleteWordBack, kUndo, kNothing}},                                     \
      {kKeyDelete, {kDeleteForward, kDeleteWordForward, kUndo, kNothing}},                              \
      {kKeypadDelete, {kDeleteForward, kDeleteWordForward, kUndo, kNothing}},                           \
      {kKeyTab, {kTab, kTab, kNothing, kNothing}}, {kKeyLeftTab, {kTab, kTab, kNothing, kNothing}},     \
      {kKeyReturn, {kLineBreak, kLineBreak, kLineBreak, kLineBreak}},                                   \
      {kKeyEnter, {kLineBreak, kLineBreak, kLineBreak, kLineBreak}},                                    \
      {kKeyLeft, {kBack, kWordBack, kParagraphStart, kNothing}},                                        \
      {kKeypadLeft, {kBack, kWordBack, kParagraphStart, kNothing}},                                     \
      {kKeyRight, {kForward, kWordForward, kParagraphEnd, kNothing}},                                   \
      {kKeypadRight, {kForward, kWordForward, kParagraphEnd, kNothing}},                                \
      {kKeyUp, {kUp, kParagraphStart, kScrollUp, kNothing}},                                            \
      {kKeypadUp, {kUp, kParagraphStart, kScrollUp, kNothing}},                                         \
      {kKeyDown, {kDown, kParagraphEnd, kScrollUp + 1, kNothing}},                                      \
      {kKeypadDown, {kDown, kParagraphEnd, kScrollUp + 1, kNothing}},                                   \
      {kKeyHome, {kLineStart, kTextStart, kNothing, kNothing}},                                         \
      {kKeypadHome, {kLineStart, kTextStart, kNothing, kNothing}},                                      \
      {kKeyEnd, {kLineEnd, kTextEnd, kNothing, kNothing}},                                              \
      {kKeypadEnd, {kLineEnd, kTextEnd, kNothing, kNothing}},                                           \
      {kKeyPrior, {kPageUp, kScrollUp, kNothing, kNothing}},                                            \
      {kKeypadPrior, {kPageUp, kScrollUp, kNothing, kNothing}},                                         \
      {kKeyNext, {kPageDown, kScrollUp + 1, kNothing, kNothing}},                                       \
      {kKeypadNext, {kPageDown, kScrollUp + 1, kNothing, kNothing}},                                    \
      {kKeyInsert, {kNothing, kCopy, kNothing, kNothing}}, {kKeyHelp, {kHelp, kHelp, kHelp, kHelp}},    \
      {kKeyF1, {kHelp, kNothing, kNothing, kNothing}}, {kKeyVendorCopy, {kCopy, kCopy, kCopy, kCopy}},  \
      {kKeyVendorCut, {kCut, kCut, kCut, kCut}}, {kKeyVendorPaste, {kPaste, kPaste, kPaste, kPaste}}, { \
    kKeyVendorUndo, { kUndo, kUndo, kUndo, kUndo }                                                      \
  }

// The first table (alternateEditKeys): the shared keys and control letters that move the caret.
constexpr EditKey kAlternateTable[] = {
    XK_EDIT_KEYS_COMMON,
    {'a', {kType, kLineStart, kType, kType}},
    {'b', {kType, kBack, kType, kType}},
    {'d', {kType, kDeleteForward, kType, kType}},
    {'e', {kType, kLineEnd, kType, kType}},
    {'f', {kType, kForward, kType, kType}},
    {'h', {kType, kDeleteBack, kType, kType}},
    {'l', {kType, kCentreLine, kType, kType}},
    {'n', {kType, kDown, kType, kType}},
    {'p', {kType, kUp, kType, kType}},
    {0, {kType, kType, kType, kType}},
};
static_assert(sizeof kAlternateTable / sizeof kAlternateTable[0] <= 52, "the first table holds 52 entries");

// The second table: the shared keys and the control letters of the clipboard and undo.
constexpr EditKey kStandardTable[] = {
    XK_EDIT_KEYS_COMMON,
    {'c', {kType, kCopy, kType, kType}},
    {'C', {kType, kCopy, kType, kType}},
    {'v', {kType, kPaste, kType, kType}},
    {'V', {kType, kPaste, kType, kType}},
    {'x', {kType, kCut, kType, kType}},
    {'X', {kType, kCut, kType, kType}},
    {'z', {kType, kUndo, kType, kType}},
    {'Z', {kType, kUndo, kType, kType}},
    {0, {kType, kType, kType, kType}},
};

#undef XK_EDIT_KEYS_COMMON

// The typed bytes without control characters (a key's text may carry them; they are no text).
std::string printableBytes(StringRef text) {
  std::string out;
  for (uint32_t i = 0; i < text.length; ++i) {
    const uint8_t byte = text.pointer[i];
    // Bytes from 0x80 up are kept as text of the host set. The text "a", return, tab, "b" comes
    // out as "a", tab, "b".
    if (byte >= 0x20 && byte != 0x7F) out.push_back(static_cast<char>(byte));
    else if (byte == '\t') out.push_back('\t');
  }
  return out;
}

}  // namespace

// --- Keys -------------------------------------------------------------------------------------

uint8_t Field::lookUpEditAction(bool alternateTable, uint32_t keysym, int index) {
  // The scan stops at keysym 0 and takes the first entry that fits. In the standard table 'c' with
  // index 1 gives kCopy, with index 0 kType.
  for (const EditKey* entry = alternateTable ? kAlternateTable : kStandardTable; entry->keysym; ++entry)
    if (entry->keysym == keysym) return entry->actions[index & 3];
  return kType;
}

bool Field::keyDown(const char* text, uint32_t keysym) {
  if (stateFlags & kFieldIgnoresKeys) return false;
  // Later code reads text[0] and makes strings from the pointer, so null becomes an empty string.
  if (!text) text = "";
  // Shift with Tab arrives as the left tab key.
  if (keysym == kKeyLeftTab) keysym = kKeyTab;
  const bool isTab = keysym == kKeyTab;
  if (isTab || keysym == kKeyReturn || keysym == kKeyEnter) {
    char number[16];
    // The script gets the keysym as a decimal number, so Tab, Return and Enter can be told apart
    // in one message.
    std::snprintf(number, sizeof number, "%u", keysym);
    if (sendMessageWithText(engineMessageText(kMessageRawKeyPressed), StringRef::fromCString(number)) ==
        kSendHandled)
      return true;
    if (!isTab) {
      const SendStatus status =
          sendMessage(engineMessageText(keysym == kKeyReturn ? kMessageReturnInField : kMessageEnterInField),
                      nullptr, kSendSetsTarget);
      // An error in the handler also ends the key, so a failing script doesn't have a line break
      // added as well.
      if (status == kSendHandled || status == kSendError) return true;
    }
  } else if (keysym >= kKeyLeft && keysym <= kKeyDown) {
    const bool handled = BaseObject::keyDown(text, keysym);
    // With the arrow setting off, the answer of the object's own handler is final and the caret
    // stays put.
    if (handled || !gArrowKeysMoveCaret) return handled;
  } else if (BaseObject::keyDown(text, keysym)) {
    return true;
  }
  // Keysyms 0xFF1C to 0xFF1F go on to the table even when the field isn't being edited. Other keys
  // need the focused field with a caret, or a list.
  if (keysym < 0xFF1C || keysym > 0xFF1F) {
    const bool editing = gFocusedField == this && caretParagraph;
    if (!editing && !(stateFlags & kFieldIsMenuList) && !isListMode()) return false;
  }
  // The lowest bit is shift, the next two are control and alt: a state of 2 gives index 1, a state
  // of 6 gives index 3.
  const int index = (gModifierKeys >> 1) & 3;
  const bool shift = gModifierKeys & 1;
  // Shift with Insert pastes. It is decided here because the tables can't express shift.
  int action = keysym == kKeyInsert && shift
                   ? int{kPaste}
                   : int{lookUpEditAction(gAlternateKeyBindings != 0, keysym, index)};
  // A character with control or alt and no action is handed back unhandled instead of being typed.
  if (action == kType && index != 0) return false;
  // An edit action ends the composition with its text kept. A key that would only type ends it
  // when it brings text, so one without bytes leaves it running.
  if (gCompositionActive && (action != kType || text[0])) endComposition(false, true);
  // Read-only fields and lists only tab, scroll and move. The other keys are still reported as
  // handled, so they go no further.
  if (flags & (kFieldReadOnly | kFieldListMode)) {
    if (action == kTab) handleTab(text);
    else if (action >= kScrollUp && action <= kScrollLeft) scrollByStep(action, shift);
    else if (action >= kBack && action <= kTextEnd) moveCaretByAction(action);
    return true;
  }
  if (keysym == kKeyEscape) return false;
  // The focus actions need a card, and a field may have no stack or the stack no current card.
  Card* card = getStack() ? getStack()->currentCard : nullptr;
  switch (action) {
    case kType:
      if (Stack* stack = getStack()) stack->showTypingCursor();
      (void)insertTypedText(kType, StringRef::fromCString(text), keysym);
      break;
    case kDeleteBack:
    case kDeleteWordBack:
    case kDeleteForward:
    case kDeleteWordForward: deleteByKey(action); break;
    case kHelp: (void)sendHelpMessage(); break;  // a notice
    case kUndo:
      if (gUndoRecorder) (void)gUndoRecorder->undo();
      break;
    case kCut: (void)cutSelection(); break;
    case kCopy: (void)copySelection(); break;
    case kPaste: (void)pasteFromClipboard(); break;
    case kTab: handleTab(text); break;
    case kFocusFirst:
      if (card) (void)card->focusNext(true);
      break;
    case kFocusLast:
      if (card) (void)card->focusPrevious(true);
      break;
    case kFocusNextControl:
      if (card) (void)card->focusNext(false);
      break;
    case kFocusPreviousControl:
      if (card) (void)card->focusPrevious(false);
      break;
    case kLineBreak: insertLineBreak(); break;
    case kCentreLine: centreCaretLine(); break;
    // kNothing ends up here as well: it is in neither range, so the key is swallowed without
    // effect.
    default:
      if (action >= kBack && action <= kTextEnd) moveCaretByAction(action);
      else if (action >= kScrollUp && action <= kScrollLeft) scrollByStep(action, shift);
      break;
  }
  return true;
}

// --- Typing -------------------------------------------------------------------------------------

uint32_t Field::insertTypedText(int action, StringRef text, uint32_t keysym) {
  if (!text.length || !caretParagraph || !openCount) return 0;
  // A Unicode character the host set lacks goes in as its two-byte text.
  std::string bytes;
  if (action != kTwoByteText && keysym > kUnicodeKeysymBase + 0xFF && keysym <= kUnicodeKeysymBase + 0xFFFF) {
    const auto code = static_cast<uint16_t>(keysym - kUnicodeKeysymBase);
    // Converting to the host set and back shows if the character exists there. U+263A doesn't
    // survive and goes in as two bytes; U+20AC does survive and is typed as the host byte.
    if (windows1252ToUnicode(unicodeToWindows1252(code)) != code) {
      bytes.assign(reinterpret_cast<const char*>(&code), 2);
      action = kTwoByteText;
    }
  }
  // Callers that pass kTwoByteText supply finished bytes, which must skip the filter below, as
  // half of a two-byte character may look like a control character.
  if (action == kTwoByteText && bytes.empty())
    bytes.assign(reinterpret_cast<const char*>(text.pointer), text.length);
  if (action != kTwoByteText) bytes = printableBytes(text);
  // Input that was only control characters stops here, before the selection is touched.
  if (bytes.empty()) return 0;
  stateFlags |= kFieldTextChanged;
  eraseCaret();
  // Deleting the selection leaves a record at the same offset, which noteInsertion turns into a
  // replacement that one undo reverses.
  if (hasTextSelection()) (void)deleteSelection(false);
  // The earlier composed text goes out first, so each update replaces the last one instead of
  // adding to it.
  if (gCompositionActive) commitComposition();
  // The offset is read after both removals, since they move the insertion point.
  uint32_t start = 0, end = 0;
  (void)getSelectionRange(false, start, end, true, false);
  Paragraph* p = caretParagraph;
  const uint16_t before = p->cursor;
  TextRun* run = p->runAt(before, true);
  // A paragraph mixes one-byte and two-byte runs, and the run at the cursor decides which form the
  // new bytes need.
  const bool runTwoByte = run && run->charSize() == 2;
  bool restyle = false;
  if (action == kTwoByteText) {
    restyle = !runTwoByte;
  } else if (runTwoByte) {
    // Host text typed into two-byte text is converted to it.
    const auto* source = reinterpret_cast<const uint8_t*>(bytes.data());
    // The first call, with no output, gives the size; the second fills the string.
    std::string wide(convertToTwoByte(source, static_cast<uint32_t>(bytes.size()), nullptr), '\0');
    (void)convertToTwoByte(source, static_cast<uint32_t>(bytes.size()),
                           reinterpret_cast<uint8_t*>(wide.data()));
    bytes.swap(wide);
  }
  if (p->getLength() + bytes.size() >= kMaxParagraphLength) return 0;
  (void)p->insertText(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  // The count comes from how far the cursor moved, so it is in the units of offsets and not in
  // visible characters.
  const uint32_t inserted = p->cursor - before;
  if (restyle && inserted) {
    // The inserted characters take the font's two-byte form (the font name with the script).
    const char* fontName = nullptr;
    uint16_t size = 0, style = 0;
    PlatformFont* font = nullptr;
    (void)getEffectiveTextStyle(fontName, size, style, font);
    // A font set on the run itself wins over the field's, so the new characters match their
    // neighbours.
    if (run && (run->flags & kRunOwnFont)) (void)run->getFontAttributes(fontName, size, style);
    const int script = scriptCodeOfName(StringRef::fromCString("Unicode"));
    char* platformName = gPlatform ? gPlatform->fontNameForScript(script, fontName) : nullptr;
    // The name is copied before the platform's buffer is freed. If the platform offers none, the
    // current font name is used, then an empty one.
    std::string name = platformName ? platformName : (fontName ? fontName : "");
    freeMemory(platformName);
    name += ",";
    name += scriptName(script);
    // Only the characters just inserted are restyled, from the old cursor to the new one.
    p->setStyleInRange(before, p->cursor, kPropertyTextFont, name.c_str(), size, style, nullptr, nullptr, 0,
                       false);
  }
  p->setSelection(kNoPosition, kNoPosition, false, false);
  relayoutCaretParagraph(true, false, true);
  placeCaret(true, true);
  // Composed text is provisional, so it gets no undo record. Its range is noted instead, for the
  // next update to replace.
  if (gCompositionActive) {
    gCompositionStart = start;
    gCompositionLength = static_cast<uint16_t>(inserted);
    return inserted;
  }
  noteInsertion(start, inserted);
  return inserted;
}

void Field::noteInsertion(uint32_t start, uint32_t length) {
  if (!gUndoRecorder || !length) return;
  UndoRecord* record = gUndoRecorder->record();
  // Typing joins the record only where that edit ended. After "ab" at 10 the record covers 10 to
  // 12, so a character at 12 makes its length 3, while one at 5 starts a new record.
  if (gUndoRecorder->object() == this && record &&
      (record->kind == kUndoTextDeleted || record->kind == kUndoTextTyped) &&
      uint32_t(record->edit.start + record->edit.length) == start && !record->edit.joinedParagraphs) {
    // A deletion followed by typing at its place becomes one typed edit. The record keeps the
    // deleted text, so undoing removes the new characters and brings back the old.
    if (record->kind == kUndoTextDeleted) {
      record->kind = kUndoTextTyped;
      record->edit.length = static_cast<int32_t>(length);
    } else {
      record->edit.length += static_cast<int32_t>(length);
    }
  } else if (UndoRecord* typed = recordEdit(kUndoTextTyped, start, nullptr, false)) {
    typed->edit.length = static_cast<int32_t>(length);
  }
}

// --- Deleting -----------------------------------------------------------------------------------

UndoRecord* Field::recordEdit(uint32_t kind, uint32_t start, Paragraph* text, bool joined) {
  if (!gUndoRecorder) {
    // This method takes over the text whether or not a record is made, so callers must not use or
    // free it afterwards.
    destroyParagraphs(text);
    return nullptr;
  }
  gUndoRecorder->clear();
  UndoRecord* record = new (std::nothrow) UndoRecord();
  if (!record) {
    destroyParagraphs(text);
    return nullptr;
  }
  record->kind = kind;
  record->edit.start = static_cast<int32_t>(start);
  record->edit.source = 0;
  record->edit.length = 0;
  // 1 means that the edit was the removal of a break. Callers set 2 later if a removal had to
  // leave a break behind.
  record->edit.joinedParagraphs = joined ? 1 : 0;
  record->text = text;
  gUndoRecorder->set(this, record);
  return record;
}

bool Field::deleteRange(uint32_t start, uint32_t end) {
  // The copy is made while the text still exists; it becomes the record only if the replacement
  // succeeds.
  Paragraph* copy = openCount && paragraphs && end > start ? copyRange(start, end) : nullptr;
  if (!replaceRange(0, start, end, StringRef(), true)) {
    destroyParagraphs(copy);
    return false;
  }
  if (copy) (void)recordEdit(kUndoTextDeleted, start, copy, false);
  return true;
}

bool Field::deleteSelection(bool force) {
  if (!caretParagraph || !openCount) return false;
  const bool selected = hasTextSelection();
  if (!force && !selected) return false;
  stateFlags &= ~kFieldDraggingSelection;
  // With force, having nothing selected counts as success; without it, the same case has already
  // answered false.
  if (!selected) return true;
  uint32_t start = 0, end = 0;
  (void)getSelectionRange(false, start, end, true, false);
  // Range and copy are taken while the selection is still there, as the next steps clear it and
  // cut the text.
  Paragraph* copy = copyRange(start, end);
  removeTextSelection();
  bool keptBreak = false;
  removeTextRange(start, end, keptBreak);
  // The record takes the copy. A break that the cut kept is marked with 2, so undo can drop it
  // again when the text returns.
  if (UndoRecord* record = recordEdit(kUndoTextDeleted, start, copy, false))
    record->edit.joinedParagraphs = keptBreak ? 2 : 0;
  stateFlags |= kFieldTextChanged;
  return true;
}

void Field::deleteByKey(int action) {
  if (!caretParagraph) return;
  // Shift with a delete key cuts to the clipboard instead.
  if (gModifierKeys & 1) {
    (void)cutSelection();
    return;
  }
  eraseCaret();
  // Kept from before the deletion, to tell below if this paragraph set the field's width.
  const int32_t widthBefore = caretParagraph->getMaxLineWidth();
  bool changed = true;
  if (hasTextSelection()) {
    (void)deleteSelection(false);
  } else {
    Paragraph* removed = nullptr;
    // The answer is 0 when characters inside the paragraph went, and removed then holds them for
    // undo. Below 0 the deletion crosses the start, above 0 the end, and a paragraph break goes
    // instead.
    const int answer = caretParagraph->deleteChars(action, removed);
    if (answer < 0) {
      // Back over the paragraph's start: it joins the previous one (not in the first).
      Paragraph* p = caretParagraph;
      if (p == paragraphs) {
        changed = false;
      } else {
        const int32_t y = caretParagraphY;
        caretParagraph = p->prevAs<Paragraph>();
        // The caret paragraph's top moves up by the height of the previous one. A paragraph at 60
        // after one 20 high gives 40.
        caretParagraphY = y - caretParagraph->getHeight(fixedLineHeight);
        if (joinCaretParagraphWithNext()) {
          (void)recordEdit(kUndoTextDeleted, offsetOfParagraph(caretParagraph) + caretParagraph->cursor,
                           nullptr, true);
        } else {
          // A failed join restores both the paragraph and its top, as the two must always describe
          // the same one.
          caretParagraph = p;
          caretParagraphY = y;
          changed = false;
        }
      }
    } else if (answer > 0) {
      // Joining may move the cursor, while a forward deletion leaves the caret where it was.
      const uint16_t at = caretParagraph->cursor;
      // The last paragraph has no break to delete, so nothing changes there.
      changed = !isLastParagraph(caretParagraph) && joinCaretParagraphWithNext();
      if (changed) {
        caretParagraph->cursor = at;
        (void)recordEdit(kUndoTextDeleted, offsetOfParagraph(caretParagraph) + at, nullptr, true);
      }
    } else {
      (void)recordEdit(kUndoTextDeleted, offsetOfParagraph(caretParagraph) + caretParagraph->cursor, removed,
                       false);
      relayoutCaretParagraph(true, false, true);
    }
  }
  if (!changed) {
    placeCaret(false, false);
    return;
  }
  // If the paragraph was the widest, the field's width may have shrunk, so all of it is measured
  // and drawn again. Otherwise the relayout of the one paragraph is enough.
  if (widthBefore == widestLine) {
    afterEdits();
    redrawRect(rect, false);
  }
  placeCaret(true, true);
  stateFlags |= kFieldTextChanged;
}

// --- Tab and line breaks ------------------------------------------------------------------------

void Field::handleTab(const char* text) {
  // The script is asked first; a handled message replaces both the typed tab and the move to
  // another control.
  if (sendMessageWithText(engineMessageText(kMessageTabKeyPressed), StringRef::fromCString(text)) ==
      kSendHandled)
    return;
  // Only an editable field with tab stops takes the tab as text, and printableBytes lets it
  // through. Elsewhere it moves the focus.
  if (!tabStops.empty() && !(flags & kFieldReadOnly)) {
    (void)insertTypedText(kType, StringRef::fromCString("\t"), kKeyTab);
    return;
  }
  Stack* stack = getStack();
  Card* card = stack ? stack->currentCard : nullptr;
  if (!card) return;
  if (gModifierKeys & 1) (void)card->focusPrevious(false);
  else (void)card->focusNext(false);
}

void Field::insertLineBreak() {
  if (!caretParagraph) return;
  if (flags & kFieldAdvanceOnReturn) {
    const Rect caret = caretRectAt(-1);
    // Return moves on only when another line would not fit. With the view at 100, room for 60 and
    // lines of 20, a caret at 120 still breaks the line (160 is not above 160), while one at 140
    // goes to the next control.
    if (caret.y + 2 * caret.height > getTextRect().y + getAvailableTextHeight()) {
      Stack* stack = getStack();
      if (Card* card = stack ? stack->currentCard : nullptr) (void)card->focusNext(false);
      return;
    }
  }
  eraseCaret();
  if (hasTextSelection()) (void)deleteSelection(false);
  Paragraph* p = caretParagraph;
  // The offset has to be taken before the split, since the cursor then belongs to the shortened
  // paragraph.
  const uint32_t at = offsetOfParagraph(p) + p->cursor;
  if (!p->splitAtCursor()) return;
  // A break before the end of the recorded edit moves its text: the record no longer fits.
  if (gUndoRecorder && gUndoRecorder->object() == this) {
    // A typed edit from 10 to 13 is dropped by a break at 12 but kept by one at 13. A deletion has
    // length 0, so 1 is added and a break exactly at its offset drops it too.
    const UndoRecord* record = gUndoRecorder->record();
    if (record && record->kind >= kUndoTextDeleted && record->kind <= kUndoTextMoved &&
        at < uint32_t(record->edit.start + record->edit.length) + (record->kind < kUndoTextTyped ? 1 : 0))
      gUndoRecorder->clear();
  }
  Paragraph* second = p->nextAs<Paragraph>();
  // The new paragraph needs its field and has to be open before the layout in afterEdits reaches
  // it.
  second->setField(this);
  if (!second->isOpen()) second->open();
  second->cursor = 0;
  afterEdits();
  caretParagraph = second;
  // The top is asked for after afterEdits, when the heights above are up to date.
  caretParagraphY = paragraphTop(second);
  redrawRect(rect, false);
  placeCaret(true, true);
  stateFlags |= kFieldTextChanged;
}

// --- Caret movement -----------------------------------------------------------------------------

void Field::moveCaretByAction(int action) {
  if (!caretParagraph || action < kBack || action > kTextEnd) return;
  eraseCaret();
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const int32_t lineHeight = getEffectiveTextStyle(fontName, size, style, font);
  const int32_t room = getAvailableTextHeight();
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  // Text coordinates begin inside the line and focus borders; adding this turns them into the
  // field coordinates that the pointer methods take.
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  if (isListMode()) {
    // The current line moves to the line at a height of the view, which becomes the one
    // hilited line, as a click there would make it.
    int32_t height = 0;
    const int32_t lineTop = caretParagraphY;
    // A few pixels past the line's edge are enough to land in its neighbour. Paging moves by the
    // view less one line: with a top of 40, room for 100 and lines of 16, page down aims at 124.
    switch (action) {
      case kBack:
      case kUp: height = lineTop - 8; break;
      case kForward:
      case kDown: height = lineTop + caretParagraph->getHeight(fixedLineHeight) + 4; break;
      case kPageUp: height = lineTop + lineHeight - room; break;
      case kPageDown: height = lineTop + room - lineHeight; break;
      case kLineStart: height = lineHeight; break;
      case kLineEnd: height = room - lineHeight; break;
      default: placeCaret(false, false); return;
    }
    // The pointer code reads these globals as it would for a click, so they are set before the
    // call and reset after it.
    gExtendMode = (gModifierKeys & 1) != 0;
    gWordMode = gParagraphMode = false;
    gReplaceHilite = true;
    trackListPointer(height + inset - kTopOffset);
    // No button is down, so the drag that tracking may leave marked has to end here.
    stateFlags &= ~kFieldDraggingSelection;
    gExtendMode = gWordMode = gParagraphMode = false;
    placeCaret(true, false);
    (void)sendMessage(engineMessageText(kMessageTextSelectionChanged), nullptr, kSendSetsTarget);  // a notice
    return;
  }
  const bool shift = gModifierKeys & 1;
  if (shift) {
    stateFlags |= kFieldDraggingSelection;
    gExtendMode = true;
    // The first shifted move starts an empty selection with its anchor at the cursor; later moves
    // extend from that same anchor.
    if (!hasTextSelection()) {
      removeTextSelection();
      Paragraph* p = caretParagraph;
      p->selectionStart = p->selectionEnd = p->anchor = p->cursor;
      selectionFirst = selectionLast = p;
      selectionFirstY = caretParagraphY;
    }
  } else {
    // Without shift, a step sideways only collapses the selection: with 3 to 7 selected, back goes
    // to 3 and forward to 7.
    if ((action == kBack || action == kForward) && hasTextSelection()) {
      uint32_t start = 0, end = 0;
      (void)getSelectionRange(false, start, end, true, false);
      (void)selectTextRange(action == kBack ? start : end, action == kBack ? start : end, false, true);
      placeCaret(true, true);
      return;
    }
    removeTextSelection();
    redrawRect(getTextRect(), false);
  }
  Paragraph* p = caretParagraph;
  int32_t x = 0, y = 0;
  p->pointOfPosition(p->cursor, alignment, fixedLineHeight, x, y, font);
  const Rect caret = p->getCaretRect(-1, alignment, fixedLineHeight, font);
  const int32_t textWidth = getTextRect().width, textHeightRoom = getTextRect().height;
  int32_t top = 0;  // the target's paragraph top relative to the caret paragraph's
  switch (action) {
    case kUp:
    case kDown:
      y = action == kUp ? y - 4 : y + caret.height + 4;
      // This undoes the conversion to pointX further down, so the final point is exactly the
      // remembered goal whatever the scroll position.
      x = gCaretGoalX + scrollX - inset - alignmentOffset() + kLeftOffset;
      break;
    case kPageUp: y += lineHeight - room; break;
    case kPageDown: y += room - lineHeight; break;
    case kLineStart:
    // The target lies at the text's left edge or before it, and setCaretAtPoint settles on a
    // position in that line.
    case 27: x = textIndent < 0 ? textIndent - scrollX : -scrollX; break;
    case kLineEnd:
    // Past the widest line, so the point is right of the text in every line, however it is
    // aligned.
    case 31: x = textIndent + widestLine + leftMargin + textWidth; break;
    case kTextStart:
      x = -scrollX - textWidth;
      // Taking caretParagraphY off cancels the one added in pointY, which puts the point above the
      // whole text.
      y = -scrollY - textHeightRoom - caretParagraphY;
      break;
    case kTextEnd:
      x = widestLine + leftMargin;
      y = textHeight + topMargin + textHeightRoom - caretParagraphY + scrollY;
      break;
    default: {
      // A move inside the paragraph, going on in the neighbour when it crosses an end.
      const int answer = p->moveCursor(action);
      Paragraph* target = p;
      if ((answer == kCursorBack || answer == kCursorWordBack || answer == kCursorSentenceBack ||
           answer == kCursorToStart) &&
          p != paragraphs) {
        target = p->prevAs<Paragraph>();
        // The previous paragraph lies above, so its top is minus its own height. For the next one
        // the offset is the height of the current.
        top = -target->getHeight(fixedLineHeight);
        target->cursor = target->getLength();
        // Going back one character over a break is complete at the end of the previous paragraph.
        // Word, sentence and paragraph moves have only crossed the break and go on in there.
        if (answer != kCursorBack) (void)target->moveCursor(action);
      } else if ((answer == kCursorForward || answer == kCursorWordForward ||
                  answer == kCursorSentenceForward || answer == kCursorToEnd) &&
                 !isLastParagraph(p)) {
        target = p->nextAs<Paragraph>();
        top = p->getHeight(fixedLineHeight);
        target->cursor = 0;
        if (answer != kCursorForward) (void)target->moveCursor(action);
      }
      // The neighbour may not have been laid out yet, and a position has no point without lines.
      if (!target->lines) layoutParagraph(target);
      target->pointOfPosition(target->cursor, alignment, fixedLineHeight, x, y, font);
      break;
    }
  }
  const int32_t pointX = x + inset + alignmentOffset() - scrollX - kLeftOffset;
  const int32_t pointY = y + top + caretParagraphY + inset - kTopOffset;
  gExtendMode = shift;
  gWordMode = gParagraphMode = false;
  // All these moves end as a point, so selection and caret follow the same path as a press of the
  // pointer, with gExtendMode deciding if the selection grows.
  setCaretAtPoint(pointX, pointY);
  if (!shift) {
    removeTextSelection();
    // Placing the caret at a point may leave an anchor; an unshifted move clears it, so a later
    // shifted one starts from the new cursor.
    caretParagraph->selectionStart = caretParagraph->selectionEnd = caretParagraph->anchor = kNoPosition;
  }
  stateFlags &= ~kFieldDraggingSelection;
  gExtendMode = false;
  if (!hasTextSelection()) selectionFirst = selectionLast = nullptr;
  // Moves up and down keep the old goal, every other move sets a new one.
  placeCaret(true, action != kUp && action != kDown);
  if (gFocusedField != this && shift) gFocusedField = this;
}

// --- Offsets, copies and insertion --------------------------------------------------------------

void Field::moveCaretToOffset(uint32_t offset) {
  if (!paragraphs) return;
  uint32_t s = offset, e = offset;
  Paragraph* p = locateParagraph(paragraphs, s, e);
  caretParagraph = p;
  caretParagraphY = paragraphTop(p);
  // locateParagraph has turned the field offset into one inside the paragraph, which is what a
  // cursor holds.
  p->cursor = static_cast<uint16_t>(s);
}

void Field::removeTextRange(uint32_t start, uint32_t end, bool& keptBreak) {
  keptBreak = false;
  if (!paragraphs || end <= start) return;
  uint32_t s = start;
  // s comes back as an offset in the returned paragraph, where the cut text began. keptBreak tells
  // the caller if a break inside the range had to stay, which undo needs to know.
  Paragraph* first = cutRangeOfRing(paragraphs, s, end, keptBreak);
  first->cursor = static_cast<uint16_t>(s);
  caretParagraph = first;
  first->setSelection(kNoPosition, kNoPosition, false, false);
  first->cursor = static_cast<uint16_t>(s);
  afterEdits();
  // Removing paragraphs changes the heights, so the top is computed only after afterEdits.
  caretParagraphY = paragraphTop(first);
  keepTopParagraphVisible();
  redrawRect(rect, false);
}

uint32_t Field::insertParagraphsAt(uint32_t offset, Paragraph* ring, bool dropBreakAfter) {
  if (!paragraphs || !ring) return 0;
  // The ring stays the caller's, as undoInsertion frees or replaces its ring after this call.
  const uint32_t end = insertParagraphs(ring, offset);
  // A break that the removal of this text kept goes with it coming back.
  if (dropBreakAfter && caretParagraph && !isLastParagraph(caretParagraph)) {
    // The cursor marks the end of the inserted text; the join may move it, so it is put back.
    const uint16_t at = caretParagraph->cursor;
    if (joinCaretParagraphWithNext()) caretParagraph->cursor = at;
  }
  // The length leaves out the dropped break, because end was fixed before the join.
  return end - offset;
}

// --- Undo -----------------------------------------------------------------------------------------

void Field::undoInsertion(UndoRecord* record, bool moved) {
  // The record's fields are signed, while offsets are not; a negative value counts as 0 instead of
  // wrapping to a huge one.
  const uint32_t start = static_cast<uint32_t>(std::max(record->edit.start, 0));
  const uint32_t length = static_cast<uint32_t>(std::max(record->edit.length, 0));
  // What is about to be removed is copied first: it is the text that the next application of the
  // record brings back.
  Paragraph* saved = length ? copyRange(start, start + length) : nullptr;
  removeTextSelection();
  bool keptBreak = false;
  if (length) removeTextRange(start, start + length, keptBreak);
  else moveCaretToOffset(start);
  // Undoing a move puts the same text back at its source. Otherwise the text that the edit had
  // replaced returns at the same start, and it may be absent if the typing replaced nothing.
  Paragraph* text = moved ? saved : static_cast<Paragraph*>(record->text);
  const uint32_t at = moved ? static_cast<uint32_t>(std::max(record->edit.source, 0)) : start;
  uint32_t newLength = 0;
  if (text) {
    newLength = insertParagraphsAt(at, text, record->edit.joinedParagraphs == 2 && !moved);
    (void)selectTextRange(at, at + newLength, false, true);
  } else {
    moveCaretToOffset(at);
  }
  if (moved) {
    // Start and source change places, so applying the record again moves the text back. A move
    // from 5 to 20 leaves a record from 20 to 5.
    std::swap(record->edit.start, record->edit.source);
    record->edit.length = static_cast<int32_t>(newLength);
    destroyParagraphs(saved);
    return;
  }
  // The old text is freed only now, as it was being inserted above. The removed text takes its
  // place and the length becomes that of the restored text, which makes the record its own
  // opposite.
  record->deleteText();
  record->text = saved;
  record->edit.length = static_cast<int32_t>(newLength);
  record->edit.joinedParagraphs = keptBreak ? 2 : 0;
}

void Field::applyUndo(UndoRecord* record) {
  if (!record) return;
  // Kinds outside the text range, such as a moved control, belong to the base class.
  if (record->kind < kUndoTextDeleted || record->kind > kUndoTextMoved) {
    Control::applyUndo(record);
    return;
  }
  if (!openCount || !paragraphs) return;
  if (!(stateFlags & kHasFocus))
    if (Stack* stack = getStack()) stack->bringToFront(nullptr);
  eraseCaret();
  const uint32_t start = static_cast<uint32_t>(std::max(record->edit.start, 0));
  switch (record->kind) {
    case kUndoTextTyped: undoInsertion(record, false); break;
    case kUndoTextMoved: undoInsertion(record, true); break;
    case kUndoTextDeleted:
      removeTextSelection();
      // The caret has to be at the offset first, because the branch for a join splits at the
      // cursor.
      moveCaretToOffset(start);
      if (record->text) {
        const uint32_t length = insertParagraphsAt(start, static_cast<Paragraph*>(record->text),
                                                   record->edit.joinedParagraphs == 2);
        (void)selectTextRange(start, start + length, false, true);
        // The record keeps its text, since the restored state needs the length to remove it again.
        record->kind = kUndoTextRestored;
      } else if (record->edit.joinedParagraphs) {
        // The join is undone by a break at the offset; applying the record again joins again.
        if (caretParagraph->splitAtCursor()) {
          Paragraph* second = caretParagraph->nextAs<Paragraph>();
          second->setField(this);
          if (!second->isOpen()) second->open();
          afterEdits();
          redrawRect(rect, false);
          (void)selectTextRange(start, start + 1, false, true);
          record->kind = kUndoTextRestored;
        }
      }
      stateFlags |= kFieldTextChanged;
      break;
    case kUndoTextRestored: {
      // A record without text stands for a join, and redoing it removes just the one break.
      const uint32_t length = record->text ? ringTextLength(static_cast<Paragraph*>(record->text)) : 1;
      removeTextSelection();
      bool keptBreak = false;
      removeTextRange(start, start + length, keptBreak);
      // A join keeps its mark of 1, which is what leads the next undo to split again. With text,
      // the mark has to follow what this removal did.
      if (record->text) record->edit.joinedParagraphs = keptBreak ? 2 : 0;
      record->kind = kUndoTextDeleted;
      stateFlags |= kFieldTextChanged;
      break;
    }
    default: break;
  }
  afterEdits();
  redrawRect(rect, false);
  placeCaret(true, true);
}
