// The colour-name table (the X Window System's names and values) and the colour-text parser.
#include "platform/ColorNames.h"

#include <cstring>

namespace {

// The components are 8-bit values, which parseName widens to 16 bits when an entry matches.
struct NamedColor {
  const char* name;  // lower case, without blanks
  uint8_t red, green, blue;
};

// parseName searches from the top and compares whole names, so the alphabetical order is for
// readers alone. A new name must be lower case letters and digits, at most 31 of them, or the
// folded input can never equal it. An entry such as "gray50" would take precedence over the
// computed grey ramp.
constexpr NamedColor kColorNames[] = {
    {"aliceblue", 240, 248, 255},
    {"antiquewhite", 250, 235, 215},
    {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212},
    {"azure", 240, 255, 255},
    {"beige", 245, 245, 220},
    {"bisque", 255, 228, 196},
    {"black", 0, 0, 0},
    {"blanchedalmond", 255, 235, 205},
    {"blue", 0, 0, 255},
    {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42},
    {"burlywood", 222, 184, 135},
    {"cadetblue", 95, 158, 160},
    {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30},
    {"coral", 255, 127, 80},
    {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220},
    {"crimson", 220, 20, 60},
    {"cyan", 0, 255, 255},
    {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139},
    {"darkgoldenrod", 184, 134, 11},
    {"darkgray", 169, 169, 169},
    {"darkgreen", 0, 100, 0},
    {"darkgrey", 169, 169, 169},
    {"darkkhaki", 189, 183, 107},
    {"darkmagenta", 139, 0, 139},
    {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0},
    {"darkorchid", 153, 50, 204},
    {"darkred", 139, 0, 0},
    {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143},
    {"darkslateblue", 72, 61, 139},
    {"darkslategray", 47, 79, 79},
    {"darkslategrey", 47, 79, 79},
    {"darkturquoise", 0, 206, 209},
    {"darkviolet", 148, 0, 211},
    {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255},
    {"dimgray", 105, 105, 105},
    {"dimgrey", 105, 105, 105},
    {"dodgerblue", 30, 144, 255},
    {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240},
    {"forestgreen", 34, 139, 34},
    {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220},
    {"ghostwhite", 248, 248, 255},
    {"gold", 255, 215, 0},
    {"goldenrod", 218, 165, 32},
    {"gray", 190, 190, 190},
    {"green", 0, 255, 0},
    {"greenyellow", 173, 255, 47},
    {"grey", 190, 190, 190},
    {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180},
    {"indianred", 205, 92, 92},
    {"indigo", 75, 0, 130},
    {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140},
    {"lavender", 230, 230, 250},
    {"lavenderblush", 255, 240, 245},
    {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205},
    {"lightblue", 173, 216, 230},
    {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255},
    {"lightgoldenrod", 238, 221, 130},
    {"lightgoldenrodyellow", 250, 250, 210},
    {"lightgray", 211, 211, 211},
    {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211},
    {"lightpink", 255, 182, 193},
    {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170},
    {"lightskyblue", 135, 206, 250},
    {"lightslateblue", 132, 112, 255},
    {"lightslategray", 119, 136, 153},
    {"lightslategrey", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222},
    {"lightyellow", 255, 255, 224},
    {"lime", 0, 255, 0},
    {"limegreen", 50, 205, 50},
    {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255},
    {"maroon", 176, 48, 96},
    {"mediumaquamarine", 102, 205, 170},
    {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211},
    {"mediumpurple", 147, 112, 219},
    {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238},
    {"mediumspringgreen", 0, 250, 154},
    {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133},
    {"midnightblue", 25, 25, 112},
    {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225},
    {"moccasin", 255, 228, 181},
    {"navajowhite", 255, 222, 173},
    {"navy", 0, 0, 128},
    {"navyblue", 0, 0, 128},
    {"oldlace", 253, 245, 230},
    {"olive", 128, 128, 0},
    {"olivedrab", 107, 142, 35},
    {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0},
    {"orchid", 218, 112, 214},
    {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152},
    {"paleturquoise", 175, 238, 238},
    {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213},
    {"peachpuff", 255, 218, 185},
    {"peru", 205, 133, 63},
    {"pink", 255, 192, 203},
    {"plum", 221, 160, 221},
    {"powderblue", 176, 224, 230},
    {"purple", 160, 32, 240},
    {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143},
    {"royalblue", 65, 105, 225},
    {"saddlebrown", 139, 69, 19},
    {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96},
    {"seagreen", 46, 139, 87},
    {"seashell", 255, 245, 238},
    {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192},
    {"skyblue", 135, 206, 235},
    {"slateblue", 106, 90, 205},
    {"slategray", 112, 128, 144},
    {"slategrey", 112, 128, 144},
    {"snow", 255, 250, 250},
    {"springgreen", 0, 255, 127},
    {"steelblue", 70, 130, 180},
    {"tan", 210, 180, 140},
    {"teal", 0, 128, 128},
    {"thistle", 216, 191, 216},
    {"tomato", 255, 99, 71},
    {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238},
    {"violetred", 208, 32, 144},
    {"wheat", 245, 222, 179},
    {"white", 255, 255, 255},
    {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0},
    {"yellowgreen", 154, 205, 50},
};

// The pixel field is left alone: a parsed colour keeps the pixel value it had before, which need
// not belong to the new components.
void setComponents(Color& color, uint16_t red, uint16_t green, uint16_t blue) {
  color.red = red;
  color.green = green;
  color.blue = blue;
  color.flags = 7;
}

// 257 is 0x101, so the byte is repeated in both halves: 190 (0xBE) becomes 48830 (0xBEBE), and 255
// reaches the full 65535.
uint16_t widen8(unsigned value) { return static_cast<uint16_t>(value * 257u); }

// Answers 0 to 15, or -1 for anything else. Folding the case first lets one range test cover both
// "A" to "F" and "a" to "f".
int hexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = foldCaseChar(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "#" followed by 3, 6, 9 or 12 hexadecimal digits, one equal share per component.
bool parseHex(const uint8_t* p, uint32_t n, Color& color) {
  // The caller has already stepped over the "#", so a lone "#" arrives with length 0 and is
  // refused here.
  if (n != 3 && n != 6 && n != 9 && n != 12) return false;
  uint32_t digits = n / 3;
  uint16_t parts[3];
  for (int part = 0; part < 3; ++part) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < digits; ++i) {
      // Each component reads its own share of the digits: in "#12AB00" each has 2, and part 1
      // reads offsets 2 and 3, "AB".
      int d = hexDigit(p[part * digits + i]);
      if (d < 0) return false;
      value = value * 16 + static_cast<uint32_t>(d);
    }
    // Scale to 16 bits by repeating the digits: 0xF -> 0xFFFF, 0xAB -> 0xABAB, 0xABC -> 0xABCA.
    switch (digits) {
      case 1: parts[part] = static_cast<uint16_t>(value * 0x1111u); break;
      case 2: parts[part] = static_cast<uint16_t>(value * 0x101u); break;
      // With three digits the top one fills the low four bits, so 0xFFF gives 0xFFFF and full
      // intensity stays full.
      case 3: parts[part] = static_cast<uint16_t>((value << 4) | (value >> 8)); break;
      default: parts[part] = static_cast<uint16_t>(value); break;
    }
  }
  setComponents(color, parts[0], parts[1], parts[2]);
  return true;
}

// Three integers 0-255 separated by commas, with optional blanks around each.
bool parseNumbers(const uint8_t* p, uint32_t n, Color& color) {
  unsigned parts[3];
  uint32_t i = 0;
  for (int part = 0; part < 3; ++part) {
    while (i < n && isAsciiSpace(p[i])) ++i;
    // Each part must start with a digit, so an empty part, as in "1,,2", or a sign makes the text
    // invalid.
    if (i >= n || !isAsciiDigit(p[i])) return false;
    unsigned value = 0;
    while (i < n && isAsciiDigit(p[i])) {
      value = value * 10 + (p[i++] - '0');
      // Testing after every digit stops a long run of digits before the value can overflow.
      // Leading zeros are accepted: "0255" is 255.
      if (value > 255) return false;
    }
    while (i < n && isAsciiSpace(p[i])) ++i;
    if (part < 2) {
      if (i >= n || p[i] != ',') return false;
      ++i;
    }
    parts[part] = value;
  }
  // Anything left after the third number and its blanks is an error: "1,2,3,4" stops at the last
  // comma and fails.
  if (i != n) return false;
  setComponents(color, widen8(parts[0]), widen8(parts[1]), widen8(parts[2]));
  return true;
}

// Folds the text into the form the table uses, then tries the table and after it the grey ramp.
// Spaces are dropped wherever they stand, so "Light Blue" finds "lightblue"; other characters that
// are not letters or digits make the name invalid.
bool parseName(const uint8_t* p, uint32_t n, Color& color) {
  char folded[32];
  uint32_t length = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (p[i] == ' ') continue;
    // The last byte of the buffer is kept for the terminator, so a name of more than 31 characters
    // without its spaces is refused.
    if (length + 1 >= sizeof folded || !(isAsciiLetter(p[i]) || isAsciiDigit(p[i]))) return false;
    folded[length++] = static_cast<char>(foldCaseChar(p[i]));
  }
  folded[length] = '\0';
  // The table goes first, so plain "gray" gets its listed 190. The ramp below needs at least one
  // character after the four letters.
  for (const NamedColor& entry : kColorNames) {
    if (std::strcmp(entry.name, folded) == 0) {
      setComponents(color, widen8(entry.red), widen8(entry.green), widen8(entry.blue));
      return true;
    }
  }
  // The grey ramp: grayN and greyN for N = 0 to 100, N percent of white.
  if (length > 4 && (std::strncmp(folded, "gray", 4) == 0 || std::strncmp(folded, "grey", 4) == 0)) {
    unsigned percent = 0;
    for (uint32_t i = 4; i < length; ++i) {
      // The limit on i allows three digits at most, at positions 4 to 6, so "gray1000" is refused
      // and percent stays below 1000.
      if (!isAsciiDigit(static_cast<uint8_t>(folded[i])) || i > 6) return false;
      percent = percent * 10 + static_cast<unsigned>(folded[i] - '0');
    }
    // "gray0" is valid, but a leading zero before further digits, as in "gray05", is not.
    if (percent > 100 || (length > 5 && folded[4] == '0')) return false;
    // Adding 50 rounds to the nearest level: 50 percent gives (12750 + 50) / 100 = 128, and 100
    // percent gives exactly 255.
    uint16_t level = widen8((percent * 255 + 50) / 100);
    setComponents(color, level, level, level);
    return true;
  }
  return false;
}

}  // namespace

// Trims blanks at both ends, then lets the first character choose the one parser that is tried;
// there is no second attempt with another form. The answer tells whether the colour was given by
// numbers or by name.
ColorTextForm parseColorText(StringRef text, Color& color) {
  const uint8_t* p = text.pointer;
  uint32_t n = text.length;
  // The length is tested before the byte is read, so an empty text is not read at all and ends as
  // Invalid.
  while (n && isAsciiSpace(*p)) {
    ++p;
    --n;
  }
  while (n && isAsciiSpace(p[n - 1])) --n;
  if (n == 0) return ColorTextForm::Invalid;
  // The parsers work on a copy that is assigned back on success, so an invalid text leaves the
  // caller's colour unchanged.
  Color parsed = color;
  if (p[0] == '#') {
    if (!parseHex(p + 1, n - 1, parsed)) return ColorTextForm::Invalid;
    color = parsed;
    return ColorTextForm::Numbers;
  }
  // No table name starts with a digit, so such a text can only be a list of three numbers.
  if (isAsciiDigit(p[0])) {
    if (!parseNumbers(p, n, parsed)) return ColorTextForm::Invalid;
    color = parsed;
    return ColorTextForm::Numbers;
  }
  // Whatever starts otherwise ends up here, including "-1,2,3", which fails because a minus sign
  // is neither a letter nor a digit.
  if (!parseName(p, n, parsed)) return ColorTextForm::Invalid;
  color = parsed;
  return ColorTextForm::Name;
}
