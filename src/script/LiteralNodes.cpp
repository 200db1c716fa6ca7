// Constant and text literal nodes, and the scanner's named-constant lookup that makes them.
#include "script/LiteralNodes.h"

#include <new>

#include "script/Handler.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

ConstantNode::ConstantNode(StringRef text_, double number_) : text(text_), number(number_) {}

int ConstantNode::evaluate(ScriptValue& context) {
  context.clear();
  context.text = text;
  if (number != gNoNumber) {
    context.number = number;
    context.kind = kValueTextAndNumber;
  } else {
    context.kind = kValueText;
  }
  return 1;
}

PeekedNumber ConstantNode::peekNumber() {
  if (number == gNoNumber) return {};
  return {true, number};
}

TextLiteralNode::TextLiteralNode(StringRef text_) : text(text_) {}

ScanStatus TextLiteralNode::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  return kScanToken;
}

int TextLiteralNode::evaluate(ScriptValue& context) {
  context.clear();
  context.text = text;
  context.kind = kValueText;
  return 1;
}

ScanStatus Scanner::parseNamedConstant(Expression*& node) {
  node = nullptr;
  if (token.length == 0 || !tokenBuffer) return kScanNotFound;
  // Constants declared in the handler and its script hide the built-in ones.
  if (handler && handler->findConstant(StringRef::fromCString(tokenText()), node))
    return node ? kScanToken : kScanError;
  const NamedConstant* constant = findNamedConstant(tokenText());
  if (!constant) return kScanNotFound;
  if (isZeroByteConstant(constant))
    node = new (std::nothrow) ConstantNode(StringRef(kZeroByteText, 1), gNoNumber);
  else node = new (std::nothrow) ConstantNode(StringRef::fromCString(constant->text), constant->number);
  // A node that could not be made is a failure, never a found constant without a node.
  return node ? kScanToken : kScanError;
}
