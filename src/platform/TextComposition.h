// The state of a text composition that an input method drives: the text being composed, its
// caret and active clause, and the composed text that waits for the focused field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the input method moves the composition's caret.
enum class CompositionCaretMove : uint8_t { Absolute, Forward, Backward, Start, End, Keep };

// One composition for the whole program (only one field edits at a time). An input method
// starts it, changes ranges of its text (counted in characters), moves its caret and ends it,
// with or without committing text; a binding feeds those steps in and the field asks for the
// text. Characters are kept as Unicode and answered as host text, one byte each (a character
// the host set lacks reads '?'), so offsets in characters are offsets in host bytes.
class TextComposition {
 public:
  // The input method starts composing: an empty text, caret 0. Starting again while composing
  // empties the text too.
  void start();
  // Replaces `length` characters from `first` (both clamped to the text) by the UTF-8 text
  // (null or empty: they are removed), and puts the caret at `caret` (clamped). `highlighted`,
  // when given, has one flag per new character: the highlighted ones form the active clause.
  // Ignored while not composing.
  void change(int caret, int first, int length, const char* utf8, size_t bytes,
              const std::vector<bool>* highlighted);
  // Moves the caret (position is for Absolute; Forward and Backward move by one character).
  void moveCaret(CompositionCaretMove move, int position);
  // The input method ends the composition (its text is dropped unless it commits it).
  void finish();
  // Resets the state (the window lost the input method, or the field ended the composition).
  void reset();

  bool isActive() const { return active_; }
  // The composed text as host text.
  std::string hostText() const;
  uint16_t caret() const { return static_cast<uint16_t>(caret_); }
  // The active clause as offsets from the start of the composed text; equal when none.
  uint16_t clauseStart() const;
  uint16_t clauseEnd() const;
  // The composed text (host text) when it changed since the last take while composing; false
  // when it did not, or no composition is going on.
  bool takeChangedText(std::string& text);
  // Whether composing, with the caret and the active clause (the bindings' composition state).
  bool getState(uint16_t& caretOut, uint16_t& clauseStartOut, uint16_t& clauseEndOut) const {
    caretOut = caret();
    clauseStartOut = clauseStart();
    clauseEndOut = clauseEnd();
    return active_;
  }

 private:
  bool active_ = false;
  bool changed_ = false;
  std::u32string text_;
  std::vector<bool> highlighted_;  // one flag per character
  size_t caret_ = 0;
};
