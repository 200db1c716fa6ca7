// The edit-mode selection of objects: a ring of selected objects whose first entry leads drags.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"

class BaseObject;
class ScriptValue;

// One selected object and its drag offset (pointer minus the object's top-left when the drag
// began). Making an entry selects the object; destroying it deselects the object unless the
// entry has forgotten it.
class SelectionEntry : public ListNode {
 public:
  explicit SelectionEntry(BaseObject* selected);
  ~SelectionEntry() override;
  BaseObject* object;
  int16_t dx = 0;
  int16_t dy = 0;
};

// The single selection (gObjectSelection). Every selected object lies in one stack; a card or a
// stack is selected alone.
class Selection {
 public:
  Selection() = default;
  ~Selection() { reset(); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // The anchor (first entry's object), or null.
  BaseObject* first() const { return head_ ? head_->object : nullptr; }
  bool contains(const BaseObject* object) const { return find(object) != nullptr; }
  // Adds the object (nothing when it is selected already) and sends the selection-changed
  // message to it. Objects of another stack, or anything added while a card or stack is the
  // anchor, replace the selection.
  void add(BaseObject* object);
  // Takes one object out: the message to it, then it is deselected. Nothing when absent.
  void remove(BaseObject* object);
  // Drops the object's entry without message or deselecting (an object being destroyed).
  void forget(BaseObject* object);
  // Moves the object's entry to the front of the ring (it leads the drag).
  void makeFirst(BaseObject* object);
  // Deselects everything and clears the undo step; with notify the object of the last entry
  // removed hears of the change. Nothing while busy. Answers 0.
  int clear(int notify);
  // The same without message or undo step, whatever busy says (shutdown).
  void reset();
  // The object becomes the only selected one (nothing while busy).
  void replace(BaseObject* object);

  // Orders the ring by the objects' layers on the current card of the anchor's stack, lowest
  // first (a stable sort: objects the card does not show keep their order, before the rest).
  void sortByLayer();
  // Replaces every selected object by a copy of it (made as a new object, on top of its owner,
  // where the source is), in layer order; an object that cannot be copied stays selected
  // itself. The anchor's copy leads the ring again and hears of the change. Answers the
  // anchor's copy, or null when the anchor could not be copied.
  BaseObject* duplicate(BaseObject* anchor);

  // Starts a drag at the pointer: the anchor's top-left is the drag start, each entry keeps
  // the pointer's offset from its object. With duplicate the selection is copied on the first
  // move that takes the anchor off the start, and the copies move instead.
  void beginDrag(int16_t x, int16_t y, bool duplicate);
  // Moves every movable object by the anchor's snapped displacement to the pointer and redraws
  // the area they covered and cover.
  void dragTo(int16_t x, int16_t y);
  // Records the drag's move in the undo step (one move record per object); false when nothing
  // is selected or the anchor did not move.
  bool recordMove();

  // Deletes the selected controls, recording each with its layer in a fresh undo step so that
  // undo puts them back where they were; a selected card or stack is only deselected, and a
  // control that refuses stays (deselected). False when nothing was selected.
  bool deleteObjects();
  // Makes a group of the selected controls (all of one owner), keeping their layer order; the
  // group becomes the selection. A group this stack's last ungroup left is re-formed, else a
  // copy of the group template. Objects of different owners leave a failure text in the result
  // and change nothing.
  void groupObjects();
  // Puts a pickle of every selected object whose stack permits script access on the clipboard,
  // in ring order (a single image also as image data); the others leave a refusal text in the
  // result. A cut then deletes what it copied, parking it for deletion between events. False,
  // with nothing deleted, when nothing was selected or pickled, or when the clipboard refused
  // the data (a failure text in the result).
  bool copyToClipboard() { return transferToClipboard(false); }
  bool cutToClipboard() { return transferToClipboard(true); }

  // The long ids of the selected objects, one per line, in ring order.
  void getNames(ScriptValue& value);
  // Redraws the current card of the anchor's stack (the selection handles changed).
  void redraw();

  uint8_t busy = 0;

 private:
  SelectionEntry* find(const BaseObject* object) const;
  bool transferToClipboard(bool cut);
  // Unlinks every entry, leaving the selection empty; answers the entries as a ring of their
  // own (null when there were none), in ring order.
  SelectionEntry* detachAll();
  SelectionEntry* head_ = nullptr;
  int16_t dragStartX_ = 0;
  int16_t dragStartY_ = 0;
  uint8_t duplicateOnDrag_ = 0;
};
