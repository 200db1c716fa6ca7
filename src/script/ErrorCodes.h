// Numbers of the script errors recorded by the scanner, the expression parser and the nodes.
#pragma once
#include <cstdint>

// Compile errors (gCompileErrors).
inline constexpr uint32_t kCompileReferenceFailed = 109;        // an object or chunk reference
inline constexpr uint32_t kCompileArticleFunctionFailed = 110;  // a built-in function after "the"
inline constexpr uint32_t kCompileOperandExpected = 112;        // a binary operator or comma in its place
inline constexpr uint32_t kCompileOperandPresent = 113;         // a prefix operator where one stands
inline constexpr uint32_t kCompileIncomplete = 114;             // empty, or ends wanting an operand
inline constexpr uint32_t kCompileNoLeftOperand = 115;
inline constexpr uint32_t kCompileUnclosedGroup = 116;          // the text ends inside parentheses
inline constexpr uint32_t kCompileBadOperand = 117;
inline constexpr uint32_t kCompileBadNameOrNumber = 118;        // not a number; undeclared name
inline constexpr uint32_t kCompileBadInGroup = 119;             // a token that cannot go on inside ()
inline constexpr uint32_t kCompileBadArgument = 122;
inline constexpr uint32_t kCompileNoKeywordArgument = 123;      // "of" missing in the keyword form
inline constexpr uint32_t kCompileNoOpenParen = 124;
inline constexpr uint32_t kCompileArgumentListEnd = 125;        // too many, or no ")"
inline constexpr uint32_t kCompileNotAComma = 126;
inline constexpr uint32_t kCompileHandlerCallArguments = 143;
inline constexpr uint32_t kCompileAmongWord = 203;              // "among" without a chunk or keys word
inline constexpr uint32_t kCompileTypeWord = 204;               // "is a" without a type word
inline constexpr uint32_t kCompileNothingAfterIs = 205;
inline constexpr uint32_t kCompileIsFormWord = 206;
inline constexpr uint32_t kCompileParameter = 265;
inline constexpr uint32_t kCompileBadCharacter = 267;           // also an unterminated block comment
inline constexpr uint32_t kCompileUnclosedString = 268;
inline constexpr uint32_t kCompileExistsPathOperand = 416;
inline constexpr uint32_t kCompileExistsNoIs = 417;
inline constexpr uint32_t kCompileExistsReference = 418;
inline constexpr uint32_t kCompilePrefixTestWord = 473;         // "begins"/"ends" without "with"
inline constexpr uint32_t kCompileNestedTooDeep = 906;          // past kMaxParseNesting (Scanner.h)

// Waiting: recorded (compile and run-time) by the statement, function and operator nodes whose
// parse, execute or evaluate is not built yet, so that using them fails visibly, never silently.
inline constexpr uint32_t kErrorNotBuiltYet = 900;
