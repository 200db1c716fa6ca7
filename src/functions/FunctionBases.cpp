// The shared bases of built-in function classes and the helpers of their evaluations.
#include "functions/FunctionBases.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

// Shared steps for parsing and evaluating built-in functions. The parse helpers fill the node's
// argument pointers and answer kScanToken, or record a compile error, if gCompileErrors exists,
// and answer kScanError. The evaluation helpers run an argument into the caller's value and then
// convert that value, so one ScriptValue carries both the argument and, later, the function's
// result. They report failure as false and leave the error code to the calling class, which passes
// it to recordFunctionError.
ScanStatus NoArgumentFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseWithoutArguments(*this, scanner, articleFlag);
}

ScanStatus parseWithoutArguments(Expression& node, Scanner& scanner, ArticleForm articleFlag) {
  // The position is set before either form returns, because recordFunctionError later reads the
  // node's line and column.
  node.setPosition(scanner);
  if (articleFlag) return kScanToken;
  if (node.parseNoArguments(scanner)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileNoArguments, scanner);
  return kScanError;
}

ListArgumentFunction::~ListArgumentFunction() { deleteParameterList(parameters); }

int recordFunctionError(const Expression& node, uint32_t code) {
  ScriptValue::recordError(code, node.line, node.column, StringRef());
  return 0;
}

bool readNumber(ScriptValue& value, double& out) {
  // Arrays are turned away before tryNumber is called on them, and out keeps its old contents on
  // every failure.
  if (value.kind == kValueArray || !value.tryNumber()) return false;
  out = value.kind == kValueEmpty ? 0 : value.number;
  return true;
}

bool evaluateNumber(Expression* argument, ScriptValue& value, double& out) {
  // The tests run left to right, so a null argument counts as a failure and is never dereferenced.
  return argument && argument->evaluate(value) && readNumber(value, out);
}

ScanStatus parseOneArgumentOr(Expression& node, Scanner& scanner, Expression*& out, ArticleForm articleFlag,
                              uint32_t code) {
  if (node.parseOneArgument(scanner, out, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

namespace {

bool followedByWord(Scanner& scanner, int kind) {
  return scanner.expectKeyword(kCategoryExpression, kind, 0) == kScanToken;
}

ScanStatus failObjectArgument(ObjectRef*& out, uint32_t code, Scanner& scanner) {
  // The pointer is still null if no parenthesis was found or the allocation failed, and delete
  // accepts that. Clearing it through the reference keeps the owning node from freeing the object
  // again.
  delete out;
  out = nullptr;
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

}  // namespace

ScanStatus parseObjectArgument(Expression& node, Scanner& scanner, ObjectRef*& out, ArticleForm articleFlag,
                               bool optional) {
  out = nullptr;
  node.setPosition(scanner);
  const bool parenthesised = !followedByWord(scanner, kWordOf);
  if (parenthesised) {
    if (followedByWord(scanner, kWordOpenParen)) {
      // Empty parentheses must be recognised before the object parse starts, which would otherwise
      // take the closing one as a bad reference.
      if (optional && followedByWord(scanner, kWordCloseParen)) return kScanToken;
    } else if (optional && articleFlag) {
      return kScanToken;
    } else {
      return failObjectArgument(out, kCompileNoOpenParen, scanner);
    }
  }
  // A failed allocation gives null here instead of throwing, and ends in the same compile error as
  // a reference that does not parse.
  out = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!out || !out->parse(scanner, kNoArticle))
    return failObjectArgument(out, kCompileFunctionObject, scanner);
  if (parenthesised && !followedByWord(scanner, kWordCloseParen))
    return failObjectArgument(out, kCompileArgumentListEnd, scanner);
  return kScanToken;
}

bool evaluateArgumentText(Expression* argument, ScriptValue& value, std::string& text) {
  if (!argument || !argument->evaluate(value) || !value.ensureText()) return false;
  text.assign(value.getText().view());
  return true;
}

bool refusedInRestrictedMode(const Expression& node, uint32_t code) {
  if (!gRestrictedMode) return false;
  recordFunctionError(node, code);
  return true;
}
