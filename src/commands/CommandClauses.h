// Clauses several commands share: a word of one category, the time clause and the modifier keys.
#pragma once
#include <cstdint>

#include "script/ScanStatus.h"

class Expression;
class Scanner;

// Reads the next token as a word of the category; its code, or -1 (the token is given back) when
// it is none, -2 when no token is left on the line.
int nextWordOf(Scanner& scanner, int category);

// The time clause: "in" a time and an optional unit (milliseconds, ticks or seconds). Without
// "in" nothing is read and both slots stay as they are. 1 ok; 0 when the time does not parse
// (its own compile error recorded).
ScanStatus parseTimeClause(Scanner& scanner, Expression*& time, uint32_t& unit);

// A number of the time clause's unit in seconds: milliseconds divided by 1000, ticks by 60, any
// other unit taken as seconds.
double secondsInUnit(double number, uint32_t unit);

// The modifier keys after "with": key words (shiftKey, commandKey, controlKey, optionKey,
// altKey, capsLockKey) separated by commas or "and", as the getModifierState bits in the mask.
// 1 ok; 0 when a word is no key word (nothing recorded: the caller records its own code).
ScanStatus parseModifierKeys(Scanner& scanner, uint16_t& mask);
