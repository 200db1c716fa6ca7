// The expression parser: one left-to-right pass that hangs operands under the last operator and
// places each binary operator by precedence.
#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/FunctionFactory.h"
#include "script/Handler.h"
#include "script/HandlerCall.h"
#include "script/Keywords.h"
#include "script/LiteralNodes.h"
#include "script/ObjectRef.h"
#include "script/Operators.h"
#include "script/PropertyRef.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "values/NumberText.h"

uint8_t gExplicitVariables = 0;

namespace {

void recordError(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
}

// Hangs a prefix operator or an opening group as the cursor's right operand (or makes it the
// root) and makes it the cursor.
void hangUnderCursor(Expression* node, Expression*& cursor, Expression*& root) {
  if (cursor) {
    cursor->right = node;
    node->parent = cursor;
  } else {
    root = node;
  }
  cursor = node;
}

// How deep evaluating the tree recurses: one level per operand link, except for the left operand
// of a chain operator that is itself one (LeftChainOperator::evaluate walks those in a loop),
// plus at each node the depth nested in its own members. Stops once past the limit (at most
// kMaxParseNesting).
uint32_t evaluationDepth(Expression* root, uint32_t limit) {
  if (!root) return 0;
  if (!root->left && !root->right) return 1 + root->nestedDepth;  // a lone operand
  // Nodes still to visit, with their depths. The right operand is taken first, so an entry waits
  // only beside a right link of the path being walked, each of which adds a level: within the
  // limit the list never holds more than limit + 2 entries.
  struct Pending {
    Expression* node;
    uint32_t depth;
  };
  Pending pending[kMaxParseNesting + 2];
  uint32_t count = 0;
  uint32_t deepest = 0;
  pending[count++] = {root, 1};
  while (count > 0) {
    const Pending next = pending[--count];
    const uint32_t reached = next.depth + next.node->nestedDepth;
    if (reached > deepest) deepest = reached;
    if (deepest > limit) break;
    if (count + 2 > kMaxParseNesting + 2) return limit + 1;  // not reached; refused all the same
    Expression* node = next.node;
    if (node->left) {
      const bool looped = node->asLeftChain() && node->left->asLeftChain();
      pending[count++] = {node->left, looped ? next.depth : next.depth + 1};
    }
    if (node->right) pending[count++] = {node->right, next.depth + 1};
  }
  return deepest;
}

}  // namespace

void Scanner::attachOperand(Expression* node, Expression*& cursor, Expression*& root) {
  if (cursor) {
    node->parent = cursor;
    cursor->right = node;
  } else {
    root = cursor = node;
  }
}

Expression* Scanner::insertOperator(Expression* node, Expression*& cursor, Expression*& root) {
  if (!cursor) {
    delete node;
    recordError(kCompileNoLeftOperand, *this);
    return nullptr;
  }
  Expression* anchor = cursor;
  if (node->precedence > anchor->precedence) {
    // Tighter than the cursor: it takes over the cursor's right operand.
    node->left = anchor->right;
    if (node->left) node->left->parent = node;
    anchor->right = node;
    node->parent = anchor;
    cursor = node;
    return node;
  }
  // Climb to the outermost node that binds at least as tightly. Power groups to the right, so
  // the climb never passes another power operator: a^b^c^d is a^(b^(c^d)) at any length.
  const bool power = node->precedence == kPowerPrecedence;
  while (anchor->parent && anchor->parent->precedence >= node->precedence &&
         !(power && anchor->parent->precedence == kPowerPrecedence))
    anchor = anchor->parent;
  if (power && anchor->precedence == kPowerPrecedence) {
    node->left = anchor->right;
    if (node->left) node->left->parent = node;
    anchor->right = node;
    node->parent = anchor;
    cursor = node;
    return node;
  }
  node->left = anchor;
  node->parent = anchor->parent;
  anchor->parent = node;
  if (node->parent) node->parent->right = node;
  else root = node;
  cursor = node;
  return node;
}

bool Scanner::takeComma() {
  int tokenClass = 0;
  return nextToken(tokenClass) == kScanToken && token.length == 1 && token.pointer[0] == ',';
}

ScanStatus Scanner::parseBracketedKey(Expression*& slot, CommaMode commas, uint32_t expressionError,
                                      uint32_t bracketError) {
  int tokenClass = 0;
  const int status = nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken || tokenClass != kTokenOpenBracket) {
    if (status == kScanToken) pushBack();
    return kScanToken;
  }
  delete slot;
  slot = nullptr;
  uint32_t failed = 0;
  if (!parseExpression(kWholeExpression, commas, slot)) failed = expressionError;
  else if (nextToken(tokenClass) != kScanToken || tokenClass != kTokenCloseBracket) failed = bracketError;
  if (!failed) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(failed, *this);
  return kScanError;
}

ScanStatus Scanner::failNestedTooDeep() {
  recordError(kCompileNestedTooDeep, *this);
  nestedTooDeep = 1;
  return kScanError;
}

ScanStatus Scanner::parseExpression(ExpressionExtent extent, CommaMode commas, Expression*& root) {
  const uint32_t enclosing = nesting;
  if (enclosing >= kMaxParseNesting) {
    root = nullptr;
    return failNestedTooDeep();
  }
  ++nesting;
  const int parsed = parseExpressionTree(extent, commas, root);
  nesting = enclosing;
  if (!parsed || nestedTooDeep) return kScanError;
  const uint32_t room = kMaxParseNesting - enclosing;
  const uint32_t depth = evaluationDepth(root, room);
  if (depth > room) return failNestedTooDeep();
  if (depth > deepestExpression) deepestExpression = depth;
  return kScanToken;
}

ScanStatus Scanner::parseExpressionTree(ExpressionExtent extent, CommaMode commas, Expression*& root) {
  root = nullptr;
  Expression* cursor = nullptr;
  bool expectOperand = true;
  ArticleForm article = kNoArticle;
  bool listMode = commas == kCommaJoins;
  uint32_t depth = 0;  // open parentheses
  int tokenClass = 0;

  auto fail = [&](uint32_t code) {
    recordError(code, *this);
    return kScanError;
  };
  // A node's own parse, which may read expressions of its own (arguments, keys, chunks): the
  // depth of the deepest of them becomes the node's.
  auto parseNode = [&](Expression* node, ArticleForm flag) {
    const uint32_t outer = deepestExpression;
    deepestExpression = 0;
    const ScanStatus result = node->parse(*this, flag);
    node->nestedDepth = deepestExpression;
    deepestExpression = outer;
    return result;
  };
  // Hangs a finished operand under the cursor.
  auto takeOperand = [&](Expression* node) {
    attachOperand(node, cursor, root);
    article = kNoArticle;
    expectOperand = false;
  };
  // The word just read, parsed as a literal of its own text, or as the handler's variable.
  auto wordAsOperand = [&](StringRef word) -> int {
    VariableNode* variable = nullptr;
    if (handler && handler->findVariable(word, variable)) {
      takeOperand(variable);
      return 1;
    }
    if (gExplicitVariables) return fail(kCompileBadNameOrNumber);
    Expression* literal = new (std::nothrow) TextLiteralNode(word);
    if (!literal) return fail(kCompileBadOperand);
    (void)literal->parse(*this, kNoArticle);  // a literal's parse only records its position
    takeOperand(literal);
    return 1;
  };

  if (nextToken(tokenClass) != kScanToken) return fail(kCompileIncomplete);
  for (;;) {
    enum class Step { Words, Next, Ends } step = Step::Words;
    const KeywordEntry* entry = nullptr;

    if (!expectOperand) {
      // An operand stands: only an operator (or a comma in list mode) continues.
      switch (tokenClass) {
        case kTokenOperator:
        case kTokenCommentDouble:
        case kTokenOneByte: break;
        case kTokenComma:
          if (!listMode) {
            step = Step::Ends;
            break;
          }
          if (Expression* list = new (std::nothrow) ExpressionListNode()) {
            if (!insertOperator(list, cursor, root)) return kScanError;
          } else {
            return fail(kCompileBadOperand);
          }
          expectOperand = true;
          step = Step::Next;
          break;
        case kTokenLetter:
          if (lookupKeyword(kCategoryExpression, entry) != kScanToken ||
              (entry->kind != kWordPrefixOperator && entry->kind != kWordBinaryOperator))
            step = Step::Ends;
          break;
        default: step = Step::Ends; break;
      }
    } else if (tokenClass == kTokenDigit) {
      double number = 0;
      if (!parseNumberText(token, number, kParseHexNumbers)) return fail(kCompileBadNameOrNumber);
      Expression* constant = new (std::nothrow) ConstantNode(token, number);
      if (!constant) return fail(kCompileBadOperand);
      (void)constant->parse(*this, article);  // a literal's parse only records its position
      takeOperand(constant);
      step = Step::Next;
    } else if (tokenClass == kTokenComma) {
      if (listMode) return fail(kCompileOperandExpected);
      // An empty argument: the comma belongs to the caller.
      Expression* empty = new (std::nothrow) TextLiteralNode(gEmptyText);
      if (!empty) return fail(kCompileBadOperand);
      (void)empty->parse(*this, kNoArticle);  // a literal's parse only records its position
      attachOperand(empty, cursor, root);
      pushBack();
      return kScanToken;
    } else if (tokenClass == kTokenQuote) {
      Expression* literal = new (std::nothrow) TextLiteralNode(token);
      if (!literal) return fail(kCompileBadOperand);
      (void)literal->parse(*this, article);  // a literal's parse only records its position
      takeOperand(literal);
      step = Step::Next;
    }

    if (step == Step::Words && lookupKeyword(kCategoryExpression, entry) == kScanToken) {
      // + and - are prefix operators where an operand is expected, binary ones after an operand.
      int kind = entry->kind;
      if (kind == kWordPrefixOrBinary) kind = expectOperand ? kWordPrefixOperator : kWordBinaryOperator;
      // The plural word marked also names the card's marked property (the marked of card 2).
      if (kind == kWordPlural && entry->code == kObjectMarked) kind = kWordProperty;
      switch (kind) {
        case kWordArticle: article = kAfterArticle; break;
        case kWordObject: {
          pushBack();
          Expression* reference = new (std::nothrow) ObjectRef(kReferenceObject);
          if (!reference || !parseNode(reference, article)) {
            delete reference;
            return fail(kCompileReferenceFailed);
          }
          takeOperand(reference);
          break;
        }
        case kWordFunction: {
          Expression* function = makeFunction(entry->code);
          Scanner afterWord(*this);
          if (function && parseNode(function, article)) {
            takeOperand(function);
            break;
          }
          delete function;
          if (nestedTooDeep) return kScanError;
          if (article) return fail(kCompileArticleFunctionFailed);
          copyPositionFrom(afterWord);  // the word stands for itself
          if (!wordAsOperand(token)) return kScanError;
          break;
        }
        case kWordPrefixOperator:
        case kWordOpenParen: {
          if (!expectOperand || (cursor && cursor->right)) return fail(kCompileOperandPresent);
          if (entry->kind == kWordOpenParen) {
            if (nesting >= kMaxParseNesting) return failNestedTooDeep();
            ++nesting;
            ++depth;
            listMode = true;
          }
          Expression* prefix = makeOperator(entry->code);
          const ScanStatus parsed = prefix ? parseNode(prefix, kNoArticle) : kScanError;
          if (!parsed) {
            delete prefix;
            return kScanError;
          }
          if (entry->kind == kWordPrefixOrBinary) prefix->precedence = kPrefixPrecedence;
          hangUnderCursor(prefix, cursor, root);
          article = kNoArticle;
          expectOperand = parsed != kScanOperatorComplete;
          break;
        }
        case kWordBinaryOperator: {
          if (expectOperand) return fail(kCompileOperandExpected);
          Expression* binary = makeOperator(entry->code);
          const ScanStatus parsed = binary ? parseNode(binary, kNoArticle) : kScanError;
          if (!parsed) {
            delete binary;
            return kScanError;
          }
          if (!insertOperator(binary, cursor, root)) return kScanError;
          if (parsed == kScanOperatorComplete) {
            // The operator read what it needs: its left operand is its one operand.
            binary->right = binary->left;
            binary->left = nullptr;
            expectOperand = false;
          } else {
            expectOperand = true;
          }
          break;
        }
        case kWordCloseParen: {
          if (depth == 0) {
            if (expectOperand) return fail(kCompileIncomplete);
            pushBack();  // it closes an enclosing construct
            return kScanToken;
          }
          if (!cursor || !cursor->right || expectOperand) return fail(kCompileIncomplete);
          Expression* group = cursor;
          while (group && group->precedence != kOpenGroupPrecedence) group = group->parent;
          if (!group) return fail(kCompileIncomplete);
          group->precedence = kOperandPrecedence;
          --nesting;
          if (--depth == 0) listMode = commas == kCommaJoins;
          cursor = group->parent ? group->parent : group;
          expectOperand = false;
          break;
        }
        case kWordProperty: {
          Scanner afterWord(*this);
          pushBack();
          Expression* property = new (std::nothrow) PropertyRef();
          bool parsed = false;
          if (property) {
            SuppressedErrors suppressed;
            parsed = parseNode(property, article) != 0;
          }
          if (parsed) {
            takeOperand(property);
            break;
          }
          delete property;
          if (nestedTooDeep) return kScanError;
          copyPositionFrom(afterWord);
          if (!wordAsOperand(token)) return kScanError;
          break;
        }
        default: pushBack(); return fail(kCompileBadOperand);
      }
    } else if (step == Step::Words) {
      // Not an expression word.
      if (article) {
        Scanner afterWord(*this);
        pushBack();
        Expression* property = new (std::nothrow) PropertyRef();
        bool parsed = false;
        if (property) {
          SuppressedErrors suppressed;
          parsed = parseNode(property, kAfterArticle) != 0;
        }
        if (parsed) {
          takeOperand(property);
        } else {
          delete property;
          if (nestedTooDeep) return kScanError;
          copyPositionFrom(afterWord);
          if (token.length == 0) return fail(kCompileBadOperand);
          Expression* call = new (std::nothrow) HandlerCall(token);
          if (!call || !parseNode(call, kNoArticle)) {
            delete call;
            return fail(kCompileBadOperand);
          }
          takeOperand(call);
        }
      } else if (tokenClass != kTokenLetter) {
        return fail(kCompileBadOperand);
      } else {
        Expression* constant = nullptr;
        const int found = parseNamedConstant(constant);
        if (found == kScanError) return fail(kCompileBadOperand);  // the node could not be made
        if (found == kScanToken) {
          takeOperand(constant);
        } else {
          const StringRef word = token;
          Scanner afterWord(*this);
          int followingClass = 0;
          const int following = nextToken(followingClass);
          if (following == kScanError) return kScanError;
          copyPositionFrom(afterWord);  // only a look at what follows; errors point at the word
          const bool paren = following == kScanToken && followingClass == kTokenOpenParen;
          const bool bracket = following == kScanToken && followingClass == kTokenOpenBracket;
          Expression* node = nullptr;
          VariableNode* variable = nullptr;
          if (!paren && handler && handler->findVariable(word, variable)) node = variable;
          if (!node && bracket && !gExplicitVariables) {
            if (!handler || !handler->makeImplicitLocal(word, gEmptyText, variable))
              return fail(kCompileBadOperand);
            node = variable;
          }
          if (!node && paren) {
            node = new (std::nothrow) HandlerCall(word);
            if (!node) return fail(kCompileBadOperand);
          }
          if (!node) {
            if (gExplicitVariables) return fail(kCompileBadNameOrNumber);
            if (!handler || !handler->makeImplicitLocal(word, word, variable))
              return fail(kCompileBadOperand);
            node = variable;
          }
          if (!parseNode(node, kNoArticle)) {
            delete node;
            return fail(kCompileBadOperand);
          }
          takeOperand(node);
        }
      }
    }

    if (step == Step::Ends) {
      if (depth > 0) return fail(kCompileBadInGroup);
      pushBack();
      return kScanToken;
    }
    // Step::Next and every word that did not end the call.
    if (extent == kOneOperand && !expectOperand && depth == 0) return kScanToken;
    const int status = nextToken(tokenClass);
    if (status != kScanToken) {
      if (expectOperand) return fail(kCompileIncomplete);
      if (depth > 0) return fail(kCompileUnclosedGroup);
      return status == kScanError ? kScanError
                                  : kScanToken;  // a scanning error was recorded; nothing is complete
    }
  }
}
