// The formatted text function: a template's escapes and conversions applied to its arguments.
#include "functions/FormatFunction.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "values/ScriptValue.h"

namespace {

// The largest width or precision a conversion takes; a larger one is refused, so that no
// conversion asks the C library for more than it can write.
constexpr int64_t kLargestFieldSize = 65535;

// The byte of a backslash escape whose letter is c (the digit and x forms aside); 0 for a
// letter that names no escape.
uint8_t escapedByte(uint8_t c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case '\\':
    case '?':
    case '\'':
    case '"': return c;
    default: return 0;
  }
}

int hexDigitValue(uint8_t c) {
  if (isAsciiDigit(c)) return c - '0';
  const uint8_t lower = foldCaseChar(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Reads a backslash escape at t[i] (just after the backslash) and appends its byte; answers the
// index after the escape. x takes one or two hexadecimal digits (none: a zero byte, and the
// character after the x is read as template text); one to three decimal digits are read as
// octal places; any other character gives a zero byte and is consumed, as does the end.
size_t appendEscape(const std::string& t, size_t i, std::string& out) {
  if (i >= t.size()) {
    out.push_back('\0');
    return i;
  }
  const auto c = static_cast<uint8_t>(t[i]);
  if (c == 'x') {
    ++i;
    int value = 0;
    for (int n = 0; n < 2 && i < t.size() && hexDigitValue(static_cast<uint8_t>(t[i])) >= 0; ++n, ++i)
      value = value * 16 + hexDigitValue(static_cast<uint8_t>(t[i]));
    out.push_back(static_cast<char>(value));
    return i;
  }
  if (isAsciiDigit(c)) {
    int value = 0;
    for (int n = 0; n < 3 && i < t.size() && isAsciiDigit(static_cast<uint8_t>(t[i])); ++n, ++i)
      value = value * 8 + (t[i] - '0');
    out.push_back(static_cast<char>(value & 0xFF));
    return i;
  }
  out.push_back(static_cast<char>(escapedByte(c)));
  return i + 1;
}

// A run of decimal digits at t[i], saturating above kLargestFieldSize.
int64_t readDigits(const std::string& t, size_t& i) {
  int64_t value = 0;
  while (i < t.size() && isAsciiDigit(static_cast<uint8_t>(t[i]))) {
    if (value <= kLargestFieldSize) value = value * 10 + (t[i] - '0');
    ++i;
  }
  return value;
}

// One conversion in progress: the specification handed to the C library and the arguments.
class Conversion {
 public:
  // The buffer is the evaluation's one conversion buffer, kept across its conversions.
  Conversion(const Expression& node, Parameter*& next, ScriptValue& value, std::vector<char>& buffer)
      : node(node), next(next), value(value), buffer(buffer) {}

  // Reads a conversion at t[i] (just after the '%') and appends its output; false after
  // recording kRuntimeFormat (and, for an integer that is none, kRuntimeNotANumber first).
  bool run(const std::string& t, size_t& i, std::string& out);

 private:
  bool evaluateNext();
  bool nextInt32(int32_t& out);
  // The s and c conversions done here: a text may hold zero bytes and be of any length, and
  // the C library defines no flags but '-' for them.
  void appendText(StringRef text, std::string& out) const;
  // The specification for a conversion letter of the C library, with the length modifier (or
  // 0): the flags the letter defines, the width and the precision.
  void makeSpec(char letter, char modifier);
  // snprintf of the specification with one argument into the conversion buffer, grown as the
  // answer asks; appends the output.
  template <typename Argument>
  bool appendFormatted(Argument argument, std::string& out);

  const Expression& node;
  Parameter*& next;
  ScriptValue& value;
  std::string flags;
  std::string spec;
  bool leftAlign = false;
  int64_t width = 0;
  int64_t precision = -1;  // none
  std::vector<char>& buffer;
};

bool Conversion::evaluateNext() {
  if (!next) return false;
  Parameter* argument = next;
  next = next->next;
  return argument->evaluate(value) != 0;
}

bool Conversion::nextInt32(int32_t& out) {
  return evaluateNext() && value.toInt32(out, node.line, node.column, 0);
}

void Conversion::appendText(StringRef text, std::string& out) const {
  uint32_t length = text.length;
  if (precision >= 0 && precision < length) length = static_cast<uint32_t>(precision);
  const size_t pad = width > length ? static_cast<size_t>(width - length) : 0;
  if (!leftAlign) out.append(pad, ' ');
  out.append(reinterpret_cast<const char*>(text.pointer), length);
  if (leftAlign) out.append(pad, ' ');
}

void Conversion::makeSpec(char letter, char modifier) {
  spec = "%";
  for (char flag : flags)
    if (flag != '#' || (letter != 'd' && letter != 'u')) spec.push_back(flag);  // # is not for d or u
  if (leftAlign && flags.find('-') == std::string::npos) spec.push_back('-');
  if (width) spec += std::to_string(width);
  if (precision >= 0) spec += "." + std::to_string(precision);
  if (modifier) spec.push_back(modifier);
  spec.push_back(letter);
}

template <typename Argument>
bool Conversion::appendFormatted(Argument argument, std::string& out) {
  // Room for the widest field plus every digit of a double in fixed notation.
  const size_t room = static_cast<size_t>(width) + static_cast<size_t>(precision > 0 ? precision : 0) + 400;
  if (buffer.size() < room) buffer.resize(room);
  const int written = std::snprintf(buffer.data(), buffer.size(), spec.c_str(), argument);
  if (written < 0 || static_cast<size_t>(written) >= buffer.size()) return false;
  out.append(buffer.data(), static_cast<size_t>(written));
  return true;
}

bool Conversion::run(const std::string& t, size_t& i, std::string& out) {
  auto refuse = [&]() {
    recordFunctionError(node, kRuntimeFormat);
    return false;
  };
  while (i < t.size() && (t[i] == '-' || t[i] == '#' || t[i] == '0' || t[i] == ' ' || t[i] == '+')) {
    if (t[i] == '-') leftAlign = true;
    flags.push_back(t[i++]);
  }
  if (i < t.size() && t[i] == '*') {
    ++i;
    int32_t taken = 0;
    if (!nextInt32(taken)) return refuse();
    if (taken < 0) leftAlign = true;  // a negative width reads as the '-' flag and its size
    width = taken < 0 ? -int64_t{taken} : taken;
  } else {
    width = readDigits(t, i);
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (i < t.size() && t[i] == '*') {
      ++i;
      int32_t taken = 0;
      if (!nextInt32(taken)) return refuse();
      precision = taken;  // a negative one means no precision
    } else {
      precision = readDigits(t, i);
    }
  }
  if (width > kLargestFieldSize || precision > kLargestFieldSize) return refuse();
  bool shortInteger = false;
  if (i < t.size() && t[i] == 'l') {
    ++i;
  } else if (i < t.size() && t[i] == 'h') {
    shortInteger = true;
    ++i;
  }
  if (i >= t.size()) return refuse();
  const char letter = t[i++];
  switch (letter) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
      int32_t number = 0;
      if (!nextInt32(number)) return refuse();
      const bool isSigned = letter == 'd' || letter == 'i';
      // h is kept for the integer conversions only, and its argument is made 16-bit here.
      makeSpec(isSigned ? 'd' : letter, shortInteger ? 'h' : 0);
      if (shortInteger) {
        const int shortened = isSigned ? static_cast<int16_t>(number) : static_cast<uint16_t>(number);
        return appendFormatted(shortened, out) || refuse();
      }
      if (isSigned) return appendFormatted(number, out) || refuse();
      return appendFormatted(static_cast<uint32_t>(number), out) || refuse();
    }
    case 'c': {
      int32_t number = 0;
      if (!nextInt32(number)) return refuse();
      const auto byte = static_cast<uint8_t>(number);
      precision = -1;
      appendText(StringRef(&byte, 1), out);
      return true;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': {
      double number = 0;
      if (!evaluateNext() || !readNumber(value, number)) return refuse();
      makeSpec(letter, 0);
      return appendFormatted(number, out) || refuse();
    }
    case 's':
      if (!evaluateNext() || value.kind == kValueArray) return refuse();
      appendText(value.getText(), out);
      return true;
    default: return refuse();
  }
}

}  // namespace

ScanStatus FormatFunction::parse(Scanner& scanner, ArticleForm) {
  // Backslashes stay in the template's text: the function reads the escapes itself.
  scanner.escapeMode = 1;
  const ScanStatus status = parseParameterList(scanner, parameters);
  scanner.escapeMode = 0;
  if (status && parameters) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileFormatArguments, line, column);
  return kScanError;
}

int FormatFunction::evaluate(ScriptValue& value) {
  if (!parameters->evaluate(value)) return recordFunctionError(*this, kRuntimeFormat);
  const StringRef text = value.getText();
  const std::string t(reinterpret_cast<const char*>(text.pointer), text.length);
  Parameter* next = parameters->next;
  std::string out;
  std::vector<char> buffer;
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '\\') {
      i = appendEscape(t, i + 1, out);
    } else if (c == '%' && i + 1 < t.size() && t[i + 1] == '%') {
      out.push_back('%');
      i += 2;
    } else if (c == '%') {
      ++i;
      Conversion conversion(*this, next, value, buffer);
      if (!conversion.run(t, i, out)) return 0;
    } else {
      const size_t end = t.find_first_of("%\\", i);
      const size_t stop = end == std::string::npos ? t.size() : end;
      out.append(t, i, stop - i);
      i = stop;
    }
  }
  if (!textLengthFits(out.size())) return 0;
  value.setText(out.data(), static_cast<uint32_t>(out.size()));
  return 1;
}
