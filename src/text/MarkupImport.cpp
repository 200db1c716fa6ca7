// Styled markup in: the tag, entity and language tables, the style stack of open tags, and the
// one-pass reader that builds a field's paragraphs from HTML-like markup.
#include "text/MarkupImport.h"

#include <array>
#include <cstring>
#include <new>

#include "objects/PropertyErrors.h"
#include "platform/ColorNames.h"
#include "script/ErrorCodes.h"
#include "script/ScriptGlobals.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/CharacterClasses.h"
#include "values/Charset.h"
#include "values/NumberText.h"
#include "values/Variable.h"

namespace {

// --- Tables ---------------------------------------------------------------------------------------

struct NamedCode {
  const char* name;
  uint16_t code;
};

// Tag ids. 4-9 and 11 end paragraphs with an empty one after and carry a style; 13, 14, 33, 39
// and 40 end paragraphs; 34-38 are read and ignored; the others without a role of their own are
// style tags.
enum : uint16_t {
  kTagBold = 1,
  kTagItalic = 2,
  kTagUnderline = 3,
  kTagHeading1 = 4,
  kTagHeading6 = 9,
  kTagTitle = 10,
  kTagAddress = 11,
  kTagParagraph = 12,
  kTagBreak = 13,
  kTagDivision = 14,
  kTagPreformatted = 15,
  kTagStrike = 16,
  kTagSubscript = 17,
  kTagSuperscript = 18,
  kTagFont = 19,
  kTagBig = 20,
  kTagSmall = 21,
  kTagTeletype = 22,
  kTagBox = 23,
  kTag3dBox = 24,
  kTagCondensed = 25,
  kTagExpanded = 26,
  kTagListItem = 33,
  kTagIgnoredFirst = 34,
  kTagIgnoredLast = 38,
  kTagRow = 39,
  kTagRule = 40,
  kTagAnchor = 41,
  kTagImage = 43,
  kTagIdCount = 44,
};

// Names as the case-folding copy gives them, sorted by bytes.
constexpr NamedCode kTags[] = {
    {"a", kTagAnchor},
    {"address", kTagAddress},
    {"b", kTagBold},
    {"big", kTagBig},
    {"blockquote", kTagDivision},
    {"body", 36},
    {"box", kTagBox},
    {"br", kTagBreak},
    {"center", kTagDivision},
    {"cite", kTagItalic},
    {"code", kTagTeletype},
    {"condensed", kTagCondensed},
    {"dd", kTagListItem},
    {"del", kTagStrike},
    {"dfn", kTagItalic},
    {"div", kTagDivision},
    {"dt", kTagListItem},
    {"em", kTagItalic},
    {"expanded", kTagExpanded},
    {"font", kTagFont},
    {"h1", 4},
    {"h2", 5},
    {"h3", 6},
    {"h4", 7},
    {"h5", 8},
    {"h6", 9},
    {"head", 35},
    {"hr", kTagRule},
    {"html", 34},
    {"i", kTagItalic},
    {"img", kTagImage},
    {"ins", kTagUnderline},
    {"kbd", kTagTeletype},
    {"li", kTagListItem},
    {"meta", 37},
    {"ol", kTagDivision},
    {"p", kTagParagraph},
    {"pre", kTagPreformatted},
    {"s", kTagStrike},
    {"samp", kTagTeletype},
    {"small", kTagSmall},
    {"span", 38},
    {"strike", kTagStrike},
    {"strong", kTagBold},
    {"sub", kTagSubscript},
    {"sup", kTagSuperscript},
    {"table", kTagDivision},
    {"td", 38},
    {"th", 38},
    {"threedbox", kTag3dBox},
    {"title", kTagTitle},
    {"tr", kTagRow},
    {"tt", kTagTeletype},
    {"u", kTagUnderline},
    {"ul", kTagDivision},
    {"var", kTagItalic},
};

// HTML's character entities for the codes 160-255 and the four markup characters; case matters.
constexpr NamedCode kEntities[] = {
    {"AElig", 198},  {"Aacute", 193}, {"Acirc", 194},  {"Agrave", 192}, {"Aring", 197},  {"Atilde", 195},
    {"Auml", 196},   {"Ccedil", 199}, {"ETH", 208},    {"Eacute", 201}, {"Ecirc", 202},  {"Egrave", 200},
    {"Euml", 203},   {"Iacute", 205}, {"Icirc", 206},  {"Igrave", 204}, {"Iuml", 207},   {"Ntilde", 209},
    {"Oacute", 211}, {"Ocirc", 212},  {"Ograve", 210}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},
    {"THORN", 222},  {"Uacute", 218}, {"Ucirc", 219},  {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221},
    {"aacute", 225}, {"acirc", 226},  {"acute", 180},  {"aelig", 230},  {"agrave", 224}, {"amp", 38},
    {"aring", 229},  {"atilde", 227}, {"auml", 228},   {"brvbar", 166}, {"ccedil", 231}, {"cedil", 184},
    {"cent", 162},   {"copy", 169},   {"curren", 164}, {"deg", 176},    {"divide", 247}, {"eacute", 233},
    {"ecirc", 234},  {"egrave", 232}, {"eth", 240},    {"euml", 235},   {"frac12", 189}, {"frac14", 188},
    {"frac34", 190}, {"gt", 62},      {"iacute", 237}, {"icirc", 238},  {"iexcl", 161},  {"igrave", 236},
    {"iquest", 191}, {"iuml", 239},   {"laquo", 171},  {"lt", 60},      {"macr", 175},   {"micro", 181},
    {"middot", 183}, {"nbsp", 160},   {"not", 172},    {"ntilde", 241}, {"oacute", 243}, {"ocirc", 244},
    {"ograve", 242}, {"ordf", 170},   {"ordm", 186},   {"oslash", 248}, {"otilde", 245}, {"ouml", 246},
    {"para", 182},   {"plusmn", 177}, {"pound", 163},  {"quot", 34},    {"raquo", 187},  {"reg", 174},
    {"sect", 167},   {"shy", 173},    {"sup1", 185},   {"sup2", 178},   {"sup3", 179},   {"szlig", 223},
    {"thorn", 254},  {"times", 215},  {"uacute", 250}, {"ucirc", 251},  {"ugrave", 249}, {"uml", 168},
    {"uuml", 252},   {"yacute", 253}, {"yen", 165},    {"yuml", 255},
};

// Language names (folded) and their script codes; the export writes the script's name.
constexpr NamedCode kLanguages[] = {
    {"arabic", 4},   {"centraleuroroman", 30}, {"chinese", 2},
    {"cyrillic", 7}, {"devanagari", 9},        {"greek", 6},
    {"hebrew", 5},   {"japanese", 1},          {"korean", 3},
    {"roman", 0},    {"simplechinese", 25},    {"thai", 21},
    {"unicode", 28}, {"vietnamese", 31},
};

constexpr bool sortedByBytes(const NamedCode* table, size_t count) {
  for (size_t i = 1; i < count; ++i) {
    const char* a = table[i - 1].name;
    const char* b = table[i].name;
    while (*a && *a == *b) ++a, ++b;
    if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
  }
  return true;
}
static_assert(std::size(kTags) == 56 && sortedByBytes(kTags, std::size(kTags)));
static_assert(std::size(kEntities) == 100 && sortedByBytes(kEntities, std::size(kEntities)));
static_assert(std::size(kLanguages) == 14 && sortedByBytes(kLanguages, std::size(kLanguages)));

// The attribute names, matched without regard to case.
constexpr char kAttributeFace[] = "face";
constexpr char kAttributeSize[] = "size";
constexpr char kAttributeColor[] = "color";
constexpr char kAttributeBackColor[] = "bgcolor";
constexpr char kAttributeLanguage[] = "lang";
constexpr char kAttributeSource[] = "src";
constexpr char kAttributeLinkTarget[] = "href";
constexpr char kAttributeAnchorName[] = "name";

// A binary search of a table sorted by bytes; false when the key is not in it.
template <size_t N>
bool lookupSortedName(const NamedCode (&table)[N], StringRef key, uint16_t& value) {
  size_t low = 0, high = N;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const auto* name = reinterpret_cast<const uint8_t*>(table[middle].name);
    int order = 0;
    for (uint32_t i = 0;; ++i) {
      if (i == key.length) {
        order = name[i] ? -1 : 0;
        break;
      }
      if (!name[i] || key.pointer[i] != name[i]) {
        order = key.pointer[i] < name[i] ? -1 : 1;
        break;
      }
    }
    if (order == 0) {
      value = table[middle].code;
      return true;
    }
    if (order < 0) high = middle;
    else low = middle + 1;
  }
  return false;
}

// Keys longer than this are no tag, language or reference names.
constexpr uint32_t kMaxNameLength = 72;

bool lookupFolded(const auto& table, StringRef key, uint16_t& value) {
  if (key.length > kMaxNameLength) return false;
  uint8_t folded[kMaxNameLength];
  copyFolded(folded, key);
  return lookupSortedName(table, StringRef(folded, key.length), value);
}

// The change each tag id makes.
const std::array<MarkupStyle, kTagIdCount>& tagStyles() {
  static const std::array<MarkupStyle, kTagIdCount> table = [] {
    std::array<MarkupStyle, kTagIdCount> t{};
    constexpr uint16_t kBold = 0x07, kCondensedWidth = 0x30, kExpandedWidth = 0x70;
    t[kTagBold].style = kBold;
    t[kTagItalic].style = 0x100;
    t[kTagUnderline].style = kStyleUnderline;
    const uint16_t headingSizes[] = {25, 20, 17, 14, 12, 10};
    for (uint16_t id = kTagHeading1; id <= kTagHeading6; ++id) {
      t[id].style = kBold;
      t[id].size = headingSizes[id - kTagHeading1];
    }
    t[kTagAddress].style = 0x100;
    for (uint16_t id : {kTagPreformatted, kTagTeletype}) {
      t[id].fontName = "Courier";
      t[id].hasFontName = true;
    }
    t[kTagStrike].style = kStyleStrikeout;
    t[kTagSubscript].shift = 4;
    t[kTagSuperscript].shift = -4;
    t[kTagBig].size = 17;
    t[kTagSmall].size = 10;
    t[kTagBox].style = kStyleBox;
    t[kTag3dBox].style = kStyle3dBox;
    t[kTagCondensed].style = kCondensedWidth;
    t[kTagExpanded].style = kExpandedWidth;
    return t;
  }();
  return table;
}

// The pixel sizes of the size attribute's values 1-7.
constexpr uint16_t kHtmlSizes[] = {8, 10, 12, 14, 17, 20, 25};

// The longest paragraph the reader makes; the text goes on in a new paragraph.
constexpr uint32_t kMaxImportedParagraph = 65534;

// How a '&' reads: a literal '&', a literal "&#", or a character code (with the bytes it took).
enum class Reference { Ampersand, AmpersandHash, Code };

// Reads the reference at text[0] == '&': it runs to the next ';' (or the end), at most
// kMaxNameLength characters; a name in the entity table or '#' and a decimal number give a code.
Reference readReference(const uint8_t* text, uint32_t length, uint16_t& code, uint32_t& consumed) {
  consumed = 1;
  if (length > 1 && isAsciiSpace(text[1])) return Reference::Ampersand;
  uint32_t end = 1;
  while (end < length && text[end] != ';' && end - 1 < kMaxNameLength) ++end;
  const uint32_t next = end < length && text[end] == ';' ? end + 1 : end;
  const StringRef name(text + 1, end - 1);
  if (name.length && name.pointer[0] == '#') {
    if (name.length > 1 && name.pointer[1] >= '0' && name.pointer[1] <= '9' &&
        parseUInt16(StringRef(name.pointer + 1, name.length - 1), code)) {
      consumed = next;
      return Reference::Code;
    }
    consumed = 2;
    return Reference::AmpersandHash;
  }
  if (lookupSortedName(kEntities, name, code)) {
    consumed = next;
    return Reference::Code;
  }
  return Reference::Ampersand;
}

// A character code as one host byte: its Windows-1252 character above 255, or '?'.
uint8_t hostByteOf(uint16_t code) {
  return code <= 0xFF ? static_cast<uint8_t>(code) : unicodeToWindows1252(code);
}

// An attribute value with its references decoded into host bytes.
std::string decodeAttribute(StringRef value) {
  std::string out;
  out.reserve(value.length);
  for (uint32_t i = 0; i < value.length;) {
    if (value.pointer[i] != '&') {
      out.push_back(static_cast<char>(value.pointer[i++]));
      continue;
    }
    uint16_t code = 0;
    uint32_t consumed = 0;
    switch (readReference(value.pointer + i, value.length - i, code, consumed)) {
      case Reference::Code: out.push_back(static_cast<char>(hostByteOf(code))); break;
      case Reference::AmpersandHash: out += "&#"; break;
      case Reference::Ampersand: out.push_back('&'); break;
    }
    i += consumed;
  }
  return out;
}

// The size attribute: a decimal integer; a sign adds 4 (a relative size); 0 is 14 pixels and
// 1-7 the HTML sizes; other values are pixels (below 1 the smallest HTML size). False for a
// value without digits.
bool readSizeAttribute(const std::string& value, uint16_t& size) {
  size_t i = 0;
  const bool relative = !value.empty() && (value[0] == '+' || value[0] == '-');
  const bool negative = relative && value[0] == '-';
  if (relative) ++i;
  int64_t number = 0;
  const size_t digits = i;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    number = std::min<int64_t>(number * 10 + (value[i] - '0'), UINT16_MAX);
  if (i == digits) return false;
  if (negative) number = -number;
  if (relative) number += 4;
  if (number == 0) size = 14;
  else if (number < 1) size = kHtmlSizes[0];
  else if (number <= 7) size = kHtmlSizes[number - 1];
  else size = static_cast<uint16_t>(std::min<int64_t>(number, UINT16_MAX));
  return true;
}

bool colorsDiffer(const Color& a, const Color& b) {
  return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// --- The reader -------------------------------------------------------------------------------------

class MarkupReader {
 public:
  MarkupReader(Field* field, StringRef text);
  ~MarkupReader();
  MarkupReader(const MarkupReader&) = delete;
  MarkupReader& operator=(const MarkupReader&) = delete;
  // The paragraphs read; null when memory ran out.
  Paragraph* read();

 private:
  // An open tag: the style in force inside it, the change it made, its id.
  struct Entry {
    MarkupStyle style;
    MarkupStyle change;
    uint16_t id = 0;
  };
  static constexpr int kMaxOpenTags = 10;

  const MarkupStyle& current() const { return stack_[depth_].style; }
  bool twoByteNow() const { return current().script > 0; }
  void lineFeed();
  void space();
  void reference();
  void tag();
  void handleTag(uint16_t id, bool closing, StringRef attributes);
  void attributeTag(uint16_t id, bool closing, StringRef attributes);
  void title(bool closing);
  // Pushes the change with its id (ignored past kMaxOpenTags), or pops the nearest open entry
  // with the id, the entries above it recomputed from their changes.
  void pushOrPop(const MarkupStyle& change, uint16_t id, bool closing);
  // Host byte, character code, 16-bit unit and raw bytes into the gathered text.
  void putChar(uint8_t byte);
  void putCode(uint16_t code);
  void putBytes(const void* bytes, uint32_t count);
  // Gives the gathered text to the paragraph and styles what was gathered since the last time.
  void applyPending();
  void styleRange(uint16_t from, uint16_t to);
  // Ends the paragraph (block tags), an empty one after it when asked.
  void endParagraph(bool emptyAfter);
  // The gathered text copied into the paragraph's own buffer.
  void finishParagraph();
  void startParagraph();

  Field* field_;
  const uint8_t* in_;
  uint32_t size_;
  uint32_t pos_ = 0;
  bool failed_ = false;
  Paragraph* ring_ = nullptr;
  Paragraph* paragraph_ = nullptr;
  char* buffer_ = nullptr;  // the paragraph's text as it grows; the paragraph's own once applied
  uint32_t length_ = 0, capacity_ = 0, applied_ = 0;
  uint8_t lastCharSize_ = 1;
  bool lineBreakSeen_ = false;
  bool preformatted_ = false;
  bool paragraphTagSeen_ = false;
  std::array<Entry, kMaxOpenTags + 1> stack_;
  int depth_ = 0;
  MarkupStyle appliedStyle_;  // what the text up to applied_ has
  MarkupStyle baseStyle_;
  bool hasLink_ = false;
  std::string link_;
  bool hasImage_ = false;
  std::string image_;
  uint32_t titleStart_ = 0;
  MarkupStyle titleStyle_;   // what the text before the title has
  std::string defaultName_;  // the field's font name without its script
};

MarkupReader::MarkupReader(Field* field, StringRef text)
    : field_(field), in_(text.pointer), size_(text.pointer ? text.length : 0) {
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  if (field) (void)field->getEffectiveTextStyle(name, size, style, font);
  defaultName_ = faceOfFontName(name);
  baseStyle_.script = static_cast<int8_t>(scriptOfFontName(name));
  stack_[0].style = baseStyle_;
  appliedStyle_ = baseStyle_;
}

MarkupReader::~MarkupReader() {
  if (!paragraph_ || paragraph_->text != buffer_) freeMemory(buffer_);
  if (failed_) Field::destroyParagraphs(ring_);
}

Paragraph* MarkupReader::read() {
  startParagraph();
  while (pos_ < size_ && !failed_) {
    const uint8_t c = in_[pos_];
    switch (c) {
      case '\r':
        if (pos_ + 1 < size_ && in_[pos_ + 1] == '\n') ++pos_;
        [[fallthrough]];
      case '\n':
        ++pos_;
        lineFeed();
        break;
      case ' ':
        ++pos_;
        space();
        break;
      case '&': reference(); break;
      case '<': tag(); break;
      default: ++pos_; putChar(c);
    }
  }
  applyPending();
  finishParagraph();
  if (failed_) return nullptr;
  Paragraph* ring = ring_;
  ring_ = nullptr;
  return ring;
}

void MarkupReader::lineFeed() {
  if (preformatted_) {
    endParagraph(false);
    return;
  }
  lineBreakSeen_ = true;
  space();
}

void MarkupReader::space() {
  // After a line break a paragraph does not start with a space, unless another one follows.
  if (!preformatted_ && length_ == 0 && lineBreakSeen_ && !(pos_ < size_ && in_[pos_] == ' ')) return;
  putChar(' ');
}

void MarkupReader::reference() {
  uint16_t code = 0;
  uint32_t consumed = 0;
  switch (readReference(in_ + pos_, size_ - pos_, code, consumed)) {
    case Reference::Code: putCode(code); break;
    case Reference::AmpersandHash:
      putChar('&');
      putChar('#');
      break;
    case Reference::Ampersand: putChar('&'); break;
  }
  pos_ += consumed;
}

void MarkupReader::tag() {
  const uint32_t start = pos_;
  if (pos_ + 1 >= size_ || isAsciiSpace(in_[pos_ + 1])) {
    ++pos_;
    putChar('<');
    return;
  }
  const auto* end = static_cast<const uint8_t*>(std::memchr(in_ + pos_, '>', size_ - pos_));
  const uint32_t tagEnd = end ? static_cast<uint32_t>(end - in_) : size_;
  pos_ = end ? tagEnd + 1 : size_;
  if (in_[start + 1] == '!') return;  // comments and declarations
  const bool closing = in_[start + 1] == '/';
  const uint32_t nameStart = start + (closing ? 2 : 1);
  uint32_t nameEnd = nameStart;
  while (nameEnd < tagEnd && !isAsciiSpace(in_[nameEnd])) ++nameEnd;
  uint16_t id = 0;
  if (!lookupFolded(kTags, StringRef(in_ + nameStart, nameEnd - nameStart), id)) return;
  handleTag(id, closing, StringRef(in_ + nameEnd, tagEnd - nameEnd));
}

void MarkupReader::handleTag(uint16_t id, bool closing, StringRef attributes) {
  if (id >= kTagIgnoredFirst && id <= kTagIgnoredLast) return;
  switch (id) {
    case kTagTitle: title(closing); return;
    case kTagParagraph:
      if (closing) {
        // The white space after a closing paragraph tag is the break between paragraphs; text
        // there starts a paragraph of its own.
        while (pos_ < size_ && isAsciiSpace(in_[pos_])) ++pos_;
        if (pos_ < size_ && in_[pos_] != '<') endParagraph(false);
      } else {
        // Before any text or paragraph break the first paragraph tag starts the first paragraph.
        if (paragraphTagSeen_ || length_ || paragraph_ != ring_) endParagraph(false);
        paragraphTagSeen_ = true;
      }
      return;
    case kTagBreak:
    case kTagDivision:
    case kTagListItem:
    case kTagRow:
    case kTagRule:
      if (!closing || length_) endParagraph(false);
      return;
    case kTagFont:
    case kTagAnchor:
    case kTagImage: attributeTag(id, closing, attributes); return;
    default: break;
  }
  if ((id >= kTagHeading1 && id <= kTagHeading6) || id == kTagAddress) {
    if (!closing || length_) endParagraph(true);
  } else {
    applyPending();
  }
  pushOrPop(tagStyles()[id], id, closing);
}

void MarkupReader::attributeTag(uint16_t id, bool closing, StringRef attributes) {
  applyPending();
  if (closing) {
    pushOrPop(MarkupStyle(), id, true);
    return;
  }
  MarkupStyle change;
  bool anyAttribute = false, image = false;
  const uint8_t* p = attributes.pointer;
  const uint32_t n = attributes.length;
  uint32_t i = 0;
  for (;;) {
    while (i < n && isAsciiSpace(p[i])) ++i;
    if (i >= n) break;
    const uint32_t nameStart = i;
    while (i < n && p[i] != '=' && !isAsciiSpace(p[i])) ++i;
    const StringRef name(p + nameStart, i - nameStart);
    anyAttribute = true;
    while (i < n && isAsciiSpace(p[i])) ++i;
    if (i >= n || p[i] != '=') continue;
    ++i;
    while (i < n && isAsciiSpace(p[i])) ++i;
    uint32_t valueStart = i, valueEnd = i;
    if (i < n && p[i] == '"') {
      valueStart = ++i;
      while (i < n && p[i] != '"') ++i;
      valueEnd = i;
      if (i < n) ++i;
    } else {
      while (i < n && !isAsciiSpace(p[i])) ++i;
      valueEnd = i;
    }
    // A value ends at a zero byte, as the runs keep their names, images and links.
    std::string value = decodeAttribute(StringRef(p + valueStart, valueEnd - valueStart));
    if (const size_t zero = value.find('\0'); zero != std::string::npos) value.erase(zero);
    auto is = [&name](const char* word) { return name.equalsNoCase(StringRef::fromCString(word)); };
    if (is(kAttributeFace)) {
      // A face list names its first face; a name ending in ",w" is kept whole.
      const size_t comma = value.find(',');
      const bool wide = value.size() >= 2 && value[value.size() - 2] == ',' &&
                        (value.back() == 'w' || value.back() == 'W') && comma == value.size() - 2;
      change.fontName = wide || comma == std::string::npos ? value : value.substr(0, comma);
      change.hasFontName = true;
      if (change.script < 0) change.script = 0;
    } else if (is(kAttributeSize)) {
      (void)readSizeAttribute(value, change.size);
    } else if (is(kAttributeColor) || is(kAttributeBackColor)) {
      const bool text = is(kAttributeColor);
      Color color;
      if (parseColorText(StringRef(value.data(), static_cast<uint32_t>(value.size())), color) !=
          ColorTextForm::Invalid) {
        (text ? change.textColor : change.backColor) = color;
        (text ? change.hasTextColor : change.hasBackColor) = true;
      }
    } else if (is(kAttributeLanguage)) {
      uint16_t script = 0;
      change.script = 0;
      if (lookupFolded(kLanguages, StringRef(value.data(), static_cast<uint32_t>(value.size())), script))
        change.script = static_cast<int8_t>(script);
    } else if (is(kAttributeSource) && id == kTagImage && !value.empty()) {
      image = true;
      hasImage_ = true;
      image_ = value;
    } else if ((is(kAttributeLinkTarget) || is(kAttributeAnchorName)) && id == kTagAnchor) {
      hasLink_ = true;
      link_ = value;
      if (is(kAttributeLinkTarget)) change.style |= kStyleLink;
    }
  }
  if (id == kTagAnchor && !anyAttribute) change.style |= kStyleLink;
  if (id == kTagImage && !image) return;  // an image element without a source is nothing
  if (image) {
    // A space stands for the image, stored in the image's own script; its change ends with it.
    pushOrPop(change, id, false);
    putChar(' ');
    applyPending();
    hasImage_ = false;
    hasLink_ = false;
    pushOrPop(change, id, true);
    // The text after an image starts a run of its own: it takes its whole style afresh.
    appliedStyle_ = baseStyle_;
    return;
  }
  pushOrPop(change, id, false);
}

void MarkupReader::title(bool closing) {
  if (!closing) {
    applyPending();
    titleStart_ = length_;
    titleStyle_ = appliedStyle_;
    return;
  }
  // The title's text leaves the paragraph for the caption.
  if (titleStart_ > length_) titleStart_ = 0;
  std::string caption(buffer_ ? buffer_ + titleStart_ : "", length_ - titleStart_);
  if (twoByteNow()) {
    const auto* wide = reinterpret_cast<const uint8_t*>(caption.data());
    const auto count = static_cast<uint32_t>(caption.size());
    std::string host(convertFromTwoByte(wide, count, nullptr), '\0');
    (void)convertFromTwoByte(wide, count, reinterpret_cast<uint8_t*>(host.data()));
    caption.swap(host);
  }
  if (applied_ <= titleStart_) {
    length_ = titleStart_;
  } else if (titleStart_ == 0) {
    // Styled text inside the title was applied: the paragraph starts again.
    length_ = applied_ = 0;
    paragraph_->setTextKeepRuns(buffer_, 0);
    paragraph_->makeDefaultRun();
    appliedStyle_ = baseStyle_;
  } else {
    (void)paragraph_->deleteRange(static_cast<uint16_t>(titleStart_), static_cast<uint16_t>(applied_));
    length_ = applied_ = paragraph_->length;
    appliedStyle_ = titleStyle_;
    // The text that follows must not stretch an image's run that the deletion left last.
    (void)paragraph_->runAt(static_cast<uint16_t>(length_), true);
  }
  titleStart_ = 0;
  if (!field_) return;
  char* copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(caption.size()) + 1));
  if (!copy) return;
  std::memcpy(copy, caption.data(), caption.size());
  copy[caption.size()] = 0;
  freeMemory(field_->captionText);
  field_->captionText = copy;
}

void MarkupReader::pushOrPop(const MarkupStyle& change, uint16_t id, bool closing) {
  if (!closing) {
    if (depth_ == kMaxOpenTags) return;
    Entry& entry = stack_[depth_ + 1];
    entry.style = stack_[depth_].style;
    change.mergeInto(entry.style);
    entry.change = change;
    entry.id = id;
    ++depth_;
  } else {
    int found = depth_;
    while (found > 0 && stack_[found].id != id) --found;
    if (found == 0) return;
    // The entries above the closed one move down and are made again from their changes.
    for (int i = found; i < depth_; ++i) {
      stack_[i].change = std::move(stack_[i + 1].change);
      stack_[i].id = stack_[i + 1].id;
      stack_[i].style = stack_[i - 1].style;
      stack_[i].change.mergeInto(stack_[i].style);
    }
    --depth_;
  }
  preformatted_ = false;
  for (int i = 1; i <= depth_; ++i) preformatted_ |= stack_[i].id == kTagPreformatted;
}

void MarkupReader::putChar(uint8_t byte) {
  if (twoByteNow()) putCode(windows1252ToUnicode(byte));
  else putBytes(&byte, 1);
}

void MarkupReader::putCode(uint16_t code) {
  // A paragraph holds no line feed: a referenced one ends the paragraph, as it does in
  // preformatted text.
  if (code == '\n') {
    endParagraph(false);
    return;
  }
  if (twoByteNow()) {
    putBytes(&code, 2);
    return;
  }
  const uint8_t byte = hostByteOf(code);
  putBytes(&byte, 1);
}

void MarkupReader::putBytes(const void* bytes, uint32_t count) {
  if (failed_) return;
  if (length_ + count > kMaxImportedParagraph) {
    // A paragraph holds 16-bit lengths: the text goes on in a new one.
    applyPending();
    finishParagraph();
    startParagraph();
    if (failed_) return;
  }
  if (length_ + count > capacity_) {
    const uint32_t wanted = std::min(std::max(capacity_ * 2, uint32_t{64}), kMaxImportedParagraph + 1);
    char* grown = static_cast<char*>(allocateMemory(wanted));
    if (!grown) {
      failed_ = true;
      return;
    }
    if (length_) std::memcpy(grown, buffer_, length_);
    // Once applied the buffer is the paragraph's text, which gives it up to the new one.
    if (paragraph_->text == buffer_) paragraph_->setTextKeepRuns(grown, static_cast<uint16_t>(applied_));
    else freeMemory(buffer_);
    buffer_ = grown;
    capacity_ = wanted;
  }
  std::memcpy(buffer_ + length_, bytes, count);
  length_ += count;
  lastCharSize_ = static_cast<uint8_t>(count);
}

void MarkupReader::applyPending() {
  if (failed_ || length_ == applied_) return;
  // The last run stretches over the new text, which then gets what the style changed.
  paragraph_->setTextKeepRuns(buffer_, static_cast<uint16_t>(length_));
  styleRange(static_cast<uint16_t>(applied_), static_cast<uint16_t>(length_));
  applied_ = length_;
}

void MarkupReader::styleRange(uint16_t from, uint16_t to) {
  const MarkupStyle& now = current();
  MarkupStyle& was = appliedStyle_;
  auto set = [&](int code, const char* text, uint16_t size, uint16_t style, const Color* color, int16_t shift,
                 bool emptyRunAfter) {
    paragraph_->setStyleInRange(from, to, code, text, size, style, color, nullptr, shift, emptyRunAfter);
  };
  // A style without font changes gives the text the field's font: the run loses its own.
  auto fieldFont = [this](const MarkupStyle& style) {
    return !style.hasFontName && !style.size && !style.style && style.script == baseStyle_.script;
  };
  if (fieldFont(now)) {
    if (!fieldFont(was)) set(kRunPropertyFontName, "", 0, 0, nullptr, 0, false);
  } else {
    if (now.hasFontName != was.hasFontName || now.fontName != was.fontName ||
        (now.script != was.script && now.script >= 0)) {
      std::string name = now.hasFontName && !now.fontName.empty() ? now.fontName : defaultName_;
      if (now.script > 0) {
        if (const char* script = scriptName(now.script)) name.append(",").append(script);
      }
      set(kRunPropertyFontName, name.c_str(), 0, 0, nullptr, 0, false);
    }
    if (now.size != was.size) set(kRunPropertyFontSize, nullptr, now.size, 0, nullptr, 0, false);
    if (now.style != was.style)
      set(kRunPropertyFontStyle, nullptr, 0, MarkupStyle::styleWord(now.style), nullptr, 0, false);
  }
  if (now.shift != was.shift) set(kRunPropertyShift, nullptr, 0, 0, nullptr, now.shift, false);
  if (now.hasTextColor != was.hasTextColor ||
      (now.hasTextColor && colorsDiffer(now.textColor, was.textColor)))
    set(kRunPropertyTextColor, nullptr, 0, 0, now.hasTextColor ? &now.textColor : nullptr, 0, false);
  if (now.hasBackColor != was.hasBackColor ||
      (now.hasBackColor && colorsDiffer(now.backColor, was.backColor)))
    set(kRunPropertyBackColor, nullptr, 0, 0, now.hasBackColor ? &now.backColor : nullptr, 0, false);
  if (hasImage_) {
    set(kRunPropertyImageRef, image_.c_str(), 0, 0, nullptr, 0, true);
    hasImage_ = false;
  }
  if (hasLink_) {
    // A link covers the text up to the next tag: the next text gets the link cleared.
    set(kRunPropertyLinkText, link_.c_str(), 0, 0, nullptr, 0, false);
    if (link_.empty()) hasLink_ = false;
    link_.clear();
  }
  was = now;
}

void MarkupReader::endParagraph(bool emptyAfter) {
  if (lineBreakSeen_ && length_ >= lastCharSize_) {
    // A line break before the end leaves no space at the end.
    const uint32_t at = length_ - lastCharSize_;
    uint16_t last = static_cast<uint8_t>(buffer_[at]);
    if (lastCharSize_ == 2) std::memcpy(&last, buffer_ + at, 2);
    if (last == ' ') {
      if (applied_ > at) {
        (void)paragraph_->deleteRange(static_cast<uint16_t>(at), static_cast<uint16_t>(length_));
        length_ = applied_ = paragraph_->length;
      } else {
        length_ = at;
      }
    }
  }
  applyPending();
  finishParagraph();
  hasLink_ = false;
  if (emptyAfter) {
    startParagraph();
    finishParagraph();
  }
  startParagraph();
}

void MarkupReader::finishParagraph() {
  if (failed_ || !paragraph_) return;
  char* own = static_cast<char*>(allocateMemory(length_ + 1));
  if (!own) {
    failed_ = true;
    return;
  }
  if (length_) std::memcpy(own, buffer_, length_);
  own[length_] = 0;
  if (paragraph_->text != buffer_) freeMemory(buffer_);
  paragraph_->setTextKeepRuns(own, static_cast<uint16_t>(length_));
  buffer_ = nullptr;
  length_ = capacity_ = applied_ = 0;
  lastCharSize_ = 1;
}

void MarkupReader::startParagraph() {
  if (failed_) return;
  auto* p = new (std::nothrow) Paragraph();
  if (!p) {
    failed_ = true;
    return;
  }
  p->setField(field_);
  p->appendTo(ring_);
  paragraph_ = p;
  appliedStyle_ = baseStyle_;
  lineBreakSeen_ = false;
  titleStart_ = 0;
}

}  // namespace

// --- Styles -----------------------------------------------------------------------------------------

void MarkupStyle::mergeInto(MarkupStyle& target) const {
  if (hasFontName) {
    target.fontName = fontName;
    target.hasFontName = true;
  }
  if (script >= 0) target.script = script;
  if (size) target.size = size;
  if (style) {
    uint16_t bits = target.style;
    if (style & 0x0F) bits = static_cast<uint16_t>((bits & ~0x0F) | (style & 0x0F));
    if (style & 0xF0) bits = static_cast<uint16_t>((bits & ~0xF0) | (style & 0xF0));
    if (style & kStyleBox) bits &= static_cast<uint16_t>(~kStyle3dBox);
    if (style & kStyle3dBox) bits &= static_cast<uint16_t>(~kStyleBox);
    target.style = static_cast<uint16_t>(bits | (style & ~0xFF));
  }
  if (shift) target.shift = shift;
  if (hasTextColor) {
    target.textColor = textColor;
    target.hasTextColor = true;
  }
  if (hasBackColor) {
    target.backColor = backColor;
    target.hasBackColor = true;
  }
}

uint16_t MarkupStyle::styleWord(uint16_t bits) {
  const uint16_t weight = (bits & 0x0F) ? (bits & 0x0F) : 5;
  const uint16_t width = (bits & 0xF0) ? (bits & 0xF0) : 0x50;
  return static_cast<uint16_t>((bits & ~0xFF) | width | weight);
}

std::string faceOfFontName(const char* name) {
  if (!name) return {};
  const char* comma = std::strchr(name, ',');
  return comma ? std::string(name, comma) : std::string(name);
}

int scriptOfFontName(const char* name) {
  const char* comma = name ? std::strrchr(name, ',') : nullptr;
  if (!comma) return 0;
  const int script = scriptCodeOfName(StringRef::fromCString(comma + 1));
  return script > 0 && script < 128 ? script : 0;
}

// --- Reading --------------------------------------------------------------------------------------

Paragraph* importMarkupText(Field* field, StringRef text) {
  MarkupReader reader(field, text);
  return reader.read();
}

int Field::setMarkupText(uint32_t cardId, StringRef text) {
  if (stateFlags & kFieldIgnoresKeys) {
    if (gResultVariable) gResultVariable->setText(StringRef::fromCString(kMarkupImportBusyText));
    return 0;
  }
  stateFlags |= kFieldIgnoresKeys;
  stateFlags &= ~kFieldTextChanged;
  Paragraph* ring = importMarkupText(this, text);
  if (ring) installParagraphs(ring, cardId);
  stateFlags &= ~kFieldIgnoresKeys;
  return ring ? 1 : failProperty(kRuntimeOutOfMemory);
}
