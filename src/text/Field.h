// Text fields: the field control, its per-card texts, its record and its properties.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/Control.h"

class Card;
class CardData;
class DataTransfer;
class DrawContext;
class Paragraph;
class Scrollbar;
class ScriptValue;
class SortKeyMaker;
struct UndoRecord;

// Bits of a field's flags word besides the base ones (border, fill, shadow, bevel, alignment,
// visible, disabled, focus).
inline constexpr uint32_t kFieldColumnLines = 0x1;  // lines at the tab stops; forces no wrapping
inline constexpr uint32_t kFieldRowLines = 0x2;
inline constexpr uint32_t kFieldAdvanceOnReturn = 0x4000;
inline constexpr uint32_t kFieldExcludedFromFind = 0x8000;
inline constexpr uint32_t kFieldNoWrap = 0x10000;
inline constexpr uint32_t kFieldUniformLineHeight = 0x20000;
inline constexpr uint32_t kFieldReadOnly = 0x40000;
inline constexpr uint32_t kFieldRuledLines = 0x80000;
inline constexpr uint32_t kFieldSameTextOnAllCards = 0x100000;
inline constexpr uint32_t kFieldListMode = 0x200000;  // implies read-only and no wrapping when set
inline constexpr uint32_t kFieldHorizontalBar = 0x400000;
inline constexpr uint32_t kFieldVerticalBar = 0x800000;
inline constexpr uint32_t kFieldMultiLineHilite = 0x1000000;
inline constexpr uint32_t kFieldDisjointHilite = 0x2000000;
inline constexpr uint32_t kFieldHasTabStops = 0x4000000;  // kept in step with the stops
inline constexpr uint32_t kFieldPointerDoesNotSelect = 0x10000000;
inline constexpr uint32_t kFieldToggleHilite = 0x20000000;
inline constexpr uint32_t kFieldBevelledHilite = 0x40000000;
inline constexpr uint32_t kFieldHiliteFollowsPointer = 0x80000000u;

// Bits of a field's state word besides the base ones.
inline constexpr uint32_t kFieldIgnoresKeys = 0x2;
inline constexpr uint32_t kFieldDraggingSelection = 0x2000;
inline constexpr uint32_t kFieldChangedCursor = 0x10000;
inline constexpr uint32_t kFieldTextChanged = 0x20000;  // since the focus was gained
// Text drag and drop: the drop caret shows; the press landed in the selected text.
inline constexpr uint32_t kFieldShowsDropCaret = 0x100000;
inline constexpr uint32_t kFieldDragSelection = 0x200000;
// The bars are opened by someone else (the field still scrolls and updates them).
inline constexpr uint32_t kFieldVerticalBarOpenedElsewhere = 0x400000;
inline constexpr uint32_t kFieldHorizontalBarOpenedElsewhere = 0x800000;
inline constexpr uint32_t kFieldIsMenuList = 0x1000000;  // the list of a popup menu
inline constexpr uint32_t kFieldIgnoresRedraws = 0x20000000;

// Paragraph and line tops stand this far above the view's coordinate; line origins this far
// left of the alignment offset (drawing and pointer hits both use them).
inline constexpr int32_t kFieldTextTopOffset = 6;
inline constexpr int32_t kFieldTextLeftOffset = 2;

// The margins that wideMargins (507) sets; a new field has the default margins (gDefaultMargin).
extern uint16_t gWideFieldMargin;

class Field : public Control {
 public:
  // Focusable with uniform line height, the default field margins and bar thickness; no text.
  Field();
  // A copy of the settings, the bars, the tab stops, every card's text and the caption; the
  // view starts at the top. A focused source that shows its focus border gives a copy without it.
  Field(const Field& other);
  Field& operator=(const Field&) = delete;
  // Closes until the count is 0 and frees every card's text, the bars and the caption.
  ~Field() override;

  ObjectType getType() const override { return kFieldType; }
  const char* getTypeName() const override { return "field"; }
  // Owner first: the field, then every paragraph (and run) of every card's text; owner last
  // the other way round. Stops at the first visit that answers false.
  bool acceptVisitor(int order, Visitor& visitor) override;
  // The record (FieldRecord.cpp): tag 10, the common record, margins, indent, tab stops, the
  // property sets, one tag-11 record per card text, then the bars' tag-15 records. While
  // gSavedCardId is set (and for a shared text) only that card's text goes out, as the text of
  // card id 0. 0 or the first stream error.
  int save(FileStream* stream, uint32_t options) override;
  // The field's part of the extended block: the caption.
  int saveExtendedData(BlockWriter& writer, bool dropIds) override;
  // Reads the record after its tag; a tag-15 record the field has no bar slot for is read and
  // dropped. 0 or the first stream error (the caller deletes a half-read field).
  int load(FileStream* stream, const char* versionText) override;
  int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) override;
  // Shows the text of the card being opened (the shared text with sameTextOnAllCards); a
  // nested open keeps the previous card's text to store back on the matching close.
  void open() override;
  void close() override;
  void redrawRect(const Rect& area, bool force) override;
  uint16_t getFocusBorderWidth() const override;
  // Stores the rectangle and places the bars.
  void setRect(const Rect& newRect) override;
  // The property table (FieldProperties.cpp); other codes go to Control. A bad value records
  // its error (352 not a boolean, 351 a bad indent, 204 bad tab stops, 201 a bad hilited line)
  // and leaves the field unchanged.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  BaseObject* clone(bool sendNewMessage, int position) override;
  // Re-enters every card text's fonts in the field's stack from the old stack's table.
  void remapFontToStack(Stack* fromStack) override;

  // --- Per-card texts (Field.cpp) ---
  // The entry of the ring for the card id (0 whatever is asked with sameTextOnAllCards); with
  // create a missing entry is made and appended. Null when there is none (or memory ran out).
  CardData* findCardText(CardData*& ring, uint32_t cardId, bool create);
  // The card's text handed out (a CardData): with copy a deep copy of the card's entry, else
  // the entry unlinked from the field (for id 0 without copy a new empty entry instead); a
  // card without entry gives a new empty entry. Null only when memory ran out.
  void* takeCardState(uint32_t cardId, bool copy) override;
  // Installs the first entry of the list (a CardData ring by address) as the card's text,
  // replacing the card's own; a shared-text field takes only an entry for card id 0 and drops
  // the others. An open field then shows it.
  void restoreCardState(void* states, uint32_t cardId) override;
  // Drops the entries of cards that do not hold the field (and every card's entry but the
  // shared one with sameTextOnAllCards).
  void pruneCardTexts();
  // The entries kept for card id 0 (a pasted card's texts) take the card's id.
  void stampCardTexts(uint32_t cardId);
  // The paragraphs of the card's text (0: the current card): the shown ones when the card is
  // shown, else its entry's, made when missing. Null only when memory ran out.
  Paragraph* paragraphsOfCard(uint32_t cardId);
  // Stores the shown paragraphs back into the front entry (the ring's head may have moved).
  void storeShownParagraphs();

  // --- Uses by buttons (Field.cpp) ---
  // Makes a new field the list of a popup menu showing the lines.
  void setUpAsMenuList(StringRef text, uint16_t lineHeight, bool withVerticalBar, bool twoByte);
  // Makes the field the editable text of a button (a combo box).
  void setUpAsButtonText(BaseObject* button, StringRef text, bool twoByte);

  // --- View state (Field.cpp) ---
  // Sets every paragraph's field, opens it for layout and resets the view (the shown text was
  // replaced, so no selection of the old text is kept).
  void attachParagraphs();
  // Back to the top of the text: the editing selection (or a list's hilited lines) is
  // remembered, caret and top paragraphs set to the first, scroll offsets cleared, then the
  // selection applied again (without redraws: the callers redraw the field).
  void resetView();
  // The tab stops as the paragraph layer asks for them; answers whether tabs are columns.
  bool getTabStops(const uint16_t*& stops, uint16_t& count) const {
    stops = tabStops.empty() ? nullptr : tabStops.data();
    count = static_cast<uint16_t>(tabStops.size());
    return (flags & kFieldColumnLines) != 0;
  }
  // The first-line indent (0 without wrapping).
  int32_t getWrapIndent() const { return (flags & kFieldNoWrap) ? 0 : textIndent; }
  int32_t getHorizontalMargins() const { return int32_t{leftMargin} + rightMargin; }
  bool isListMode() const { return (flags & kFieldListMode) != 0; }
  bool hilitesFollowPointer() const { return (flags & kFieldHiliteFollowsPointer) != 0; }
  // The card id whose text a card id names: 0 with sameTextOnAllCards, the current card's for 0.
  uint32_t effectiveCardId(uint32_t cardId);

  // --- Text as the script references read and write it (FieldText.cpp) ---
  // Offsets count bytes of the field's plain text on the card (0: the current card), one
  // separator per paragraph; offsets past the end are clamped to it. Each answers 1 on
  // success, 0 only when memory ran out.
  int getPlainText(uint32_t cardId, ScriptValue& value);
  int getTextRange(uint32_t cardId, uint32_t start, uint32_t end, ScriptValue& value);
  // Replaces the card's whole text by the text cut at line feeds (in paragraph mode at pairs of
  // line feeds, single ones becoming spaces); a line longer than a paragraph holds goes on in
  // the next paragraph.
  int setText(uint32_t cardId, StringRef text, bool paragraphMode);
  // Makes the ring the card's text (the old one deleted); an open field showing it lays out.
  void installParagraphs(Paragraph* ring, uint32_t cardId);
  // Deletes the bytes start..end of the ring (start made relative to the paragraph answered,
  // which holds it); the view's paragraphs that went point at that paragraph. keptBreak: the
  // last paragraph could not join the first (the joined text would pass the length limit), so
  // the break between them stayed.
  Paragraph* cutRangeOfRing(Paragraph* ring, uint32_t& start, uint32_t end, bool& keptBreak);
  // cutRangeOfRing on the card's text, the paragraph answered with its cursor at start; a shown
  // text loses its found text and selection. Null only when memory ran out.
  Paragraph* cutRangeOfCard(uint32_t cardId, uint32_t& start, uint32_t end, bool& shown);
  // Replaces the bytes start..end by the text, keeping the styles around them; the undo
  // recorder's step is dropped unless kept.
  int replaceRange(uint32_t cardId, uint32_t start, uint32_t end, StringRef text, bool keepUndo = false);
  // Deletes the bytes start..end of the current card's text; a shown text records the deleted
  // text as the undo step (kind 4). False only when memory ran out.
  bool deleteRange(uint32_t start, uint32_t end);
  int getChunkProperty(uint32_t cardId, int code, ScriptValue& value, bool effective, uint32_t start,
                       uint32_t end);
  int setChunkProperty(uint32_t cardId, int code, StringRef text, uint32_t start, uint32_t end);
  // Characters of the shown text (of the current card's when closed), one separator each
  // paragraph; from the paragraph on when one is given.
  uint32_t getTotalLength(Paragraph* from = nullptr);
  // The paragraph holding start, both offsets made relative to it; past the last paragraph
  // both become its length.
  static Paragraph* locateParagraph(Paragraph* first, uint32_t& start, uint32_t& end);
  // Sorts the lines (chunk kind 61) or the items (62, cut at the item delimiter; 0 sorts
  // nothing) of the field's text on the card by the keys the maker gives (FieldSort.cpp). Lines
  // are the paragraphs themselves, linked again in the new order, so their styles go with them;
  // an empty last line stays last. Sorted items become the card's plain text. 1 when sorted; 0
  // when memory ran out or a key expression changed the lines being sorted.
  int sortChunks(uint32_t cardId, uint32_t chunkKind, uint32_t direction, uint32_t sortKind,
                 SortKeyMaker& keys, uint8_t itemDelimiter);

  // --- Styled text as markup (MarkupImport.cpp, MarkupExport.cpp) ---
  // Replaces the card's text by the paragraphs the markup reads into (a title element sets the
  // caption). Refused (0, the busy text in the result) while an import for the field runs; 0
  // also when memory ran out.
  int setMarkupText(uint32_t cardId, StringRef text);
  // The card's text as markup. 0 only when memory ran out.
  int getMarkupText(uint32_t cardId, ScriptValue& value);
  // Copies of the paragraph parts of [start, end) of the card's text, the range located as the
  // chunk properties locate it (FieldChunkProperties.cpp); null when memory ran out.
  Paragraph* copyChunkParagraphs(uint32_t cardId, uint32_t start, uint32_t end);
  // Replaces [start, end) of the card's text by the ring (taken over): its first paragraph joins
  // the text before, its last the text after (a join the length limit refuses keeps its break).
  // A shown text is laid out from the top again and redrawn.
  void replaceRangeWithParagraphs(uint32_t cardId, uint32_t start, uint32_t end, Paragraph* ring);

  // --- Styled text in and out (FieldStyledText.cpp, RtfExport.cpp) ---
  // Replaces the card's text by the paragraphs of the RTF text, refusing keys meanwhile; a
  // reading error keeps what was read and is reported in the result. 0 when memory ran out.
  int setRtfText(uint32_t cardId, StringRef text);
  // Replaces the card's text by 16-bit text cut at line feeds. 0 when memory ran out.
  int setUnicodeText(uint32_t cardId, StringRef text);
  // The paragraphs first to last as plain text with a line feed between each two: one-byte,
  // or 16-bit with twoByte. False when memory ran out.
  bool copyPlainText(ScriptValue& value, Paragraph* first, Paragraph* last, bool twoByte);
  int getUnicodeText(uint32_t cardId, ScriptValue& value);
  // The paragraphs first to last as an RTF document: a font and a colour table as needed, the
  // runs' fonts, sizes and colours in groups, the styles as toggles, shifts in groups of their
  // own. False when memory ran out.
  bool exportRtf(ScriptValue& value, Paragraph* first, Paragraph* last);
  int getRtfText(uint32_t cardId, ScriptValue& value);
  // A range of the card's text as RTF (525) or 16-bit text (526): empty for an empty range.
  // Setting replaces the range by the imported paragraphs, joined to the text at both ends.
  // 0 when memory ran out.
  int getStyledRange(uint32_t cardId, int code, ScriptValue& value, uint32_t start, uint32_t end);
  int setStyledRange(uint32_t cardId, int code, StringRef text, uint32_t start, uint32_t end);

  // --- Text drag and drop (FieldDragDrop.cpp) ---
  // A drag from a read-only field, or from a press in the selection, sends dragStarted and makes
  // the field the drag source; unless a handler takes it, a drag from the selection carries the
  // selected text with its styles (and as plain text). Nothing while a bar holds the pointer, or
  // for a press in an editable field outside the selection.
  bool dragDetected() override;
  // The offset of the character boundary nearest the window point (the end of the text below it).
  uint32_t findOffsetAtPoint(int16_t x, int16_t y);
  // A text drag entered the field, which accepts text: the drop point follows the pointer, shown
  // as a caret scrolled into view (and the drag's action becomes a copy with control, a move of
  // this program's own text otherwise); endDropTarget: the drag left or dropped, the drop caret
  // goes and a focused field shows its own caret again.
  void beginDropTarget();
  void endDropTarget();
  void moveCaretToMouse();
  // Drops the drag's text at the offset of the shown text, moving this field's selection there:
  // the selection is taken out first (a drop after it lands that much earlier) and the dropped
  // text is inserted with its styles; undoing puts it back. False, the ring freed, for a field
  // that refuses changes.
  bool insertDroppedText(uint32_t offset);
  bool insertDroppedText(Paragraph* ring, uint32_t offset);
  // Selects the text the last drop inserted.
  void selectInsertedText();
  void selectRange(uint32_t start, uint32_t end) { (void)selectTextRange(start, end, true, false); }
  // Pastes the drag's text at the selection; false when the field refuses it or there is none.
  bool pasteDragData();
  // The selection's offsets, also while another field edits; both 0 without one.
  void getSelection(uint32_t& start, uint32_t& end);
  // The cursor for the pointer over an editable field: the tool's own (the arrow) over the
  // selected text of the editing field, the text cursor elsewhere over the text.
  void updateCursorShape();

  // --- Pointer and selection (FieldPointer.cpp) ---
  // Points are relative to the window, as the pointer reports them, unless said otherwise.
  // The pointer entry points. In the browse tool a press in an editable field selects without
  // script messages (the release tells selectionChanged); a read-only field or a list also sends
  // the press and the release (the release outside below a list's lines), a pressed link is
  // visited on its release and sends linkClicked with its link text (or its word); the
  // middle button pastes the primary selection. The edit tools move and resize the field.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // repeatTick (and the drag tick) extends a selection dragged beyond the text, and moves the
  // drop caret of a text drag over the field; other messages go to Control.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  // The linked word of the shown text from start to end: true when the run at start has the link
  // style, with its paragraph, its range there and its window rectangle.
  bool findLinkAt(uint32_t start, uint32_t end, Rect& area, Paragraph*& paragraph, uint16_t& from,
                  uint16_t& to);
  // Inserts the text at the caret as the middle-button paste does: a text shorter than
  // kTypedTransferLength goes in as typed (keyDown and keyUp for each character; a character whose
  // keyDown is handled is dropped), a longer one at once.
  void insertTransferText(StringRef text);
  // The range of characters under the press point (gClickPoint) or the pointer: its line (the
  // paragraph, without the separator in a list or for the last paragraph), its word, or its
  // character. With mustBeInsideText a point below the last paragraph answers false; otherwise
  // false when the range is empty (never for lines) or the field is closed.
  bool findOffsetsAtPoint(bool byLine, bool byWord, bool usePressPoint, bool mustBeInsideText,
                          uint32_t& start, uint32_t& end);
  // The selection as offsets of the shown text. wholeLines widens it to the lines it touches
  // (with the separator, except after the last paragraph); includeBreak takes the separator
  // after a selection that ends at its paragraph's end. False unless the field is gFocusedField
  // or evenWhenNotEditing is set, or while closed. Without a selection both are the caret's
  // offset. A list answers its first hilited line and those hilited after it (without the last
  // separator), whatever the focus; false when no line is hilited.
  bool getSelectionRange(bool wholeLines, uint32_t& start, uint32_t& end, bool evenWhenNotEditing,
                         bool includeBreak);
  // A press at a field-relative point: a click places the caret, shift extends the selection,
  // byWord selects words (a double click) and the platform's triple click whole paragraphs.
  // Sets the drag bit and makes the field gFocusedField; nothing for a field marked
  // no-selection or closed. Waiting: lists hilite with list hiliting; a press inside the
  // selection only marks it (text drags come with drag and drop).
  void beginSelectionAt(int32_t x, int32_t y, bool byWord);
  // Moves the caret, and the selection being made, to the field-relative point, walking up or
  // down the paragraphs the point lies beyond.
  void setCaretAtPoint(int32_t x, int32_t y);
  // A drag to the field-relative point extends the selection to it.
  void extendSelectionTo(int32_t x, int32_t y);
  // The end of a drag: the click modes reset; a paragraph-mode selection takes the paragraph
  // break after it. Waiting: the primary-selection offer comes with the clipboard.
  void endDragSelection();
  // Whether any text is selected (not just a caret).
  bool hasTextSelection() const;
  // Removes the selection, leaving the caret where it was.
  void removeTextSelection();
  // Makes the other end of a selection across paragraphs the anchor.
  void swapSelectionAnchor();
  // Offers the selected text as the primary selection when the platform pastes it with the
  // middle button; the field holds the selection then.
  void offerSelectionAsPrimary();

  // --- The selection and the text under a point as texts (FieldSelection.cpp) ---
  // Selects the bytes start..end of the shown text (start = end places the caret; a list hilites
  // the lines the range touches), taking the keyboard focus when asked; with show the selected
  // band is redrawn. The field becomes gFocusedField. 0 for a closed or unfocusable field, or
  // when the focus was asked for and the field could not take it.
  int selectTextRange(uint32_t start, uint32_t end, bool takeFocus, bool show);
  // Chunk texts scripts read back: "char 3 to 5 of field 2", "line 2 of field 2" or "line 2 to 4
  // of field 2" (the lines holding the range's first and last characters), and the window
  // point "x,y" of the offset (the top left of the character there). "card field" names a card's
  // field on a stack that names cards and backgrounds apart.
  void formatCharChunk(ScriptValue& value, uint32_t start, uint32_t end);
  void formatLineChunk(ScriptValue& value, uint32_t start, uint32_t end);
  void formatLocation(ScriptValue& value, uint32_t offset);
  // The field as a chunk text names it ("field 2", "card field 2").
  void formatFieldName(ScriptValue& value, bool cardWording);
  // The selection (a list's hilited lines) as text, chunk, line chunk and location; empty when
  // the field has none. Each answers 1, 0 only when memory ran out.
  int getSelectedText(ScriptValue& value);
  void getSelectedChunk(ScriptValue& value);
  void getSelectedLine(ScriptValue& value);
  void getSelectedLocation(ScriptValue& value);
  // The character, word, their chunks and the line under the press point (atPress) or the pointer;
  // empty outside the text.
  int getCharAtPoint(ScriptValue& value, bool atPress);
  int getWordAtPoint(ScriptValue& value, bool atPress);
  void getCharChunkAtPoint(ScriptValue& value, bool atPress);
  void getWordChunkAtPoint(ScriptValue& value, bool atPress);
  void getLineAtPoint(ScriptValue& value, bool atPress);

  // Whether the paragraph is the last of the shown text, and the offset of its first character.
  bool isLastParagraph(const Paragraph* paragraph) const;
  uint32_t offsetOfParagraph(Paragraph* paragraph);

  // --- The hilited lines of a list (FieldLists.cpp) ---
  // Unhilites every line; answers how many were hilited.
  uint32_t unhiliteAll();
  // The comma list of the 1-based numbers of the hilited lines (empty unless an open list).
  void getHilitedLineNumbers(ScriptValue& value);
  // Hilites the lines the comma list numbers and unhilites the others; the first number given
  // becomes the current line. False, error 201 recorded and nothing changed, for an item that is
  // not a number. Nothing for a field that is not an open list.
  bool setHilitedLineNumbers(ScriptValue& value, bool scroll);
  // The 1-based number of the first hilited line; one past the last line when none is.
  uint32_t firstHilitedLineNumber();

  // --- Find and the found text (FieldFind.cpp) ---
  // Searches the card's text (0: the current card) for the pattern by the find mode: normal
  // takes a match that starts a word and finds to that word's end; word and whole a match that
  // starts and ends words; chars and string any match. Words break at white space and
  // punctuation. Continuing starts after the found text of the shown card, and a match then
  // becomes the found text (another field's is cleared, this one becomes gFoundField);
  // otherwise a match only answers true. False for an empty pattern, a field excluded from
  // find or a card without its text; the search does not wrap.
  bool findText(uint32_t cardId, int mode, StringRef pattern, bool caseSensitive, bool continueAndRecord);
  // Clears the found text (redrawing it away) and gFoundField when it names this field.
  void clearFoundText();
  // The found range of the shown text, or with wholeLine its line (with the separator, except
  // after the last paragraph). False when nothing is found.
  bool getFoundRange(bool wholeLine, uint32_t& start, uint32_t& end);
  // The found text, its chunk expression, its line chunk and the window location of its start
  // (as formatCharChunk, formatLineChunk and formatLocation give them); each the empty text
  // when nothing is found.
  void getFoundText(ScriptValue& value);
  void getFoundChunk(ScriptValue& value);
  void getFoundLine(ScriptValue& value);
  void getFoundLocation(ScriptValue& value);

  // --- Ranges as paragraphs and the clipboard (FieldRanges.cpp, FieldClipboard.cpp) ---
  // Copies of the paragraph parts of [start, end) of the shown text (of the current card's when
  // closed), styles kept; copySelectedParagraphs copies the selection (with the separator after
  // a selection that ends its paragraph; a list's hilited lines). Null when there is nothing or
  // memory ran out.
  Paragraph* copyRange(uint32_t start, uint32_t end);
  Paragraph* copySelectedParagraphs();
  // Deletes every paragraph of a ring (closing the open ones).
  static void destroyParagraphs(Paragraph* ring);
  // The characters of a ring: its paragraphs' lengths, one separator between each two.
  static uint32_t ringTextLength(Paragraph* ring);
  // Inserts copies of the ring's paragraphs at the offset of the shown text, the first joining
  // the text before it and the last the text after it (a join past the paragraph limit keeps its
  // break); fonts of another stack are entered in this one's. The caret goes after the inserted
  // text, which answers its offset; the field is marked changed.
  uint32_t insertParagraphs(Paragraph* ring, uint32_t offset);
  // Styled text as the clipboard and drags carry it: a pickle of a field holding the ring, its
  // fonts named from this field's stack. False when it could not be written.
  bool pickleParagraphs(Paragraph* ring, std::string& bytes);
  // The ring of a pickle of styled text, its fonts entered in this field's stack; null when the
  // bytes are not exactly one pickled field (outside data is checked whole before use).
  Paragraph* unpickleParagraphs(StringRef bytes);
  // Puts the ring on the clipboard (or another transfer) as styled text and as plain text; false
  // when refused.
  bool putOnClipboard(Paragraph* ring);
  bool putStyledText(DataTransfer& transfer, Paragraph* ring);
  // The transfer's styled text as a ring (its fonts entered in this field's stack), else its plain
  // text cut at line feeds; null when it holds no text.
  Paragraph* takeStyledText(DataTransfer& transfer);
  // Copies the selection to the clipboard; cutting deletes it too and marks the field changed.
  // False when nothing is selected or the clipboard refused.
  bool copySelection();
  bool cutSelection();
  // Selects the range on the card without taking the focus, then copies it (cutRange: and
  // deletes it); false unless the field is open on that card.
  bool selectRangeOnCard(Card* card, uint32_t start, uint32_t end);
  bool cutRange(Card* card, uint32_t start, uint32_t end);
  // Whether pastes, drops and deletes may change the text: open, not readOnly, and the stack
  // not cantModify.
  bool acceptsTextChanges();
  // Replaces the selection by the ring's paragraphs (styles kept); nothing when the field
  // refuses pastes. With freeRing the ring is deleted whatever happened. True when pasted.
  bool pasteStyledText(Paragraph* ring, bool freeRing);
  // Pastes the clipboard at the selection: its styled text, else its plain text cut at line
  // feeds. The paste command and the paste key (shift-Insert) of a focused field call this.
  // False when the field refuses pastes or the clipboard holds no text.
  bool pasteFromClipboard();

  // --- Keyboard editing and undo (FieldKeys.cpp) ---
  // A key that reaches the field: Return, Enter and Tab send their field messages, the others
  // the key messages, then an action of the edit key table (docs/field-keys.md) types, deletes,
  // breaks the line, tabs, moves the caret, scrolls, copies, cuts, pastes or undoes. False when
  // the field leaves the key to the card and the stack (not editing, Escape, a control or alt
  // chord without action).
  bool keyDown(const char* text, uint32_t keysym) override;
  // The action of the key in the table by the modifier index (0 none, 1 control, 2 alt, 3 both);
  // 0 (typing) for a key the table does not hold.
  static uint8_t lookUpEditAction(bool alternateTable, uint32_t keysym, int index);
  // Types the text at the caret over the selection (which goes with a kind-4 record first),
  // merging into the undo record of contiguous typing. Action 40 takes text that is two-byte
  // already; a keysym of a Unicode character outside the host set types it as two-byte text.
  // Answers the bytes inserted (0 for empty text).
  uint32_t insertTypedText(int action, StringRef text, uint32_t keysym);
  // Actions 1-4: the selection, else a character or word back or forward, joining paragraphs at
  // their ends (a join the paragraph would pass its length by is refused: nothing changes).
  void deleteByKey(int action);
  void handleTab(const char* text);
  void insertLineBreak();
  // Actions 17-34, with shift extending the selection; up and down keep the goal column.
  void moveCaretByAction(int action);
  // Deletes the selection with a kind-4 record; with force also when it is empty. False when
  // nothing ran (no caret paragraph, or nothing selected without force).
  bool deleteSelection(bool force);
  // Applies a text record (kinds 4-7), reversing it so that applying it again redoes the edit;
  // other kinds go to Control.
  void applyUndo(UndoRecord* record) override;

  // --- Focus, caret and composition (FieldFocus.cpp) ---
  // Gaining the focus: a list hilites its line, an editable field becomes gFocusedField with a
  // blinking caret (tabbed into, an advanceOnReturn field selects all); then the focus or editing
  // message, text input on and the window focused.
  void receiveFocus() override;
  // Losing the focus: the caret goes and the leaving message is sent; a field that keeps a
  // selection stays gFocusedField.
  void loseFocus() override;
  // Ends editing: the selection goes; gFocusedField is cleared with clearGlobal (or when it is
  // this field without the focus); tellPlatform gives up the primary selection.
  void removeFocus(bool clearGlobal, bool tellPlatform);
  // Places the caret at the caret paragraph's cursor (or the composition's caret), scrolling it
  // into view when asked and remembering its x for up and down when asked.
  void placeCaret(bool scrollIntoView, bool rememberGoal);
  void eraseCaret();
  // timerTick: the caret blinks while the field has the focus (the parameters are freed).
  void blinkCaret(Parameter* parameters);
  // The caret rectangle of the caret paragraph's position (or of the offset within it) in
  // window coordinates, before the caret's own adjustments; caretRectIn for any paragraph.
  Rect caretRectAt(int32_t position) { return caretRectIn(caretParagraph, position); }
  Rect caretRectIn(Paragraph* paragraph, int32_t position);
  // Scrolls so that the caret rectangle lies in the text rectangle (vertically, and across for
  // fields other than lists), updating the bars; whether it scrolled.
  bool scrollCaretIntoView(const Rect& caret);
  // Shows the caret at the drop offset (dropOffset), scrolled into view.
  void showDropCaret();
  // Composition by an input method: the composed text sits in the field at gCompositionStart,
  // replaced as it changes (insertTypedText) and removed when it ends unless kept.
  void beginComposition();
  void setCompositionCaret(uint16_t offset);
  void setCompositionClause(uint16_t clauseStart, uint16_t clauseEnd);
  // The window rectangle of the offset in the composed text (-1 its caret), or of the caret
  // when nothing is composed; false for an offset past the composed text.
  bool getCompositionCaretRect(Rect& out, int32_t offset);
  // Removes the composed characters (the input method sends the final text).
  void commitComposition();
  void endComposition(bool remove, bool tellPlatform);
  // The platform's input script follows the font at the caret (255 without a caret paragraph).
  void updateInputScript();
  // The composition changed in the platform: begins, replaces the composed text, moves its caret
  // and clause, or ends it removing the composed text.
  void takeCompositionFromPlatform();
  // Draws the caret this field shows (a bar in the text colour) within the clip.
  void drawCaret(DrawContext* context, const Rect& clip);

  // --- Metrics, layout, drawing and scrolling (FieldMetrics.cpp, FieldDraw.cpp, FieldScroll.cpp) ---
  // The rectangle the text is laid out and drawn in: the field's without the border, the shadow,
  // the bars and the focus border.
  Rect getTextRect() const;
  // The room for text across and down (the paragraph layer wraps at the width less the
  // margins); 0 when that leaves no room or more than 65,534 pixels.
  int32_t getAvailableTextWidth() const;
  int32_t getAvailableTextHeight() const;
  // The x offset of lines for the alignment: from the left margin, or the right one.
  int32_t alignmentOffset() const;
  // The full layout after edits: every paragraph laid out again, the widest line, the largest
  // ascent and descent and the heights summed, then the bars updated; nothing while closed.
  void afterEdits() override;
  // Lays one paragraph out without wrapping or wrapping, as the field does.
  void layoutParagraph(Paragraph* paragraph);
  // Lays the caret paragraph out again when asked and redraws its band, or the whole field
  // when its height changed, its widest line is wider than the room, or when forced.
  void relayoutCaretParagraph(bool layout, bool forceFullRedraw, bool redraw);
  // Joins the caret paragraph with the next one and lays it out again, redrawing the field.
  // False, nothing changed, when it is the last or the joined text would be too long.
  bool joinCaretParagraphWithNext();
  // The top of a paragraph in the view's coordinate (the first starts at the top margin, moved
  // up by the vertical scroll).
  int32_t paragraphTop(Paragraph* paragraph);
  // The offset of the first character of the paragraph holding the height y (from the top of
  // the text).
  uint32_t offsetAtHeight(int32_t y);
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  // The frame around a hilited list line: bevelled with bevelledHilite.
  void drawHiliteFrame(DrawContext* context, const Rect& area);
  // Each adds the delta to its offset, clamps it to the text and, when it changed, redraws
  // (when asked) and sends the scroll message with the new offset. Answer 1.
  int scrollHorizontallyBy(int32_t delta, bool redraw) override;
  int scrollVerticallyBy(int32_t delta, bool redraw) override;
  // Moves topParagraph to the first paragraph that shows after a vertical scroll, stepping
  // from where it was (so a scroll costs the paragraphs it passes, not the whole text).
  void keepTopParagraphVisible();
  // Scrolls to the thumbs of the bars.
  void syncScrollFromBars();
  void scrollbarsChanged() override { syncScrollFromBars(); }
  void layoutScrollbars() override;
  // The bars' ranges from the text's extent and their thumbs from the scroll (only the thumbs'
  // positions with positionOnly).
  void updateScrollbars(bool positionOnly) override;
  // Scrolling edit actions: 36 up, 37 down, 38 right, 39 left by 15 % of the text area (the
  // other direction with shift); 35 puts the caret line in the middle.
  void scrollByStep(int action, bool shift);
  void centreCaretLine();
  // The text rectangle as scrolling clamps against it.
  Rect getScrollRect() const;

  // --- Members ---
  CardData* cardTexts = nullptr;          // one entry per card with text; the shown card's first
  CardData* previousCardTexts = nullptr;  // the head of cardTexts at a nested open
  // The vertical scroll last used on each card (kept while the field has a vertical bar).
  struct CardScroll {
    uint32_t cardId;
    int32_t scrollY;
  };
  std::vector<CardScroll> scrollMemory;
  Paragraph* paragraphs = nullptr;          // the shown text; null while closed
  Paragraph* previousParagraphs = nullptr;  // the previous card's text during a nested open
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t textHeight = 0;  // the sum of the paragraphs' heights
  int32_t widestLine = 0;  // the widest laid-out line
  int16_t textIndent = 0;
  uint16_t maxAscent = 0;
  uint16_t maxDescent = 0;
  uint16_t fixedLineHeight = 0;  // the line height with uniformLineHeight; 0: natural
  uint16_t foundLength = 0;      // 0: nothing found in this field
  int16_t barThickness;
  std::vector<uint16_t> tabStops;     // ascending, in pixels
  Paragraph* topParagraph = nullptr;  // the first at least partly visible
  int32_t topParagraphY = 0;          // its top in the view (the first starts at the top margin)
  Paragraph* caretParagraph = nullptr;
  int32_t caretParagraphY = 0;
  Paragraph* selectionFirst = nullptr;  // a selection across paragraphs; null when none
  int32_t selectionFirstY = 0;
  Paragraph* selectionLast = nullptr;
  uint32_t foundStart = 0;
  uint32_t dropOffset = 0;                       // where a text drag over the field would drop
  uint32_t droppedStart = 0, droppedLength = 0;  // the text the last drop inserted
  Scrollbar* verticalBar = nullptr;
  Scrollbar* horizontalBar = nullptr;
  char* captionText = nullptr;  // owned; null when none

 private:
  // The shown paragraph at the window height (the last below the text), with the height made
  // relative to its top and the offset of its first character; null while closed.
  Paragraph* paragraphAtWindowHeight(int32_t pointY, int32_t& y, uint32_t& offset);
  // findOffsetsAtPoint at the window point.
  bool offsetsAtWindowPoint(int32_t pointX, int32_t pointY, bool byLine, bool byWord, bool mustBeInsideText,
                            uint32_t& start, uint32_t& end);
  // --- The pointer (FieldPointer.cpp, FieldLists.cpp) ---
  void pressInBrowseTool();
  void releaseInBrowseTool(bool inside);
  // Ends a selection drag: the undo step dropped and selectionChanged sent.
  void finishSelectionDrag();
  bool pointerInTextRect(int16_t x, int16_t y) const;
  // Whether the character at the window point lies inside the editing selection.
  bool pointIsInSelection(int32_t x, int32_t y);
  // Whether the press point lies below a list's lines, or the text is one empty paragraph.
  bool pressIsBelowText() const;
  // The text cursor over the text of an editable field, given back when the pointer leaves it.
  void showTextCursor(bool on);
  // Marks the pressed link's runs pressed or not; answers whether they were pressed.
  bool markPressedLink(bool pressed);
  void forgetPressedLink();
  // The list line holding the height y of the view (as caretParagraphY measures it), with its top.
  Paragraph* listLineAtHeight(int32_t y, int32_t& top);
  // A press or drag at the field-relative height in a list: the line there becomes the current
  // line and is hilited, toggled or extended to by the click modes.
  void trackListPointer(int32_t y);
  // The hover hilite of a list that follows the pointer: only the line at the window height.
  void hiliteLineAt(int16_t y);

  // --- Editing helpers (FieldKeys.cpp) ---
  // Deletes the offsets of the shown text; the caret goes to the start. keptBreak: a paragraph
  // break stayed because the join would have passed the paragraph length.
  void removeTextRange(uint32_t start, uint32_t end, bool& keptBreak);
  // insertParagraphs, then with dropBreakAfter the inserted text's end joins what follows (a
  // break the removal of the text kept). Answers the inserted length.
  uint32_t insertParagraphsAt(uint32_t offset, Paragraph* ring, bool dropBreakAfter);
  // Text inserted at start: it extends the undo record of a deletion or of typing that ends
  // there (typing over a deleted selection, contiguous typing), else records a new kind 6.
  void noteInsertion(uint32_t start, uint32_t length);
  // The undo record as it replaces the recorder's step, or null when memory ran out.
  UndoRecord* recordEdit(uint32_t kind, uint32_t start, Paragraph* text, bool joined);
  // Puts the caret paragraph at the offset; answers its cursor.
  void moveCaretToOffset(uint32_t offset);
  // Kinds 6 and 7 of applyUndo.
  void undoInsertion(UndoRecord* record, bool moved);

  // --- Ranges of the text (FieldChunkProperties.cpp) ---
  struct ChunkPosition {
    Paragraph* paragraph = nullptr;
    uint16_t offset = 0;  // within the paragraph
    int32_t index = 0;    // of the paragraph from the range's first
  };
  static void locateChunk(Paragraph* ring, uint32_t start, uint32_t end, ChunkPosition& first,
                          ChunkPosition& last);
  template <class Visit>
  static void forEachChunkPart(const ChunkPosition& first, const ChunkPosition& last, Visit visit);
  void getChunkBounds(int code, ScriptValue& value, Paragraph* ring, const ChunkPosition& first,
                      const ChunkPosition& last);
  // --- Drawing (FieldDraw.cpp) ---
  int32_t shadowInset() const;
  void drawContent(DrawContext* context, const Rect& clip);
  void drawParagraphs(DrawContext* context, const Rect& text, const Rect& clip);
  void drawGridLines(DrawContext* context, const Rect& text, const Rect& clip);

  // The entry of the card the field shows when open (the front entry), or null.
  CardData* shownEntry() const;
  // Whether the card id (as effectiveCardId gives it) is the one the field shows.
  bool showsCard(uint32_t effectiveId) const;
  // Closes the shown paragraphs' layout (paragraphs stay).
  static void detachParagraphs(Paragraph* ring);
  void rememberScroll(uint32_t cardId, int32_t position);
  int32_t rememberedScroll(uint32_t cardId) const;
  // Property 537: the heights of the pages the laid-out text cuts into (no page taller than the
  // room for text, broken only between lines), one a line; empty while closed.
  void getPageHeights(ScriptValue& value);
  // Each scrollbar's bevel, fill and disabled flags made equal to the field's.
  void matchBarsToField();
  // The common end of a property set while open: relayout, the view reset when asked, the scroll
  // offsets clamped, the bars updated and the old rectangle (with the new one) redrawn.
  void finishPropertySet(const Rect& oldRect, int32_t oldScrollX, int32_t oldScrollY, bool viewReset,
                         bool unionRects);
};

// The field that holds the text-editing focus, the one whose found text shows, and the one in
// which the last press happened; null when none.
extern Field* gFocusedField;
extern Field* gFoundField;
extern Field* gPressedField;

// The pointer state of the press being handled (one field is pressed at a time): the press
// point, and whether the press extends (shift), selects words (double click) or paragraphs
// (triple click), or replaces a list's hilites (0: the click toggles its line).
extern int16_t gClickPointX, gClickPointY;
extern bool gExtendMode, gWordMode, gParagraphMode, gReplaceHilite;
// Milliseconds between the ticks that scroll a field during a drag (the repeatRate setting).
extern uint16_t gDragScrollInterval;
// A middle-button paste shorter than this goes in as typed characters.
inline constexpr uint32_t kTypedTransferLength = 32;

// The caret and composition state: one for the program, since one field edits at a time.
extern Rect gCaretRect;          // where the caret (a list's current-line frame) is drawn
extern bool gCaretShown;         // the caret is drawn now
extern Field* gCaretField;       // the field that owns the caret
extern int16_t gCaretGoalX;      // the caret's field-relative x kept for up and down
extern bool gCompositionActive;  // an input method composes into gFocusedField
extern uint32_t gCompositionStart;
extern uint16_t gCompositionLength, gCompositionCaret;
extern uint8_t gCompositionClauseStart, gCompositionClauseEnd;
// Settings: the arrow keys move the caret (textArrows), the caret's blink in milliseconds.
extern uint8_t gArrowKeysMoveCaret;
extern uint16_t gCaretBlinkInterval;
