// The composition state an input method drives, kept apart from any window system.
#include "platform/TextComposition.h"

#include <algorithm>

#include "values/Charset.h"

namespace {

// Keeps the composed characters and a parallel list of highlight flags, both edited over the same
// range by change(). start() opens a composition; until then, and again after finish() or reset(),
// changes and caret moves are ignored. Each accepted change raises a flag that takeChangedText()
// lowers as it hands out the whole text, so several changes between two takes arrive as one.
constexpr size_t kMaxComposedLength = 0xFFFF;

// The offset clamped to 0..limit.
size_t clampOffset(int offset, size_t limit) {
  // The sign is tested before the cast, which would turn -1 into a huge offset and clamp it to the
  // end instead of 0.
  return offset < 0 ? 0 : std::min(static_cast<size_t>(offset), limit);
}

}  // namespace

void TextComposition::start() {
  active_ = true;
  changed_ = false;
  text_.clear();
  highlighted_.clear();
  caret_ = 0;
}

void TextComposition::change(int caret, int first, int length, const char* utf8, size_t bytes,
                             const std::vector<bool>* highlighted) {
  if (!active_) return;
  size_t from = clampOffset(first, text_.size());
  // Limited to what follows `from`: in a text of 5, first 3 and length 9 replace 2 characters.
  size_t count = clampOffset(length, text_.size() - from);
  std::u32string added;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8);
  for (size_t at = 0; p && at < bytes;) {
    uint32_t c = 0;
    at += decodeUtf8(p + at, bytes - at, c);
    added.push_back(c == kMalformedUtf8 ? U'?' : static_cast<char32_t>(c));
  }
  // Outside data: the composed text stays within what a field's offsets count.
  if (text_.size() - count + added.size() > kMaxComposedLength)
    added.resize(kMaxComposedLength - (text_.size() - count));
  // The text never exceeds 0xFFFF characters, so the 16-bit offsets cannot wrap: with 65530 kept
  // and 10 added, only the first 5 are inserted.
  text_.replace(from, count, added);
  // Characters without a flag of their own count as not highlighted, and surplus flags are
  // ignored.
  std::vector<bool> marks(added.size(), false);
  for (size_t i = 0; highlighted && i < marks.size() && i < highlighted->size(); ++i)
    marks[i] = (*highlighted)[i];
  // The same range leaves the flags as left the text; otherwise the clause offsets would drift
  // from the characters.
  highlighted_.erase(highlighted_.begin() + static_cast<std::ptrdiff_t>(from),
                     highlighted_.begin() + static_cast<std::ptrdiff_t>(from + count));
  highlighted_.insert(highlighted_.begin() + static_cast<std::ptrdiff_t>(from), marks.begin(), marks.end());
  // Clamped against the new length, so this has to follow the replacement.
  caret_ = clampOffset(caret, text_.size());
  changed_ = true;
}

void TextComposition::moveCaret(CompositionCaretMove move, int position) {
  if (!active_) return;
  switch (move) {
    case CompositionCaretMove::Absolute: caret_ = clampOffset(position, text_.size()); break;
    case CompositionCaretMove::Forward: caret_ = std::min(caret_ + 1, text_.size()); break;
    case CompositionCaretMove::Backward: caret_ = caret_ ? caret_ - 1 : 0; break;
    case CompositionCaretMove::Start: caret_ = 0; break;
    case CompositionCaretMove::End: caret_ = text_.size(); break;
    case CompositionCaretMove::Keep: break;
  }
}

void TextComposition::finish() { reset(); }

void TextComposition::reset() {
  active_ = false;
  changed_ = false;
  text_.clear();
  highlighted_.clear();
  caret_ = 0;
}

std::string TextComposition::hostText() const {
  std::string out;
  out.reserve(text_.size());
  // Code points above 0xFFFF are caught before the 16-bit cast, which would turn them into other
  // characters.
  for (char32_t c : text_)
    out.push_back(static_cast<char>(c > 0xFFFF ? '?' : unicodeToWindows1252(static_cast<uint16_t>(c))));
  return out;
}

uint16_t TextComposition::clauseStart() const {
  auto first = std::find(highlighted_.begin(), highlighted_.end(), true);
  return static_cast<uint16_t>(first == highlighted_.end() ? 0 : first - highlighted_.begin());
}

uint16_t TextComposition::clauseEnd() const {
  auto first = std::find(highlighted_.begin(), highlighted_.end(), true);
  if (first == highlighted_.end()) return 0;
  // The clause is the first run of set flags, its end exclusive: flags 0,1,1,0 give start 1 and
  // end 3.
  return static_cast<uint16_t>(std::find(first, highlighted_.end(), false) - highlighted_.begin());
}

bool TextComposition::takeChangedText(std::string& text) {
  if (!active_ || !changed_) return false;
  changed_ = false;
  text = hostText();
  return true;
}
