// Prints expression trees in a parenthesised prefix form.
#include "script/ExpressionPrinter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "script/HandlerCall.h"
#include "script/LiteralNodes.h"
#include "script/ObjectRef.h"
#include "script/Operators.h"
#include "script/Parameter.h"
#include "script/PropertyRef.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"

namespace {

// Turns an expression tree into one line of parenthesised text by walking it recursively.
// describeExpression tries node classes in a fixed order and returns at the first match; operands
// calls it back for the left and right children, so nesting in the text follows nesting in the
// tree. Operators get their word from a table keyed by exact class, or from isSymbol when the word
// depends on the node's fields. A class that no test recognises is shown by its demangled C++
// name, or by the raw type name if demangling fails.
std::string className(const Expression& node) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(node).name();
  std::free(name);
  return text;
}

const char* operatorSymbol(const Expression& node) {
  struct Entry {
    // A std::type_info cannot be copied, so an entry holds a reference to it; type_info objects
    // last until the program ends.
    const std::type_info& type;
    const char* symbol;
  };
  static const Entry kSymbols[] = {
      {typeid(NotOperator), "not"},
      {typeid(BitNotOperator), "bitnot"},
      {typeid(PowerOperator), "^"},
      {typeid(TimesOperator), "*"},
      {typeid(DivideOperator), "/"},
      {typeid(DivOperator), "div"},
      {typeid(ModOperator), "mod"},
      {typeid(PlusOperator), "+"},
      {typeid(MinusOperator), "-"},
      {typeid(ConcatOperator), "&"},
      {typeid(ConcatSpaceOperator), "&&"},
      {typeid(LessThanOperator), "<"},
      {typeid(LessEqualOperator), "<="},
      {typeid(GreaterEqualOperator), ">="},
      {typeid(GreaterThanOperator), ">"},
      {typeid(ContainsOperator), "contains"},
      {typeid(NotEqualOperator), "<>"},
      {typeid(EqualOperator), "="},
      {typeid(BitAndOperator), "bitand"},
      {typeid(BitXorOperator), "bitxor"},
      {typeid(BitOrOperator), "bitor"},
      {typeid(AndOperator), "and"},
      {typeid(OrOperator), "or"},
      {typeid(AltModOperator), "wrap"},
      {typeid(BeginsWithOperator), "begins-with"},
      {typeid(EndsWithOperator), "ends-with"},
      {typeid(ExpressionListNode), ","},
      {typeid(GroupOperator), "group"},
  };
  // The comparison is on the exact dynamic class, unlike the dynamic_cast tests in
  // describeExpression. A class derived from PlusOperator would not find "+" here and would fall
  // through to the later tests.
  for (const Entry& entry : kSymbols)
    if (typeid(node) == entry.type) return entry.symbol;
  return nullptr;
}

std::string isSymbol(const IsOperator& node) {
  // Indexed directly by form, so the order must follow the form codes of IsOperator: 3 gives "is",
  // 8 gives "is-not-within". Position 0 is only a filler, since the lookup below starts at 1.
  static const char* const kForms[] = {"?",
                                       "is-among",
                                       "is-not-among",
                                       "is",
                                       "is-in",
                                       "is-not",
                                       "is-not-in",
                                       "is-within",
                                       "is-not-within",
                                       "is-among-drag-keys",
                                       "is-not-among-drag-keys",
                                       "is-among-clipboard-keys",
                                       "is-not-among-clipboard-keys"};
  // Indexed directly by typeCode, which needs the codes to run from 2 for color to 9 for array.
  // The first two places only keep that alignment.
  static const char* const kTypes[] = {"",        "",       "color", "date", "integer",
                                       "boolean", "number", "point", "rect", "array"};
  // The type test comes first because a type word replaces the form's own word; the form then
  // decides only between the two prefixes. With typeCode 4 and form kIsNot the result is "is-not-a
  // integer".
  if (node.typeCode >= kTypeWordColor && node.typeCode <= kTypeWordArray)
    return std::string(node.form == IsOperator::kIsNot ? "is-not-a " : "is-a ") + kTypes[node.typeCode];
  std::string symbol = node.form >= 1 && node.form <= 12 ? kForms[node.form] : "is?";
  // The chunk code is added as a plain number and only for forms up to kNotAmongChunks; with code
  // 3 the symbol ends in " 3".
  if (node.chunkCode != 0 && node.form <= IsOperator::kNotAmongChunks)
    symbol.append(" ").append(std::to_string(node.chunkCode));
  return symbol;
}

std::string operands(const Expression& node) {
  std::string text;
  if (node.left) text.append(" ").append(describeExpression(node.left));
  if (node.right) text.append(" ").append(describeExpression(node.right));
  return text;
}

}  // namespace

std::string describeExpression(const Expression* node) {
  if (!node) return "<none>";
  if (auto* constant = dynamic_cast<const ConstantNode*>(node)) return std::string(constant->text.view());
  if (auto* literal = dynamic_cast<const TextLiteralNode*>(node))
    return std::string("\"").append(literal->text.view()).append("\"");
  if (auto* call = dynamic_cast<const HandlerCall*>(node)) {
    std::string text = "(call " + std::string(call->nameText().view());
    for (const Parameter* argument = call->arguments; argument; argument = argument->next)
      text.append(" ").append(argument->expression ? describeExpression(argument->expression) : "\"\"");
    return text + ")";
  }
  if (auto* is = dynamic_cast<const IsOperator*>(node))
    return std::string("(").append(isSymbol(*is)).append(operands(*node)).append(")");
  if (auto* there = dynamic_cast<const ThereIsOperator*>(node)) {
    // ThereIsOperator shares the form codes of IsOperator, hence the comparison with a constant of
    // the other class.
    std::string text = there->form == IsOperator::kIsNot ? "(there-is-not" : "(there-is";
    // A node with an object stops here, and its operands are not printed. Otherwise the path kind
    // is joined to the word: kind 2 with the text a gives (there-is path2 "a").
    if (there->object) return text + " <object>)";
    return text + " path" + std::to_string(there->pathKind) + operands(*node) + ")";
  }
  // For constants 1, 2 and 3, a plus node whose right child is a times node gives (+ 1 (* 2 3));
  // the brackets make operator precedence unnecessary when reading it.
  if (const char* symbol = operatorSymbol(*node)) return std::string("(") + symbol + operands(*node) + ")";
  if (dynamic_cast<const ObjectRef*>(node)) return "<object>";
  if (dynamic_cast<const PropertyRef*>(node)) return "<property>";
  if (dynamic_cast<const VariableNode*>(node)) return "<variable>";
  return "<" + className(*node) + ">";
}
