// The built-in named constants of the language (empty, true, quote, return, pi ...).
#pragma once
#include <cstdint>

// One constant: lower-case name, the text of its value, and its number (gNoNumber when the
// value is not a number).
struct NamedConstant {
  const char* name;
  const char* text;
  double number;
};

// The sorted table (unsigned byte order of the names) and its size.
const NamedConstant* namedConstantTable();
uint16_t namedConstantCount();
// Binary search for a lower-case name; null when it names no constant.
const NamedConstant* findNamedConstant(const char* name);
// The one constant whose value is a single zero byte, which a zero-terminated table text cannot
// hold: its literal node takes this one-byte view instead of the table's text.
bool isZeroByteConstant(const NamedConstant* constant);
extern const uint8_t kZeroByteText[1];
