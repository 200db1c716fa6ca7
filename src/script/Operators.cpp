// Operator nodes: the factory, and the parses of the operators that read words of their own.
#include "script/Operators.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"

namespace {

// Does nothing when gCompileErrors is null, and recording an error does not stop the parse: a
// caller still has to return kScanError itself.
void recordCompileError(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
}

// Only kIsNot (5) counts as negated here; kNotIn or kNotWithin would answer false. Ask it before
// parse() replaces the form with one of the even codes.
bool isNegated(int32_t form) { return form == IsOperator::kIsNot; }

// The with-word that both prefix and suffix tests demand.
ScanStatus parseWithWord(Expression& node, Scanner& scanner) {
  node.setPosition(scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) return kScanToken;
  recordCompileError(kCompilePrefixTestWord, scanner);
  return kScanError;
}

}  // namespace

// Reads one word at a time, refining form from kIs, and pushes back a word that belongs to the
// right operand. kScanToken means that a right operand is still to come; kScanOperatorComplete
// means that the node needs no more words. For "is not in" the form goes from 3 to 5 to 6.
ScanStatus IsOperator::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPrefixOperator, NotOperator::kCode) == kScanToken)
    form = kIsNot;
  // Kept apart because form is overwritten below, after which the negation could no longer be read
  // from it by isNegated().
  const bool negated = isNegated(form);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) {
    recordCompileError(kCompileNothingAfterIs, scanner);
    return kScanError;
  }
  const KeywordEntry* entry = nullptr;
  // The expression vocabulary is asked before the type words, so a word known to both counts as an
  // expression word. Unless it is the in or within word, it is pushed back as the start of the
  // right operand, as the article is in "x is the name of y".
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) {
    if (entry->kind == kWordIn) {
      // Raises the 7 set by the constructor, so that the in-word binds like contains, tighter than
      // equality. The within form keeps 7.
      precedence = 8;
      form = negated ? kNotIn : kIn;
      return kScanToken;
    }
    if (entry->kind == kWordFunction && entry->code == kFunctionWithin) {  // the point-in-rectangle word
      form = negated ? kNotWithin : kWithin;
      return kScanToken;
    }
    scanner.pushBack();  // plain is, is not
    return kScanToken;
  }
  // Neither vocabulary claims the token, so it is an ordinary operand such as a variable or a
  // literal: it goes back, and form stays kIs or kIsNot.
  if (scanner.lookupKeyword(kCategoryTypeWord, entry) != kScanToken) {
    scanner.pushBack();
    return kScanToken;
  }
  if (entry->code == kTypeWordArticle) {
    if (scanner.nextToken(tokenClass) != kScanToken) {
      recordCompileError(kCompileIsFormWord, scanner);
      return kScanError;
    }
    if (scanner.lookupKeyword(kCategoryTypeWord, entry) == kScanToken) {
      // A typeCode other than 0 marks the node as a type test, while the negation stays in form:
      // "is not a" with a type word leaves form at 5. There is no right operand, hence the
      // complete status.
      typeCode = entry->code;
      return kScanOperatorComplete;
    }
    recordCompileError(kCompileTypeWord, scanner);
    return kScanError;
  }
  // A type word directly after is, without the article, ends here as an error, unless the
  // expression vocabulary claimed it above.
  if (entry->code != kTypeWordAmong) {
    recordCompileError(kCompileIsFormWord, scanner);
    return kScanError;
  }
  // The among word: [the] chunk word or keys word [of] ...
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);  // an optional word
  if (scanner.nextToken(tokenClass) != kScanToken) {
    recordCompileError(kCompileIsFormWord, scanner);
    return kScanError;
  }
  // The chunk words are plurals in the vocabulary but the keys word is a function, so both kinds
  // must be accepted. The lookup works on the token already read and does not advance.
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken ||
      !(entry->kind == kWordPlural || (entry->kind == kWordFunction && entry->code == kFunctionKeys))) {
    recordCompileError(kCompileAmongWord, scanner);
    return kScanError;
  }
  chunkCode = entry->kind == kWordPlural ? entry->code : kKeysChunkCode;
  if (chunkCode == kChunkCharacter) form = negated ? kNotIn : kIn;  // among the characters: containment
  else form = negated ? kNotAmongChunks : kAmongChunks;
  (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);  // an optional word
  // The order of the two tests matters: only after the keys word is an article consumed. For
  // chunks it stays unread and begins the right operand.
  if (chunkCode != kKeysChunkCode ||
      scanner.expectKeyword(kCategoryExpression, kWordArticle, 0) != kScanToken)
    return kScanToken;
  // "among the keys of the clipboardData" or "... dragData": the transfer
  // data is named by the words, so the node is complete; the format name is its one operand.
  if (scanner.nextToken(tokenClass) == kScanToken &&
      scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken && entry->kind == kWordProperty &&
      (entry->code == kPropertyClipboardData || entry->code == kPropertyDragData)) {
    // At this point form can only be kAmongChunks or kNotAmongChunks, since the containment forms
    // go with the character chunk. Testing for kNotAmongChunks therefore recovers the negation.
    const bool clipboard = entry->code == kPropertyClipboardData;
    if (form == kNotAmongChunks) form = clipboard ? kNotAmongClipboardKeys : kNotAmongDragKeys;
    else form = clipboard ? kAmongClipboardKeys : kAmongDragKeys;
    return kScanOperatorComplete;
  }
  scanner.pushBack();  // the word and the article: the right operand starts at the article
  scanner.pushBack();
  return kScanToken;
}

ThereIsOperator::~ThereIsOperator() { delete object; }

// Both successful paths answer kScanOperatorComplete. A path test sets pathKind and leaves object
// null; an object test sets object and leaves pathKind at 0.
ScanStatus ThereIsOperator::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, IsOperator::kCode) != kScanToken) {
    recordCompileError(kCompileExistsNoIs, scanner);
    return kScanError;
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordPrefixOperator, NotOperator::kCode) == kScanToken)
    form = IsOperator::kIsNot;
  (void)scanner.expectKeyword(kCategoryTypeWord, 0, 0);  // an optional word
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) {
    recordCompileError(kCompileExistsReference, scanner);
    return kScanError;
  }
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryPathWord, entry) == kScanToken) {
    pathKind = entry->code;
    if (!scanner.parseExpression(kOneOperand, kCommaEnds, right)) {
      recordCompileError(kCompileExistsPathOperand, scanner);
      return kScanError;
    }
    return kScanOperatorComplete;
  }
  // The word was read only to look for a path word. It belongs to the object reference, so
  // ObjectRef::parse must see it again.
  scanner.pushBack();
  // The node owns the reference from this assignment on, so a failed parse needs no delete here:
  // the destructor frees it. A failed allocation takes the same error path.
  object = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!object || !object->parse(scanner, kNoArticle)) {
    recordCompileError(kCompileExistsReference, scanner);
    return kScanError;
  }
  right = new (std::nothrow) Expression();  // the right operand is never empty
  return right ? kScanOperatorComplete : kScanError;
}

// Consumes the with-word only; kScanToken leaves the right operand to be read by the caller.
ScanStatus BeginsWithOperator::parse(Scanner& scanner, ArticleForm) { return parseWithWord(*this, scanner); }

ScanStatus EndsWithOperator::parse(Scanner& scanner, ArticleForm) { return parseWithWord(*this, scanner); }

// The constructor of each operator class sets its precedence. A new operator needs a case here
// besides its class; otherwise its code falls to the default and silently yields a plain
// Expression.
Expression* makeOperator(int code) {
  switch (code) {
    case kOperatorGroup: return new (std::nothrow) GroupOperator();
    case kOperatorNot: return new (std::nothrow) NotOperator();
    case kOperatorBitNot: return new (std::nothrow) BitNotOperator();
    case kOperatorPower: return new (std::nothrow) PowerOperator();
    case kOperatorThereIs: return new (std::nothrow) ThereIsOperator();
    case kOperatorTimes: return new (std::nothrow) TimesOperator();
    case kOperatorDivide: return new (std::nothrow) DivideOperator();
    case kOperatorDiv: return new (std::nothrow) DivOperator();
    case kOperatorMod: return new (std::nothrow) ModOperator();
    case kOperatorPlus: return new (std::nothrow) PlusOperator();
    case kOperatorMinus: return new (std::nothrow) MinusOperator();
    case kOperatorConcat: return new (std::nothrow) ConcatOperator();
    case kOperatorConcatSpace: return new (std::nothrow) ConcatSpaceOperator();
    case kOperatorLessThan: return new (std::nothrow) LessThanOperator();
    case kOperatorLessEqual: return new (std::nothrow) LessEqualOperator();
    case kOperatorGreaterEqual: return new (std::nothrow) GreaterEqualOperator();
    case kOperatorGreaterThan: return new (std::nothrow) GreaterThanOperator();
    case kOperatorContains: return new (std::nothrow) ContainsOperator();
    case kOperatorNotEqual: return new (std::nothrow) NotEqualOperator();
    case kOperatorEqual: return new (std::nothrow) EqualOperator();
    case kOperatorIs: return new (std::nothrow) IsOperator();
    case kOperatorBitAnd: return new (std::nothrow) BitAndOperator();
    case kOperatorBitXor: return new (std::nothrow) BitXorOperator();
    case kOperatorBitOr: return new (std::nothrow) BitOrOperator();
    case kOperatorAnd: return new (std::nothrow) AndOperator();
    case kOperatorOr: return new (std::nothrow) OrOperator();
    case kOperatorWrap: return new (std::nothrow) AltModOperator();
    case kOperatorBeginsWith: return new (std::nothrow) BeginsWithOperator();
    case kOperatorEndsWith: return new (std::nothrow) EndsWithOperator();
    default: return new (std::nothrow) Expression();
  }
}
