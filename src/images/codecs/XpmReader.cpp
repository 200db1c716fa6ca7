// The reader of XPM pixmaps (C source of an array of strings) in memory.
#include "images/codecs/XpmReader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "images/codecs/PictureLimits.h"

namespace {

bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cursor over the C source: finds the next quoted string, skipping comments, and the next
// array declaration.
class XpmSource {
 public:
  XpmSource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  // The next string's contents (no escapes are given meaning). False at the end of the data, or
  // at `stop` (a byte outside strings and comments, such as the array's closing brace).
  bool nextString(std::string_view& text, uint8_t stop = 0) {
    while (at_ < size_) {
      const uint8_t c = bytes_[at_];
      if (c == '/' && at_ + 1 < size_ && bytes_[at_ + 1] == '*') {
        const void* end = memmem(bytes_ + at_ + 2, size_ - at_ - 2, "*/", 2);
        at_ = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes_) + 2 : size_;
        continue;
      }
      if (stop && c == stop) return false;
      ++at_;
      if (c != '"') continue;
      const size_t start = at_;
      while (at_ < size_ && bytes_[at_] != '"' && bytes_[at_] != '\n') ++at_;
      if (at_ >= size_ || bytes_[at_] != '"') return false;
      text = std::string_view(reinterpret_cast<const char*>(bytes_ + start), at_ - start);
      ++at_;
      return true;
    }
    return false;
  }

  // Moves past the next line holding an array declaration ('[' then '{'), answering the name
  // before the '['. False when there is none.
  bool nextArray(std::string& name) {
    while (at_ < size_) {
      const size_t lineEnd = endOfLine();
      const uint8_t* line = bytes_ + at_;
      const size_t length = lineEnd - at_;
      at_ = lineEnd < size_ ? lineEnd + 1 : size_;
      const uint8_t* bracket = static_cast<const uint8_t*>(std::memchr(line, '[', length));
      if (!bracket || !std::memchr(bracket, '{', length - static_cast<size_t>(bracket - line))) continue;
      const uint8_t* nameEnd = bracket;
      while (nameEnd > line && isBlank(nameEnd[-1])) --nameEnd;
      const uint8_t* nameStart = nameEnd;
      while (nameStart > line && !isBlank(nameStart[-1]) && nameStart[-1] != '*') --nameStart;
      name.assign(reinterpret_cast<const char*>(nameStart), static_cast<size_t>(nameEnd - nameStart));
      // The strings may start on the declaration's own line.
      at_ = static_cast<size_t>(static_cast<const uint8_t*>(std::memchr(bracket, '{', length)) - bytes_) + 1;
      return true;
    }
    return false;
  }

  // The next line's text (without its line feed); false at the end.
  bool nextLine(std::string_view& line) {
    if (at_ >= size_) return false;
    const size_t end = endOfLine();
    line = std::string_view(reinterpret_cast<const char*>(bytes_ + at_), end - at_);
    at_ = end < size_ ? end + 1 : size_;
    return true;
  }

  // Moves back to a position given by position().
  void moveTo(size_t position) { at_ = position; }
  size_t position() const { return at_; }
  size_t left() const { return size_ - at_; }

 private:
  size_t endOfLine() const {
    const void* end = std::memchr(bytes_ + at_, '\n', size_ - at_);
    return end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes_) : size_;
  }

  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// Reads decimal numbers separated by blanks; false unless at least `count` are there.
bool readNumbers(std::string_view text, uint64_t* values, int count) {
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    while (at < text.size() && isBlank(static_cast<uint8_t>(text[at]))) ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    uint64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < (uint64_t{1} << 40))
      value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
    values[i] = value;
  }
  return true;
}

// A colour value: #RRGGBB from the six characters after '#' (any other character, or one past the
// value's end, counts as 0); every other value is black.
uint32_t colorValue(std::string_view value) {
  if (value.empty() || value[0] != '#') return 0;
  uint32_t rgb = 0;
  for (size_t i = 1; i <= 6; ++i) {
    const char c = i < value.size() ? value[i] : '0';
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 0;
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  return rgb;
}

// The rank of a context keyword, 0 for a word that is none.
int contextRank(std::string_view word) {
  if (word == "s") return 1;
  if (word == "m") return 2;
  if (word == "g4") return 3;
  if (word == "g") return 4;
  if (word == "c") return 5;
  return 0;
}

// The colour of a version-3 colour string after its key: pairs of a context and a value (which
// may be several words); the highest-ranked context's value. False for a value before any
// context, or when only symbolic names are given.
bool readContexts(std::string_view text, uint32_t& color) {
  int bestRank = 0, rank = 0;
  std::string_view best, value;
  size_t at = 0;
  auto finish = [&] {
    if (rank > bestRank) bestRank = rank, best = value;
  };
  for (;;) {
    while (at < text.size() && isBlank(static_cast<uint8_t>(text[at]))) ++at;
    if (at >= text.size()) break;
    const size_t start = at;
    while (at < text.size() && !isBlank(static_cast<uint8_t>(text[at]))) ++at;
    const std::string_view word = text.substr(start, at - start);
    if (const int r = contextRank(word); r && (!rank || !value.empty())) {
      finish();
      rank = r, value = {};
    } else if (!rank) {
      return false;
    } else {
      value =
          value.empty() ? word : text.substr(value.data() - text.data(), at - (value.data() - text.data()));
    }
  }
  finish();
  if (bestRank < 2) return false;
  color = colorValue(best);
  return true;
}

struct XpmLayout {
  uint64_t width = 0, height = 0, colors = 0, perPixel = 0;
};

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether the rest of the data can hold this many strings of at least `length` characters and
// their quotes and separators.
bool fits(const XpmSource& source, uint64_t count, uint64_t length) {
  return count <= source.left() / (length + 3);
}

// The older layout's definitions, up to the first array that is not the mono one.
bool readOldHeader(XpmSource& source, XpmLayout& layout) {
  std::string_view line;
  for (;;) {
    const size_t at = source.position();
    if (!source.nextLine(line)) return false;
    if (line.find('[') != std::string_view::npos) {
      source.moveTo(at);
      break;
    }
    if (line.substr(0, 7) != "#define") continue;
    size_t cut = line.find_last_of(" \t");
    uint64_t value = 0;
    if (cut == std::string_view::npos || !readNumbers(line.substr(cut), &value, 1)) continue;
    std::string_view name = line.substr(0, cut);
    while (!name.empty() && isBlank(static_cast<uint8_t>(name.back()))) name.remove_suffix(1);
    if (endsWith(name, "_width")) layout.width = value;
    else if (endsWith(name, "_height")) layout.height = value;
    else if (endsWith(name, "_ncolors")) layout.colors = value;
    else if (endsWith(name, "_pixel")) layout.perPixel = value;
  }
  std::string name;
  if (!source.nextArray(name)) return false;
  if (endsWith(name, "_mono") && !source.nextArray(name)) return false;
  return true;
}

}  // namespace

Bitmap* readXpm(const uint8_t* bytes, size_t size) {
  XpmSource source(bytes, size);
  XpmLayout layout;
  const bool version3 = size >= 9 && std::memcmp(bytes, "/* XPM */", 9) == 0;
  std::string_view text;
  if (version3) {
    std::string name;
    std::string_view first;
    if (!source.nextLine(first) || !source.nextArray(name)) return nullptr;
    uint64_t values[4];
    if (!source.nextString(text) || !readNumbers(text, values, 4)) return nullptr;
    layout = {values[0], values[1], values[2], values[3]};
  } else if (!readOldHeader(source, layout)) {
    return nullptr;
  }
  if (!isPictureSizeAllowed(layout.width, layout.height) || layout.perPixel == 0 || layout.perPixel > 64 ||
      !fits(source, layout.colors, layout.perPixel))
    return nullptr;

  std::unordered_map<std::string_view, uint32_t> colors;
  colors.reserve(static_cast<size_t>(layout.colors));
  for (uint64_t i = 0; i < layout.colors; ++i) {
    if (!source.nextString(text, '}')) return nullptr;
    std::string_view key;
    uint32_t color = 0;
    if (version3) {
      if (text.size() < layout.perPixel || !readContexts(text.substr(layout.perPixel), color)) return nullptr;
      key = text.substr(0, layout.perPixel);
    } else {
      key = text;
      if (key.size() != layout.perPixel || !source.nextString(text, '}')) return nullptr;
      color = colorValue(text);
    }
    colors.emplace(key, color);
  }
  if (!version3) {
    std::string name;
    if (!source.nextArray(name)) return nullptr;
  }

  // Every row must be there before the bitmap is made.
  if (!fits(source, layout.height, layout.width * layout.perPixel)) return nullptr;
  Bitmap* bitmap = newBitmap(32, static_cast<uint16_t>(layout.width), static_cast<uint16_t>(layout.height));
  if (!bitmap) return nullptr;
  const size_t perPixel = static_cast<size_t>(layout.perPixel);
  for (uint32_t y = 0; y < layout.height; ++y) {
    if (!source.nextString(text) || text.size() < layout.width * perPixel) {
      deleteBitmap(bitmap);
      return nullptr;
    }
    uint32_t* row = reinterpret_cast<uint32_t*>(bitmap->data + size_t{bitmap->bytesPerRow} * y);
    for (uint32_t x = 0; x < layout.width; ++x) {
      const auto found = colors.find(text.substr(x * perPixel, perPixel));
      row[x] = found == colors.end() ? 0 : found->second;
    }
  }
  return bitmap;
}
