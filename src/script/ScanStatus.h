// What the scanner's reading operations and every parse answer.
#pragma once

// Results of the reading operations and of every parse.
// (clang-format 14 misreads an attribute on an enum.)
// clang-format off
enum [[nodiscard]] ScanStatus : int {
  kScanError = 0,     // a scanning error (recorded by nextToken) or a recorded compile error
  kScanToken = 1,     // a token was read, or the operation succeeded
  kScanLineEnd = 2,   // at a line end or statement separator
  kScanTextEnd = 3,   // at the end of the text
  kScanNotFound = 4,  // a keyword lookup did not match
  // An operator's parse read its one operand itself: the expression parser moves an attached
  // left operand to the right slot and treats the node as a complete operand.
  kScanOperatorComplete = 5,
};
// clang-format on
