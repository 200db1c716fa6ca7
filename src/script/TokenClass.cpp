// The byte class table of the scanner.
#include "script/TokenClass.h"

#include <array>

namespace {

// Works in two layers: the loop classes broad ranges, then single entries are overwritten, so the
// assignments after the loop must stay after it. A tab (9), for example, is first marked a bad
// character and then becomes a blank.
constexpr std::array<uint8_t, 256> makeTokenClassTable() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    // Printable bytes that no later line names keep this class, ')' and '%' among them.
    uint8_t cls = kTokenOneByte;
    if (byte < 32 || byte == 127) cls = kTokenBadCharacter;
    if (byte >= 0x80) cls = kTokenLetter;  // Windows-1252 letters and symbols stay part of words
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) cls = kTokenLetter;
    if (byte >= '0' && byte <= '9') cls = kTokenDigit;
    table[byte] = cls;
  }
  table[0] = kTokenEndOfText;
  table['\n'] = kTokenLineEnd;
  table[' '] = table['\t'] = table['\r'] = table['\v'] = table['\f'] = kTokenBlank;
  table['#'] = kTokenLineComment;
  for (char c : {'+', '*', '/', '<', '>', '=', '^', '&', '!'})
    table[static_cast<uint8_t>(c)] = kTokenOperator;
  table['-'] = kTokenCommentDouble;
  table['.'] = kTokenDigit;
  table['('] = kTokenOpenParen;
  table['['] = kTokenOpenBracket;
  table[']'] = kTokenCloseBracket;
  table[','] = kTokenComma;
  table[';'] = kTokenSeparator;
  table['_'] = table['$'] = table['@'] = kTokenLetter;
  table['\\'] = kTokenContinuation;
  table['"'] = kTokenQuote;
  return table;
}

}  // namespace

// Constant-initialized, so a scan during static initialization already finds it filled.
const std::array<uint8_t, 256> gTokenClassTable = makeTokenClassTable();
