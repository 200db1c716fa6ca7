// The RTF reader: turns an RTF document into styled runs of UTF-16 text and paragraph ends.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

// One styled run as the reader hands it on (and as the plain-text import builds it).
struct RtfRun {
  uint32_t textColor = 0xFFFFFFFFu;  // 0x00BBGGRR, or 0xFFFFFFFF for none
  uint32_t backColor = 0xFFFFFFFFu;
  const char* fontName = nullptr;  // null: none
  uint32_t size = 0;               // points; 0 none
  uint32_t style = 0;              // a text style word; 0 none
  uint32_t reserved = 0;
  int32_t shift = 0;           // -4 raised, +4 lowered, 0 none
  uint8_t oneByte = 0;         // the text is one-byte host text, length in bytes
  uint8_t keepWide = 0;        // the 16-bit text is stored as two-byte text as it is
  const void* text = nullptr;  // 16-bit units in host order, unless oneByte
  uint32_t length = 0;         // units (bytes with oneByte)
};

// Receives a run (valid only during the call), or null for a paragraph end.
using RtfRunCallback = void (*)(void* userData, const RtfRun* run);

// The errors of reading: out of memory, a '}' without an open group, groups nested too deep, a
// hexadecimal escape without two hexadecimal digits, a backslash at the end of the data, a
// control word longer than 31 letters, a number longer than 19 characters.
inline constexpr int kRtfOk = 0, kRtfOutOfMemory = 1, kRtfUnbalancedGroup = 2, kRtfTooDeep = 3,
                     kRtfBadHexEscape = 4, kRtfBackslashAtEnd = 5, kRtfWordTooLong = 6, kRtfNumberTooLong = 8;
// The deepest group nesting read.
inline constexpr uint32_t kRtfMaxGroupDepth = 4096;

// Reads the whole document, handing every run and paragraph end to the callback. Answers 0, or
// the error that stopped the reading at once; the text read before it is still handed on.
int readRtf(const uint8_t* data, uint32_t length, RtfRunCallback callback, void* userData);
// The reason of an error code as a short text.
const char* rtfErrorText(int error);

// The reader's state for one document; readRtf makes one on its stack.
class RtfReader {
 public:
  RtfReader(RtfRunCallback callback, void* userData) : callback_(callback), userData_(userData) {}
  // Reads the document, then flushes the last run (without a paragraph end), after an error
  // too. 0 or the error.
  int parse(const uint8_t* data, uint32_t length);

 private:
  enum Destination : uint8_t { kSkipped = 0, kText = 1, kFontTable = 2, kColorTable = 3 };
  struct Group {
    Destination destination = kText;
    uint32_t encoding = 0;  // 0: the document's
    int32_t unicodeSkipCount = 1;
    int32_t font = -1;  // index into fonts_, -1 none
    uint8_t styleBits = 0;
    int32_t size = 0;  // half-points, 0 none
    uint32_t textColor = 0xFFFFFFFFu, backColor = 0xFFFFFFFFu;
  };
  struct Font {
    int32_t number;
    std::string name;
    int32_t charset;
  };
  struct Token {
    enum Kind : uint8_t { kEnd, kGroupOpen, kGroupClose, kCharacter, kWord } kind;
    uint8_t code = 0;        // a word's action
    uint16_t character = 0;  // a character's value (a special character word's too)
    bool hasNumber = false;
    int32_t number = 0;
  };

  int nextToken(Token& token);
  int run();
  int handleToken(const Token& token);
  void handleText(const Token& token);
  void handleFontTable(const Token& token);
  void handleColorTable(const Token& token);
  // Before text: the pending tab, and a new run when the attributes changed.
  void beforeText();
  void addCharacter(uint8_t byte);
  void addUnit(uint16_t unit);
  void convertPending();
  // Hands the collected text on as a run with the current attributes.
  void flushRun();
  void paragraphEnd();
  RtfRun attributesOfGroup() const;
  Group& group() { return groups_.empty() ? base_ : groups_.back(); }
  const Group& group() const { return groups_.empty() ? base_ : groups_.back(); }
  uint32_t encodingOfGroup() const;

  RtfRunCallback callback_;
  void* userData_;
  const uint8_t* input_ = nullptr;
  const uint8_t* inputEnd_ = nullptr;
  uint32_t pendingEncoding_ = 0;
  std::string pendingBytes_;
  std::vector<uint16_t> text_;
  std::vector<Group> groups_;
  Group base_;                                        // the state outside every group
  std::deque<Font> fonts_;                            // a deque: run attributes borrow the names
  std::unordered_map<int32_t, size_t> fontByNumber_;  // the first entry of each number
  std::vector<uint32_t> colors_;
  uint32_t binaryCount_ = 0;
  int32_t unicodeSkip_ = 0;
  bool fontEntryPending_ = false, fontEntryHasStar_ = false;
  Font fontEntry_{0, {}, 0};
  bool colorGiven_ = false;
  uint8_t red_ = 0, green_ = 0, blue_ = 0;
  bool tabPending_ = false;
  bool inTable_ = false, cellBreakPending_ = false;
  uint32_t documentEncoding_ = 0x10000 + 1252;
  bool attributesChanged_ = false;
  RtfRun currentRun_;
};
