// The RTF reader: tokenizer, the control words it knows, and the text, font table and colour
// table destinations.
#include "text/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "values/Charset.h"
#include "values/CodePages.h"

namespace {

// The actions of control words.
enum Action : uint8_t {
  // The code nextToken gives a word that findWord doesn't know. The destination handlers ignore
  // it, except that in the font table it skips the group when it follows the ignorable marker.
  kUnknown = 0,
  kCharacterWord = 2,
  kBinary = 4,
  kIgnorable = 7,
  kParagraph = 8,
  kTab = 9,
  kUnicode = 10,
  kLine = 11,
  kUnicodeSkip = 12,
  kFontTableWord = 14,
  kFont = 15,
  kFontCharset = 16,
  kFontSize = 17,
  kColorTableWord = 20,
  kRed = 21,
  kBlue = 22,
  kGreen = 23,
  kBold = 24,
  kSubscript = 25,
  kItalic = 26,
  kPlain = 27,
  kStrike = 28,
  kUnderline = 29,
  kUnderlineOff = 30,
  kSuperscript = 31,
  kTextColor = 32,
  kBackColor = 33,
  kAnsi = 34,
  kMac = 35,
  kPc = 36,
  kPca = 37,
  kCodePage = 38,
  kCell = 39,
  kRow = 40,
  kNoShift = 41,          // super- and subscript off
  kSkipDestination = 42,  // a destination without text: the group is skipped
  kInTable = 43,          // the paragraph is part of a table cell
  kParagraphDefaults = 44,
};

// One control word: findWord supplies the entry and nextToken copies its action and character into
// the token. The character is 0 unless the action is kCharacterWord.
struct Word {
  std::string_view name;
  uint8_t action;
  uint16_t character;  // of a special character
};

// Sorted by name (byte order) for the binary search.
constexpr Word kWords[] = {
    {"*", kIgnorable, 0},
    {"_", kCharacterWord, '-'},
    {"ansi", kAnsi, 0},
    {"ansicpg", kCodePage, 0},
    {"b", kBold, 0},
    {"bin", kBinary, 0},
    {"blue", kBlue, 0},
    {"bullet", kCharacterWord, 0x2022},
    {"cb", kBackColor, 0},
    {"cell", kCell, 0},
    {"cf", kTextColor, 0},
    {"colortbl", kColorTableWord, 0},
    {"dn", kSubscript, 0},
    {"emdash", kCharacterWord, 0x2014},
    {"emspace", kCharacterWord, 0x2003},
    {"endash", kCharacterWord, 0x2013},
    {"enspace", kCharacterWord, 0x2002},
    {"f", kFont, 0},
    {"falt", kSkipDestination, 0},
    {"fcharset", kFontCharset, 0},
    {"filetbl", kSkipDestination, 0},
    {"fldinst", kSkipDestination, 0},
    {"fonttbl", kFontTableWord, 0},
    {"footer", kSkipDestination, 0},
    {"footerf", kSkipDestination, 0},
    {"footerl", kSkipDestination, 0},
    {"footerr", kSkipDestination, 0},
    {"fs", kFontSize, 0},
    {"green", kGreen, 0},
    {"header", kSkipDestination, 0},
    {"headerf", kSkipDestination, 0},
    {"headerl", kSkipDestination, 0},
    {"headerr", kSkipDestination, 0},
    {"highlight", kBackColor, 0},
    {"i", kItalic, 0},
    {"info", kSkipDestination, 0},
    {"intbl", kInTable, 0},
    {"ldblquote", kCharacterWord, 0x201C},
    {"line", kLine, 0},
    {"listoverridetable", kSkipDestination, 0},
    {"listtable", kSkipDestination, 0},
    {"lquote", kCharacterWord, 0x2018},
    {"mac", kMac, 0},
    {"nonshppict", kSkipDestination, 0},
    {"nosupersub", kNoShift, 0},
    {"object", kSkipDestination, 0},
    {"par", kParagraph, 0},
    {"pard", kParagraphDefaults, 0},
    {"pc", kPc, 0},
    {"pca", kPca, 0},
    {"pict", kSkipDestination, 0},
    {"plain", kPlain, 0},
    {"rdblquote", kCharacterWord, 0x201D},
    {"red", kRed, 0},
    {"revtbl", kSkipDestination, 0},
    {"row", kRow, 0},
    {"rquote", kCharacterWord, 0x2019},
    {"strike", kStrike, 0},
    {"striked", kStrike, 0},
    {"stylesheet", kSkipDestination, 0},
    {"sub", kSubscript, 0},
    {"super", kSuperscript, 0},
    {"tab", kTab, 0},
    {"tc", kSkipDestination, 0},
    {"u", kUnicode, 0},
    {"uc", kUnicodeSkip, 0},
    {"ul", kUnderline, 0},
    {"uld", kUnderline, 0},
    {"uldb", kUnderline, 0},
    {"ulnone", kUnderlineOff, 0},
    {"ulw", kUnderline, 0},
    {"up", kSuperscript, 0},
    {"xe", kSkipDestination, 0},
    {"~", kCharacterWord, 0x00A0},
};

// The strict comparison rejects duplicates as well as wrong order, so a name can't have two
// entries. It runs at compile time through the static_assert, and a misplaced new word stops the
// build.
constexpr bool wordsSorted() {
  for (size_t i = 1; i < sizeof kWords / sizeof kWords[0]; ++i)
    if (!(kWords[i - 1].name < kWords[i].name)) return false;
  return true;
}
static_assert(wordsSorted(), "the control words must stay sorted");

// Case-sensitive lookup; null when the word is not in the table. lower_bound only gives the first
// name not less than the one sought, so the name is compared again: "bo" lands on "bullet" and
// answers null.
const Word* findWord(std::string_view name) {
  const Word* end = kWords + sizeof kWords / sizeof kWords[0];
  const Word* found =
      std::lower_bound(kWords, end, name, [](const Word& w, std::string_view n) { return w.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

// Font character sets and their code pages; the last pair answers for every set not listed.
struct CharsetPage {
  int32_t charset;
  uint32_t codePage;
};
constexpr CharsetPage kCharsetPages[] = {
    {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},  {-1, 1252},
};

// Linear search in table order; the pair with -1 must stay last, since it matches any character
// set and would hide the pairs after it. For example 204 gives 1251, and an unlisted 5 gives 1252.
uint32_t codePageOfCharset(int32_t charset) {
  for (const CharsetPage& pair : kCharsetPages)
    if (pair.charset == charset || pair.charset == -1) return pair.codePage;
  return kAnsiCodePage;
}

// Style bits of a group.
constexpr uint8_t kItalicBit = 1, kBoldBit = 2, kUnderlineBit = 4, kSuperBit = 8, kSubBit = 0x10,
                  kStrikeBit = 0x20;

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for another byte, which nextToken
// turns into kRtfBadHexEscape.
int hexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Compares only the attributes that attributesOfGroup fills in, not the text. Names are compared
// by content when the pointers differ, because two font table entries may carry the same name; a
// null name equals only another null.
bool sameRun(const RtfRun& a, const RtfRun& b) {
  const bool sameName =
      a.fontName == b.fontName || (a.fontName && b.fontName && std::strcmp(a.fontName, b.fontName) == 0);
  return sameName && a.textColor == b.textColor && a.backColor == b.backColor && a.size == b.size &&
         a.style == b.style && a.shift == b.shift;
}

}  // namespace

int readRtf(const uint8_t* data, uint32_t length, RtfRunCallback callback, void* userData) {
  RtfReader reader(callback, userData);
  return reader.parse(data, length);
}

const char* rtfErrorText(int error) {
  switch (error) {
    case kRtfOk: return "";
    case kRtfOutOfMemory: return "out of memory";
    case kRtfUnbalancedGroup: return "a group closes that was not open";
    case kRtfTooDeep: return "groups nested too deep";
    case kRtfBadHexEscape: return "a hexadecimal escape without two hexadecimal digits";
    case kRtfBackslashAtEnd: return "a backslash at the end";
    case kRtfWordTooLong: return "a control word longer than 31 letters";
    case kRtfNumberTooLong: return "a number longer than 19 characters";
    default: return "unreadable RTF";
  }
}

// The final flush sits inside the try because converting pending bytes allocates too. A
// std::bad_alloc thrown while reading or flushing becomes an error code here and doesn't reach the
// caller of readRtf.
int RtfReader::parse(const uint8_t* data, uint32_t length) {
  input_ = data;
  inputEnd_ = data + length;
  int error = kRtfOk;
  try {
    error = run();
    // What was read before an error stays with the receiver.
    flushRun();
  } catch (const std::bad_alloc&) {
    error = kRtfOutOfMemory;
  }
  return error;
}

// --- Tokens ---------------------------------------------------------------------------------------

int RtfReader::nextToken(Token& token) {
  // The caller reuses one token, so the fields of the previous word are cleared first.
  token.hasNumber = false;
  token.number = 0;
  token.code = kUnknown;
  // Checked before anything else, so that braces and backslashes within binary data are not taken
  // for groups or words. The bytes go to the current destination as characters.
  if (binaryCount_) {
    // Binary data, byte for byte (line ends too), never past the end.
    if (input_ >= inputEnd_) {
      binaryCount_ = 0;
      token.kind = Token::kEnd;
      return kRtfOk;
    }
    --binaryCount_;
    token.kind = Token::kCharacter;
    token.character = *input_++;
    return kRtfOk;
  }
  while (input_ < inputEnd_ && (*input_ == '\r' || *input_ == '\n')) ++input_;
  if (input_ >= inputEnd_) {
    token.kind = Token::kEnd;
    return kRtfOk;
  }
  const uint8_t c = *input_++;
  if (c == '{' || c == '}') {
    token.kind = c == '{' ? Token::kGroupOpen : Token::kGroupClose;
    return kRtfOk;
  }
  token.kind = Token::kCharacter;
  token.character = c;
  if (c != '\\') return kRtfOk;
  if (input_ >= inputEnd_) return kRtfBackslashAtEnd;
  const uint8_t d = *input_;
  if (d == '\'') {
    // The quote and two digits must remain: three bytes, with input_ still on the quote.
    if (inputEnd_ - input_ < 3) return kRtfBadHexEscape;
    const int high = hexValue(input_[1]), low = hexValue(input_[2]);
    if (high < 0 || low < 0) return kRtfBadHexEscape;
    input_ += 3;
    // For example \'e9 gives 14 * 16 + 9 = 233. The result is a character token, so an escaped
    // brace or semicolon byte doesn't open or close a group, though a table destination still sees
    // the semicolon as the end of an entry.
    token.character = static_cast<uint16_t>(high * 16 + low);
    return kRtfOk;
  }
  if (d == '{' || d == '}' || d == '\\') {
    ++input_;
    token.character = d;
    return kRtfOk;
  }
  token.kind = Token::kWord;
  const uint8_t* start = input_;
  if (!isLetter(d)) {
    // A one-character word, such as the ignorable-destination marker.
    ++input_;
  } else {
    while (input_ < inputEnd_ && isLetter(*input_)) ++input_;
    if (input_ - start > 31) return kRtfWordTooLong;
  }
  const Word* word = findWord(std::string_view(reinterpret_cast<const char*>(start), input_ - start));
  if (word) {
    token.code = word->action;
    token.character = word->character;
  }
  // One-character words take neither a number nor a delimiting space: a space after \~ remains
  // text.
  if (!isLetter(d)) return kRtfOk;
  // The number: an optional '-' and digits, saturating at 32 bits.
  const uint8_t* numberStart = input_;
  bool negative = false;
  if (input_ < inputEnd_ && *input_ == '-') {
    negative = true;
    ++input_;
  }
  int64_t value = 0;
  const uint8_t* digits = input_;
  while (input_ < inputEnd_ && *input_ >= '0' && *input_ <= '9') {
    // Capped at 2147483648, one above INT32_MAX, so that a negated value can still reach
    // INT32_MIN; the clamp below brings a positive one down to 2147483647. Capping at each digit
    // also keeps the 64-bit product from overflowing however many digits follow.
    value = std::min<int64_t>(value * 10 + (*input_ - '0'), int64_t{INT32_MAX} + 1);
    ++input_;
  }
  // The '-' counts towards the 19 characters. The check comes after the loop, which is harmless to
  // the value because it is already capped.
  if (input_ - numberStart > 19) return kRtfNumberTooLong;
  if (input_ > digits) {
    token.hasNumber = true;
    if (negative) value = -value;
    token.number = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  } else if (negative) {
    input_ = numberStart;  // a lone '-' is text
  }
  // A single space after a word or its number belongs to the word and is swallowed; a second one
  // is text. After a lone '-' was put back, input_ stands on the '-' and nothing is swallowed.
  if (input_ < inputEnd_ && *input_ == ' ') ++input_;
  return kRtfOk;
}

// --- The main loop -------------------------------------------------------------------------------

int RtfReader::run() {
  Token token;
  for (;;) {
    if (int error = nextToken(token)) return error;
    if (unicodeSkip_ > 0) {
      // The fallback characters of a Unicode escape: a group or the end stops the skipping.
      if (token.kind == Token::kCharacter || token.kind == Token::kWord) {
        // Binary data is one fallback character, however long.
        if (token.kind == Token::kWord && token.code == kBinary && token.hasNumber)
          input_ += std::min<int64_t>(std::max(token.number, 0), inputEnd_ - input_);
        --unicodeSkip_;
        continue;
      }
      unicodeSkip_ = 0;
    }
    if (token.kind == Token::kEnd) return kRtfOk;
    if (int error = handleToken(token)) return error;
  }
}

int RtfReader::handleToken(const Token& token) {
  switch (token.kind) {
    case Token::kGroupOpen:
      if (groups_.size() >= kRtfMaxGroupDepth) return kRtfTooDeep;
      // The new group starts as a copy of the enclosing one, so it inherits the destination too:
      // groups nested in a skipped group are skipped as well.
      groups_.push_back(group());
      return kRtfOk;
    case Token::kGroupClose:
      if (groups_.empty()) return kRtfUnbalancedGroup;
      groups_.pop_back();
      // Popping restores the outer attributes, but the run is not cut yet; beforeText compares
      // them when text follows. State kept in the reader rather than in Group, such as
      // documentEncoding_ and inTable_, outlives the group.
      attributesChanged_ = true;
      return kRtfOk;
    default: break;
  }
  // Handled before the destinations, so that the data is counted off in a skipped group too;
  // otherwise a '}' byte in a picture would close a group. A negative length counts as 0.
  if (token.kind == Token::kWord && token.code == kBinary) {
    if (token.hasNumber) binaryCount_ = static_cast<uint32_t>(std::max(token.number, 0));
    return kRtfOk;
  }
  switch (group().destination) {
    case kText: handleText(token); break;
    case kFontTable: handleFontTable(token); break;
    case kColorTable: handleColorTable(token); break;
    case kSkipped: break;
  }
  return kRtfOk;
}

// --- The text destination --------------------------------------------------------------------

uint32_t RtfReader::encodingOfGroup() const {
  const uint32_t encoding = group().encoding;
  return encoding ? encoding : documentEncoding_;
}

// The name is borrowed from fonts_, which only grows at its end; a deque keeps the addresses of
// its elements then, so the pointer in currentRun_ stays valid. Super- and subscript become the
// shift and leave the style word at 0.
RtfRun RtfReader::attributesOfGroup() const {
  const Group& g = group();
  RtfRun run;
  run.textColor = g.textColor;
  run.backColor = g.backColor;
  run.fontName = g.font >= 0 ? fonts_[static_cast<size_t>(g.font)].name.c_str() : nullptr;
  run.size = g.size > 0 ? static_cast<uint32_t>(g.size / 2 + 4) : 0;
  const uint8_t bits = g.styleBits;
  if (bits & (kItalicBit | kBoldBit | kUnderlineBit | kStrikeBit)) {
    uint32_t style = 0x55;
    if (bits & kItalicBit) style |= 0x100;
    if (bits & kBoldBit) style |= 0x57;
    if (bits & kUnderlineBit) style |= 0x1000;
    if (bits & kStrikeBit) style |= 0x2000;
    run.style = style;
  }
  // Both bits can be set, since neither word clears the other's; superscript wins then.
  run.shift = (bits & kSuperBit) ? -4 : (bits & kSubBit) ? 4 : 0;
  return run;
}

// Must be called before text is added. The pending tab and space go in before the attributes are
// compared, so they end the old run instead of starting the new one. In "a{b}c" the closing brace
// marks a change, but the attributes are equal and the text stays one run.
void RtfReader::beforeText() {
  if (tabPending_) {
    tabPending_ = false;
    addUnit('\t');
  }
  if (cellBreakPending_) {
    cellBreakPending_ = false;
    addUnit(' ');
  }
  if (!attributesChanged_) return;
  attributesChanged_ = false;
  const RtfRun next = attributesOfGroup();
  if (sameRun(next, currentRun_)) return;
  // Flushed before currentRun_ is replaced, because flushRun stamps the collected text with
  // currentRun_.
  flushRun();
  currentRun_ = next;
}

// Bytes still waiting for conversion come earlier in the document, so they are converted first to
// keep the order.
void RtfReader::addUnit(uint16_t unit) {
  if (!pendingBytes_.empty()) convertPending();
  text_.push_back(unit);
}

// Bytes of other encodings are collected, not converted singly: the two bytes of a double-byte
// character arrive as two tokens and only make sense together. Windows-1252 takes the short way
// only when nothing is waiting, otherwise its text would overtake the pending bytes.
void RtfReader::addCharacter(uint8_t byte) {
  const uint32_t encoding = encodingOfGroup();
  if (encoding == kEncodingWindows1252 && pendingBytes_.empty()) {
    text_.push_back(windows1252ToUnicode(byte));
    return;
  }
  if (encoding == kEncodingBytes || encoding == kEncodingUnits) {
    addUnit(byte);
    return;
  }
  // pendingBytes_ holds bytes of one encoding only; a change converts the old ones under their own
  // encoding before pendingEncoding_ is overwritten.
  if (encoding != pendingEncoding_ && !pendingBytes_.empty()) convertPending();
  pendingEncoding_ = encoding;
  pendingBytes_.push_back(static_cast<char>(byte));
}

// Appends the pending bytes to text_ as UTF-16. The buffer is first enlarged by count + 1 units
// and then cut to what was produced, which is measured in bytes: 5 pending bytes offer 12 bytes of
// room, and 6 bytes produced leave 3 units.
void RtfReader::convertPending() {
  const uint32_t count = static_cast<uint32_t>(pendingBytes_.size());
  const size_t old = text_.size();
  text_.resize(old + count + 1);
  uint32_t produced = 0;
  (void)convertBytesToUtf16(pendingEncoding_, reinterpret_cast<const uint8_t*>(pendingBytes_.data()), count,
                            text_.data() + old, (count + 1) * 2, produced);
  text_.resize(old + produced / 2);
  pendingBytes_.clear();
}

// Without text there is no callback, so attribute changes alone make no empty runs. The text is
// cleared only after the call because the run points into text_; currentRun_ stays, and the next
// text goes on with the same attributes.
void RtfReader::flushRun() {
  if (!pendingBytes_.empty()) convertPending();
  if (text_.empty()) return;
  RtfRun run = currentRun_;
  run.text = text_.data();
  run.length = static_cast<uint32_t>(text_.size());
  callback_(userData_, &run);
  text_.clear();
}

// The flush comes first so that the receiver gets the paragraph's text before its end.
void RtfReader::paragraphEnd() {
  flushRun();
  callback_(userData_, nullptr);
}

void RtfReader::handleText(const Token& token) {
  Group& g = group();
  if (token.kind == Token::kCharacter) {
    beforeText();
    addCharacter(static_cast<uint8_t>(token.character));
    return;
  }
  // A toggle word without a number, or with one other than 0, switches on: \b and \b1 set bold,
  // \b0 clears it.
  const bool on = !token.hasNumber || token.number != 0;
  auto setBit = [&](uint8_t bit) {
    if (on) g.styleBits |= bit;
    else g.styleBits &= static_cast<uint8_t>(~bit);
    attributesChanged_ = true;
  };
  switch (token.code) {
    case kCharacterWord:
      beforeText();
      addUnit(token.character);
      break;
    case kIgnorable:
    // The marker skips the rest of the group whatever word follows it, known or not. The closing
    // brace brings the outer destination back.
    case kSkipDestination: g.destination = kSkipped; break;
    case kParagraph:
    case kLine:
      // Inside a cell a paragraph end separates the cell's paragraphs by a space: a row is one
      // line whose cells are cut by tabs.
      if (inTable_) cellBreakPending_ = true;
      else paragraphEnd();
      break;
    case kInTable: inTable_ = true; break;
    case kParagraphDefaults: inTable_ = false; break;
    case kTab:
      beforeText();
      addUnit('\t');
      break;
    case kUnicode:
      if (!token.hasNumber) break;
      beforeText();
      // Numbers above 32767 are commonly written as negative ones; the mask restores the unit:
      // -3913 gives 0xF0B7. A character outside the basic plane comes as two such words, one for
      // each surrogate.
      addUnit(static_cast<uint16_t>(token.number & 0xFFFF));
      unicodeSkip_ = g.unicodeSkipCount;
      break;
    case kUnicodeSkip:
      if (token.hasNumber) g.unicodeSkipCount = std::max(token.number, 0);
      break;
    case kFontTableWord:
      g.destination = kFontTable;
      // The entry under construction is reader state, not group state, because a font entry may
      // sit in a group of its own within the table.
      fontEntryPending_ = fontEntryHasStar_ = false;
      break;
    case kColorTableWord:
      g.destination = kColorTable;
      colorGiven_ = false;
      red_ = green_ = blue_ = 0;
      break;
    case kFont: {
      if (!token.hasNumber) break;
      // Font and encoding are dropped first, so a number the table doesn't know leaves no font and
      // the document's encoding. The lookup happens now: the font table must already have been
      // read.
      g.font = -1;
      g.encoding = 0;
      attributesChanged_ = true;
      if (token.number < 0) break;
      if (auto found = fontByNumber_.find(token.number); found != fontByNumber_.end()) {
        const Font& font = fonts_[found->second];
        g.font = static_cast<int32_t>(found->second);
        // Character set 1 keeps encoding 0 and so the document's; 204 selects code page 1251 for
        // the bytes that follow.
        if (font.charset != 1) g.encoding = kEncodingCodePage + codePageOfCharset(font.charset);
      }
      break;
    }
    case kFontSize:
      if (!token.hasNumber) break;
      g.size = std::max(token.number, 0);
      attributesChanged_ = true;
      break;
    case kBold: setBit(kBoldBit); break;
    case kItalic: setBit(kItalicBit); break;
    case kStrike: setBit(kStrikeBit); break;
    case kUnderline: setBit(kUnderlineBit); break;
    case kUnderlineOff:
      g.styleBits &= static_cast<uint8_t>(~kUnderlineBit);
      attributesChanged_ = true;
      break;
    case kSuperscript: setBit(kSuperBit); break;
    case kSubscript: setBit(kSubBit); break;
    case kNoShift:
      g.styleBits &= static_cast<uint8_t>(~(kSuperBit | kSubBit));
      attributesChanged_ = true;
      break;
    case kPlain:
      g.font = -1;
      // Cleared together with the font it came from; bytes that follow are read in the document's
      // encoding again.
      g.encoding = 0;
      g.styleBits = 0;
      g.size = 0;
      attributesChanged_ = true;
      break;
    case kTextColor:
    case kBackColor: {
      if (!token.hasNumber) break;
      // A negative index is no colour, as is one past the end of the table.
      const uint32_t color = token.number >= 0 && static_cast<size_t>(token.number) < colors_.size()
                                 ? colors_[static_cast<size_t>(token.number)]
                                 : 0xFFFFFFFFu;
      (token.code == kTextColor ? g.textColor : g.backColor) = color;
      attributesChanged_ = true;
      break;
    }
    case kAnsi: documentEncoding_ = kEncodingWindows1252; break;
    case kMac: documentEncoding_ = kEncodingMacRoman; break;
    case kPc: documentEncoding_ = kEncodingCodePage + 437; break;
    case kPca: documentEncoding_ = kEncodingCodePage + 850; break;
    case kCodePage:
      if (!token.hasNumber) break;
      documentEncoding_ = kEncodingCodePage + (token.number == -1 || token.number < 0 || token.number > 0xFFFF
                                                   ? kAnsiCodePage
                                                   : static_cast<uint32_t>(token.number));
      break;
    case kCell:
      // Writes out the tab of the cell before, so an empty cell still takes its column. The new
      // tab waits until something follows: a\cell b\cell\row gives "a", a tab and "b", without a
      // tab at the end. A paragraph end right before the cell's end adds no space.
      cellBreakPending_ = false;
      beforeText();
      tabPending_ = true;
      break;
    case kRow:
      // Cleared before the paragraph ends, otherwise the last cell's tab would open the next line.
      tabPending_ = cellBreakPending_ = inTable_ = false;
      paragraphEnd();
      break;
    default: break;
  }
}

// --- The font and colour tables --------------------------------------------------------------

void RtfReader::handleFontTable(const Token& token) {
  if (token.kind == Token::kCharacter) {
    fontEntryHasStar_ = false;
    if (!fontEntryPending_) return;
    if (token.character == ';') {
      // The index is taken before the push. emplace leaves an existing number alone, so a repeated
      // entry is stored but not found by its number.
      fontByNumber_.emplace(fontEntry_.number, fonts_.size());
      fonts_.push_back(fontEntry_);
      fontEntryPending_ = false;
    } else {
      fontEntry_.name.push_back(static_cast<char>(token.character));
    }
    return;
  }
  switch (token.code) {
    case kIgnorable: fontEntryHasStar_ = true; return;
    case kFont:
      fontEntryHasStar_ = false;
      if (!token.hasNumber) return;
      // Without a character set the font takes the document's encoding.
      fontEntry_ = Font{token.number, {}, 1};
      fontEntryPending_ = true;
      return;
    case kFontCharset:
      fontEntryHasStar_ = false;
      if (token.hasNumber) fontEntry_.charset = token.number;
      return;
    case kSkipDestination: group().destination = kSkipped; return;
    default:
      // An unknown word right after the marker starts a destination the reader doesn't know;
      // without the skip its text would end up in the font name.
      if (fontEntryHasStar_) group().destination = kSkipped;
      fontEntryHasStar_ = false;
      return;
  }
}

void RtfReader::handleColorTable(const Token& token) {
  if (token.kind == Token::kCharacter) {
    if (token.character != ';') return;
    // The components are packed with red lowest: red 255, green 128, blue 0 gives 0x000080FF. An
    // entry with no component, often the first, is stored as "no colour" and still takes an index,
    // so the numbers in the text match the table.
    colors_.push_back(colorGiven_ ? uint32_t{red_} | uint32_t{green_} << 8 | uint32_t{blue_} << 16
                                  : 0xFFFFFFFFu);
    colorGiven_ = false;
    red_ = green_ = blue_ = 0;
    return;
  }
  if (token.code == kIgnorable) {
    group().destination = kSkipped;
    return;
  }
  if (!token.hasNumber) return;
  // Clamped before the cast, which would otherwise wrap: 300 becomes 255, not 44.
  const uint8_t component = static_cast<uint8_t>(std::clamp(token.number, 0, 255));
  switch (token.code) {
    // One component is enough to make the entry a colour; those not given stay 0.
    case kRed: red_ = component, colorGiven_ = true; break;
    case kGreen: green_ = component, colorGiven_ = true; break;
    case kBlue: blue_ = component, colorGiven_ = true; break;
    default: break;
  }
}
