// Binary encoding and decoding by a format of one-letter items: packing numbers and texts into
// bytes and reading them back into variables.
#include "functions/BinaryFunctions.h"

#include <cmath>
#include <cstring>
#include <string>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// One item of a format: its letter and its count; `all` for "*".
struct FormatItem {
  char letter = 0;
  uint32_t count = 1;
  bool all = false;
};

// Reads the next item of a format text from `at`; false at the end.
bool nextItem(const std::string& format, size_t& at, FormatItem& item) {
  if (at >= format.size()) return false;
  item = FormatItem();
  item.letter = format[at++];
  if (at < format.size() && format[at] == '*') {
    item.all = true;
    ++at;
  } else if (at < format.size() && isAsciiDigit(static_cast<uint8_t>(format[at]))) {
    uint64_t count = 0;
    while (at < format.size() && isAsciiDigit(static_cast<uint8_t>(format[at]))) {
      count = std::min<uint64_t>(count * 10 + static_cast<uint64_t>(format[at++] - '0'), UINT32_MAX);
    }
    item.count = static_cast<uint32_t>(count);
  }
  return true;
}

// The width in bytes of a numeric letter, or 0 for a letter that is not numeric.
uint32_t numericWidth(char letter) {
  switch (letter) {
    case 'c':
    case 'C': return 1;
    case 's':
    case 'S':
    case 'n':
    case 'm': return 2;
    case 'i':
    case 'I':
    case 'N':
    case 'M':
    case 'f': return 4;
    case 'd': return 8;
    default: return 0;
  }
}

// Rounded half away from zero to a 32-bit integer, saturating; not-a-number gives 0.
int32_t roundSigned(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r <= INT32_MIN) return INT32_MIN;
  if (r >= INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(r);
}

// Rounded up from .5 to an unsigned 32-bit integer: negative numbers give 0, saturating.
uint32_t roundUnsigned(double x) {
  if (!(x > 0)) return 0;
  const double r = std::floor(x + 0.5);
  return r >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(r);
}

// Appends the packed bytes of a number under a numeric letter.
void packNumber(std::string& out, char letter, double x) {
  uint8_t bytes[8];
  uint32_t width = numericWidth(letter);
  const bool isSigned = letter == 'c' || letter == 's' || letter == 'i' || letter == 'n' || letter == 'N';
  const uint32_t word = isSigned ? static_cast<uint32_t>(roundSigned(x)) : roundUnsigned(x);
  switch (letter) {
    case 'f': {
      const float single = static_cast<float>(x);
      std::memcpy(bytes, &single, 4);
      break;
    }
    case 'd': std::memcpy(bytes, &x, 8); break;
    case 'n':
    case 'm':
    case 'N':
    case 'M':
      for (uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * (width - 1 - i)));
      break;
    default:  // the host-order integers (little-endian on this platform) and the bytes
      for (uint32_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
  }
  out.append(reinterpret_cast<const char*>(bytes), width);
}

// The number a numeric letter reads from its bytes.
double unpackNumber(const uint8_t* p, char letter) {
  const uint32_t width = numericWidth(letter);
  uint32_t word = 0;
  const bool bigEndian = letter == 'n' || letter == 'm' || letter == 'N' || letter == 'M';
  for (uint32_t i = 0; i < width && width <= 4; ++i)
    word |= uint32_t{p[i]} << (8 * (bigEndian ? width - 1 - i : i));
  switch (letter) {
    case 'c': return static_cast<int8_t>(word);
    case 's':
    case 'n': return static_cast<int16_t>(word);
    case 'i':
    case 'N': return static_cast<int32_t>(word);
    case 'f': {
      float single;
      std::memcpy(&single, p, 4);
      return single;
    }
    case 'd': {
      double x;
      std::memcpy(&x, p, 8);
      return x;
    }
    default: return word;  // the unsigned letters
  }
}

int hexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Appends a bit (b, B) or hexadecimal (h, H) string: `count` digits from the text, each of
// `bits` bits, the first in the high (upper-case letter) or low part of its byte. False for a
// character that is no digit of the kind.
bool packDigits(std::string& out, StringRef text, uint32_t count, char letter) {
  const uint32_t bits = letter == 'b' || letter == 'B' ? 1 : 4;
  const uint32_t perByte = 8 / bits;
  const bool highFirst = letter == 'B' || letter == 'H';
  const size_t start = out.size();
  out.append((uint64_t{count} + perByte - 1) / perByte, '\0');
  const uint32_t used = std::min(count, text.length);
  for (uint32_t i = 0; i < used; ++i) {
    const uint8_t c = text.pointer[i];
    const int digit = bits == 1 ? (c == '0' || c == '1' ? c - '0' : -1) : hexDigitValue(c);
    if (digit < 0) return false;
    const uint32_t slot = i % perByte;
    const uint32_t shift = highFirst ? 8 - bits * (slot + 1) : bits * slot;
    out[start + i / perByte] =
        static_cast<char>(static_cast<uint8_t>(out[start + i / perByte]) | digit << shift);
  }
  return true;
}

// The text of `count` bit or hexadecimal digits read from the bytes at p (the letters as in
// packDigits; hexadecimal digits in lower case).
std::string unpackDigits(const uint8_t* p, uint64_t count, char letter) {
  static const char kDigits[] = "0123456789abcdef";
  const uint32_t bits = letter == 'b' || letter == 'B' ? 1 : 4;
  const uint32_t perByte = 8 / bits;
  const bool highFirst = letter == 'B' || letter == 'H';
  std::string digits(count, '0');
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t slot = static_cast<uint32_t>(i % perByte);
    const uint32_t shift = highFirst ? 8 - bits * (slot + 1) : bits * slot;
    digits[i] = kDigits[(p[i / perByte] >> shift) & ((1u << bits) - 1)];
  }
  return digits;
}

// A value that evaluates an argument with the function's settings, leaving its value alone.
ScriptValue scratchFor(const ScriptValue& context) {
  ScriptValue scratch(context);
  scratch.text = gEmptyText;
  scratch.kind = kValueText;
  return scratch;
}

// The storage a decode argument names: its variable (may be null) and value; false when the
// argument names none.
bool storageOf(Parameter* argument, ScriptValue& context, Variable*& variable, Variant*& value) {
  variable = nullptr;
  value = nullptr;
  return argument && argument->expression && argument->expression->getContainer(context, variable, value) &&
         value;
}

void commitStore(Variable* variable, const ScriptValue& context) {
  if (variable) variable->commit(context, 1);
}

}  // namespace

ScanStatus BinaryDecodeFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseParameterList(scanner, parameters) && parameters) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileBinaryDecodeArguments, line, column);
  return kScanError;
}

int BinaryDecodeFunction::evaluate(ScriptValue& value) {
  ScriptValue scratch = scratchFor(value);
  if (!parameters->evaluate(scratch) || !scratch.ensureText())
    return recordFunctionError(*this, kRuntimeBinaryDecodeFormat);
  const std::string format(scratch.getText().view());
  Parameter* dataArgument = parameters->next;
  if (!dataArgument || !dataArgument->evaluate(scratch) || !scratch.ensureText())
    return recordFunctionError(*this, kRuntimeBinaryDecodeVariable);
  const std::string bytes(scratch.getText().view());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint64_t length = bytes.size();
  uint64_t p = 0;
  uint32_t stored = 0;
  Parameter* current = dataArgument->next;
  size_t at = 0;
  FormatItem item;
  Variable* variable = nullptr;
  Variant* target = nullptr;
  while (p < length && nextItem(format, at, item)) {
    if (item.count == 0 && !item.all && item.letter != '@') continue;
    const char letter = item.letter;
    const uint32_t width = numericWidth(letter);
    if (letter == 'x') {
      const uint64_t skip = item.all ? length - p : item.count;
      p = std::min(length, p + skip);
      if (current) current = current->next;
      continue;
    }
    const bool known = width || letter == 'a' || letter == 'A' || letter == 'b' || letter == 'B' ||
                       letter == 'h' || letter == 'H';
    if (!known) return recordFunctionError(*this, kRuntimeBinaryDecodeLetter);
    if (!storageOf(current, value, variable, target))
      return recordFunctionError(*this, kRuntimeBinaryDecodeNoVariable);
    const uint64_t remaining = length - p;
    if (letter == 'a' || letter == 'A') {
      const uint64_t count = item.all ? remaining : item.count;
      if (count <= remaining) {
        uint64_t kept = count;
        if (letter == 'A')
          while (kept && (data[p + kept - 1] == 0 || data[p + kept - 1] == ' ')) --kept;
        target->setText(StringRef(data + p, static_cast<uint32_t>(kept)));
        commitStore(variable, value);
        ++stored;
        p += count;
      }
    } else if (!width) {  // bit and hexadecimal strings
      const uint32_t perByte = letter == 'b' || letter == 'B' ? 8 : 2;
      const uint64_t count = item.all ? remaining * perByte : item.count;
      if (count <= remaining * perByte) {
        const std::string digits = unpackDigits(data + p, count, letter);
        target->setText(StringRef(digits.data(), static_cast<uint32_t>(digits.size())));
        commitStore(variable, value);
        ++stored;
        p += (count + perByte - 1) / perByte;
      }
    } else {
      const uint32_t repeats = item.all ? 1 : item.count;
      for (uint32_t r = 0; r < repeats; ++r) {
        if (r > 0) {
          current = current->next;
          if (!storageOf(current, value, variable, target))
            return recordFunctionError(*this, kRuntimeBinaryDecodeVariable);
        }
        if (length - p < width) {
          target->clear();
          commitStore(variable, value);
          p = length;
          break;
        }
        target->setNumber(unpackNumber(data + p, letter));
        commitStore(variable, value);
        ++stored;
        p += width;
      }
    }
    current = current->next;
  }
  // The variables no item reached are emptied.
  for (; current; current = current->next) {
    if (!storageOf(current, value, variable, target))
      return recordFunctionError(*this, kRuntimeBinaryDecodeVariable);
    target->clear();
    commitStore(variable, value);
  }
  value.setNumber(stored);
  return 1;
}

ScanStatus BinaryEncodeFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseParameterList(scanner, parameters) && parameters) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileBinaryEncodeArguments, line, column);
  return kScanError;
}

int BinaryEncodeFunction::evaluate(ScriptValue& value) {
  ScriptValue scratch = scratchFor(value);
  if (!parameters->evaluate(scratch) || !scratch.ensureText())
    return recordFunctionError(*this, kRuntimeBinaryEncodeFormat);
  const std::string format(scratch.getText().view());
  std::string out;
  Parameter* next = parameters->next;
  // The next argument into the scratch value; false (after error 50) when there is none or it
  // fails.
  auto takeArgument = [&]() {
    Parameter* argument = next;
    if (!argument) return false;
    next = argument->next;
    return argument->evaluate(scratch) != 0;
  };
  auto refuse = [&](StringRef source) {
    ScriptValue::recordError(kRuntimeBinaryEncodeValue, line, column, source);
    return 0;
  };
  size_t at = 0;
  FormatItem item;
  while (nextItem(format, at, item)) {
    if (item.count == 0 && !item.all && item.letter != '@') {
      if (next) next = next->next;
      continue;
    }
    const char letter = item.letter;
    const uint32_t width = numericWidth(letter);
    const bool known = width || letter == 'a' || letter == 'A' || letter == 'b' || letter == 'B' ||
                       letter == 'h' || letter == 'H' || letter == 'x';
    if (!known) return refuse(StringRef());
    if (!takeArgument()) return recordFunctionError(*this, kRuntimeBinaryEncodeArgument);
    if (width) {
      const uint32_t repeats = item.all ? 1 : item.count;
      for (uint32_t r = 0; r < repeats; ++r) {
        if (r > 0 && !takeArgument()) return recordFunctionError(*this, kRuntimeBinaryEncodeArgument);
        double number = 0;
        if (!readNumber(scratch, number)) return refuse(scratch.getText());
        packNumber(out, letter, number);
      }
      continue;
    }
    if (!scratch.ensureText()) return refuse(StringRef());
    const StringRef text = scratch.getText();
    const uint32_t count = item.all ? text.length : item.count;
    if (!textLengthFits(out.size() + uint64_t{count})) return 0;
    switch (letter) {
      case 'a':
      case 'A':
        out.append(text.chars(), std::min(count, text.length));
        if (count > text.length) out.append(count - text.length, letter == 'a' ? '\0' : ' ');
        break;
      case 'x': out.append(count, '\0'); break;
      default:
        if (!packDigits(out, text, count, letter)) return refuse(text);
    }
  }
  if (!textLengthFits(out.size())) return 0;
  value.setText(out.data(), static_cast<uint32_t>(out.size()));
  return 1;
}
