// Parsing object references: the clause loop that reads objects and chunks from the innermost
// part outwards, containers, fixed objects named by function words, and source expressions.
#include <cstdio>
#include <new>

#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/Statement.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"

namespace {

// Function words that give a field's text position or an object (kReferencePosition).
bool isPositionFunction(uint32_t code) {
  switch (code) {
    case kFunctionClickCharChunk:
    case kFunctionClickChunk:
    case kFunctionClickField:
    case kFunctionClickLine:
    case kFunctionClickText:
    case kFunctionFocusedObject:
    case kFunctionFoundChunk:
    case kFunctionFoundField:
    case kFunctionFoundLine:
    case kFunctionFoundText:
    case kFunctionMouseCharChunk:
    case kFunctionMouseChunk:
    case kFunctionMouseControl:
    case kFunctionMouseLine:
    case kFunctionMouseText:
    case kFunctionSelectedChunk:
    case kFunctionSelectedField:
    case kFunctionSelectedImage:
    case kFunctionSelectedLine:
    case kFunctionSelectedText: return true;
    default: return false;
  }
}

// The kind a fixed-object function word gives, or 0 for a function that names no object. The
// template functions give the template kinds in their order.
uint32_t fixedObjectKind(uint32_t code) {
  // Codes and kinds run in parallel: a code two past kFunctionTemplateButton gives
  // kReferenceFirstTemplate + 2. Both orders must stay matched, and the table in templateOfKind
  // with them.
  if (code >= kFunctionTemplateButton && code <= kFunctionTemplateWidget)
    return code - kFunctionTemplateButton + kReferenceFirstTemplate;
  switch (code) {
    case kFunctionClickStack: return kReferenceClickStack;
    case kFunctionMe: return kReferenceMe;
    case kFunctionMenuObject: return kReferenceMenuObject;
    case kFunctionMouseStack: return kReferenceMouseStack;
    case kFunctionSelectedObjects: return kReferenceSelectedObjects;
    case kFunctionTarget: return kReferenceTarget;
    case kFunctionTopStack: return kReferenceTopStack;
    default: return 0;
  }
}

}  // namespace

// Each turn of the loop handles one token. The flag more tells whether an object or source is
// still due: it starts true, a finished object clause clears it and "of" sets it again. Once it is
// clear, a word that belongs to the surrounding statement is pushed back and the parse succeeds;
// while it is set, the end of the text is an error.
ScanStatus ObjectRef::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  bool more = true;
  bool article = articleFlag != 0;
  uint32_t pendingOrdinal = 0;
  int32_t lastCode = 0;
  ObjectRefClause* lastClause = nullptr;
  int tokenClass = 0;

  // Un-reads the current token (and the article before it when one was read), then reads one
  // operand into the source expression.
  auto parseSource = [&](bool backOverArticle, CommaMode commas) {
    // After an article two tokens go back, so that the expression parser sees the article and its
    // word again in order. Chunk clauses read earlier stay in this reference.
    scanner.pushBack();
    if (backOverArticle) scanner.pushBack();
    if (!scanner.parseExpression(kOneOperand, commas, source))
      return failParse(kCompileReferenceSource, scanner);
    return kScanToken;
  };
  auto unreadDone = [&]() {
    scanner.pushBack();
    return kScanToken;
  };

  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileReferenceIncomplete, scanner);
  for (;;) {
    const bool isWord = scanner.tokenText()[0] != '\0';
    if (!isWord) {
      // A number, a quoted string or another token without a word.
      if (!more) return unreadDone();
      // A literal may stand behind chunk parts, as in word 2 of "a b c", but not behind an object
      // clause, and a container can't be a literal at all.
      if (hasObjectClause()) return failParse(kCompileReferenceIncomplete, scanner);
      if (kind != kReferenceObject) return failParse(kCompileReferenceNotContainer, scanner);
      if (!parseSource(false, kCommaJoins)) return kScanError;
      kind = kReferenceSource;
      return kScanToken;
    }
    const KeywordEntry* entry = nullptr;
    // A property word is handled as a plain word here, so it can still name a variable or open a
    // source operand.
    if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken || entry->kind == kWordProperty) {
      // A plain word.
      if (!more) return unreadDone();
      // A container without an object clause has to be a variable, perhaps behind chunk parts.
      // That takes a letter token with no article in front, and a handler to look the name up in.
      if (kind == kReferenceContainer && !hasObjectClause()) {
        if (article || tokenClass != kTokenLetter || !scanner.handler)
          return failParse(kCompileReferenceVariable, scanner);
        const StringRef name = scanner.token;
        VariableNode* node = nullptr;
        if (!scanner.handler->findVariable(name, node)) {
          node = nullptr;
          // Unless gExplicitVariables is set, an unknown name becomes a local of the handler. A
          // result other than kScanNotFound means the word was taken as a named constant or failed
          // as one; it is refused, and the constant made by this test is freed.
          if (!gExplicitVariables) {
            Expression* constant = nullptr;
            const int found = scanner.parseNamedConstant(constant);
            if (found != kScanNotFound) {
              delete constant;
              return failParse(kCompileReferenceVariable, scanner);
            }
            if (!scanner.handler->makeImplicitLocal(name, name, node)) node = nullptr;
          }
        }
        if (!node) return failParse(kCompileReferenceVariable, scanner);
        variableNode = node;
        if (!node->parse(scanner, kNoArticle)) return failParse(kCompileReferenceVariable, scanner);
        kind = kReferenceVariable;
        return kScanToken;
      }
      if (!parseSource(article, kCommaEnds)) return kScanError;
      kind = kReferenceSource;
      return kScanToken;
    }

    switch (entry->kind) {
      case kWordArticle:
        // Without a chunk part the article is just noted, since an object or function word may
        // follow. Behind a chunk part it opens the source operand and is pushed back for it.
        if (kind == kReferenceContainer || hasNoChunk()) {
          article = true;
          break;
        }
        return parseSource(false, kCommaEnds);

      case kWordObject: {
        int32_t code = entry->code;
        // The alias word names no object: only the create command reads it.
        if (code < static_cast<int32_t>(kFirstOrdinalKey) || code == kOrdinalById ||
            code == kOrdinalByNameOrNumber || code == kObjectAlias)
          return failParse(kCompileReferenceObjectWord, scanner);
        // An ordinal comes before its object word, so it waits in pendingOrdinal and becomes the
        // key of the next clause.
        if (code <= kOrdinalWordAny) {
          pendingOrdinal = static_cast<uint32_t>(code);
          article = false;
          break;
        }
        // Codes must fall from the innermost part outwards; lastCode 0 means that no clause has
        // come yet. A repeated code is accepted for groups and stacks, which have chains to hold
        // several clauses.
        if (lastCode != 0 &&
            (code > lastCode || (code == lastCode && code != kObjectGroup && code != kObjectStack)))
          return failParse(kCompileReferenceOrder, scanner);
        ObjectRefClause* clause = new (std::nothrow) ObjectRefClause();
        if (!clause) return failParse(kCompileReferenceKey, scanner);
        clause->type = code;
        // A control word right after "background" or "card" makes that word a prefix, not a
        // clause: "card field 3" gives type field, prefix card and 3 as the key expression. code
        // changes as well, so the next order test compares with the control. Another token goes
        // back to be read as the key.
        if (code == kObjectBackground || code == kObjectCard) {
          int nextClass = 0;
          if (scanner.nextToken(nextClass) == kScanToken) {
            const KeywordEntry* control = nullptr;
            if (scanner.lookupKeyword(kCategoryExpression, control) == kScanToken &&
                control->kind == kWordObject && control->code >= kObjectControl &&
                control->code <= kObjectField) {
              clause->prefix = static_cast<uint32_t>(code);
              clause->type = code = control->code;
            } else {
              scanner.pushBack();
            }
          }
        }
        // An ordinal completes the key and no expression is read. Otherwise a property word of
        // code 0 marks the expression as an id, and without it as a name or number; resolve picks
        // its lookup by this.
        if (pendingOrdinal) {
          clause->key = pendingOrdinal;
          pendingOrdinal = 0;
        } else {
          const bool byId = scanner.expectKeyword(kCategoryExpression, kWordProperty, 0) == kScanToken;
          clause->key = byId ? kOrdinalById : kOrdinalByNameOrNumber;
          if (!scanner.parseExpression(clause->type <= kObjectField ? kOneOperand : kWholeExpression,
                                       kCommaEnds, clause->first)) {
            // The clause is in no slot yet, so it has to be freed here.
            delete clause;
            return failParse(kCompileReferenceKey, scanner);
          }
        }
        ObjectRefClause** slot = nullptr;
        bool chain = false;
        switch (clause->type) {
          case kObjectUrl:
          case kObjectResource30: slot = &resourceClause; break;
          case kObjectStack33:
          case kObjectStack34:
          case kObjectStack35:
          case kObjectStack36:
          case kObjectStack37:
          case kObjectStack38:
          case kObjectStack39:
          case kObjectStack:
            slot = &stackChain;
            chain = true;
            break;
          case kObjectBackground: slot = &backgroundClause; break;
          case kObjectCard: slot = &cardClause; break;
          case kObjectGroup:
            slot = &groupChain;
            chain = true;
            break;
          case kObjectAudioClip:
          case kObjectVideoClip: slot = &controlClause; break;
          case kChunkLine: slot = &linePart; break;
          case kChunkItem: slot = &itemPart; break;
          case kChunkWord: slot = &wordPart; break;
          case kChunkToken: slot = &tokenPart; break;
          case kChunkCharacter: slot = &characterPart; break;
          default:
            if (clause->type >= kObjectControl && clause->type <= kObjectWidget) slot = &controlClause;
            break;
        }
        if (!slot) {
          std::fprintf(stderr, "object reference: word code %d has no clause\n", clause->type);
          delete clause;
        } else if (chain) {
          // Clauses arrive innermost first, so linking at the front leaves the outermost at the
          // head: group "A" of group "B" gives B, then A. resolve relies on this order.
          clause->next = *slot;
          *slot = clause;
        } else {
          delete *slot;
          *slot = clause;
        }
        // A clause without a slot has just been deleted, so lastClause must be null then, or a
        // following "to" would write to freed memory.
        lastClause = slot ? clause : nullptr;
        // Codes from kChunkLine up are text parts that still need a holder, so more stays set
        // after them. An object below that can end the reference.
        if (code < kChunkLine) more = false;
        lastCode = code;
        article = false;
        break;
      }

      case kWordFunction: {
        const uint32_t code = entry->code;
        functionCode = code;
        if (isPositionFunction(code)) {
          // Behind a chunk part the function is read as a source value, unless a container is
          // wanted.
          if (kind != kReferenceContainer && !hasNoChunk()) return parseSource(false, kCommaEnds);
          kind = kReferencePosition;
        } else if (code == kFunctionOwner) {
          kind = kReferenceOwner;
          const bool of = scanner.expectKeyword(kCategoryExpression, kWordOf, 0) == kScanToken;
          if (!of && !article) return failParse(kCompileNotAVariable, scanner);
          ObjectRef* nested = new (std::nothrow) ObjectRef(kReferenceObject);
          // The nested reference is stored before it is tested, so it stays reachable from this
          // one even if its parse fails. resolve casts source back to ObjectRef for this kind.
          source = nested;
          if (!nested || !nested->parse(scanner, kNoArticle)) return failParse(kCompileOfObject, scanner);
          return kScanToken;
        } else if (const uint32_t fixed = fixedObjectKind(code)) {
          kind = fixed;
          if (code == kFunctionMe) compileTimeObject = scanner.contextObject;
        } else {
          // A function that names no object can supply a source value but not a container. If
          // nothing more is due, the word goes back to the statement.
          if (more && kind != kReferenceContainer) return parseSource(article, kCommaEnds);
          scanner.pushBack();
          return more ? kScanError : kScanToken;
        }
        // Parentheses are optional here but must be empty. The reference ends at this point, so no
        // outer clause is read after such a function word.
        if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) == kScanToken &&
            scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
          return failParse(kCompileReferenceSource, scanner);
        return kScanToken;
      }

      case kWordPosition:
        if (more) return failParse(kCompileReferencePosition, scanner);
        return unreadDone();

      case kWordOf: more = true; break;

      case kWordIn:
        if (!more) return unreadDone();
        break;

      case kWordTo:
        // "to" makes a range if the last clause is a text part: word 2 to 4 keeps 2 in first, puts
        // 4 in second and changes the key to kRangeKey, which is also how a second "to" is
        // noticed. After an object clause the word belongs to the statement.
        if (lastClause && lastCode >= kChunkLine) {
          if (lastClause->key == kRangeKey) return failParse(kCompileReferenceSecondTo, scanner);
          lastClause->key = kRangeKey;
          if (!scanner.parseExpression(kWholeExpression, kCommaEnds, lastClause->second))
            return failParse(kCompileReferenceRangeEnd, scanner);
          break;
        }
        return unreadDone();

      case kWordPlural:
        if (entry->code != kObjectMarked) return failParse(kCompileReferenceIncomplete, scanner);
        marked = 1;
        break;

      default:
        if (!more) return unreadDone();
        if (hasObjectClause()) return failParse(kCompileReferenceIncomplete, scanner);
        if (kind != kReferenceObject) return failParse(kCompileReferenceNotContainer, scanner);
        return parseSource(article, kCommaEnds);
    }

    const int status = scanner.nextToken(tokenClass);
    if (status != kScanToken) {
      if (status == kScanError) return kScanError;
      // The text may end after a complete object, but not after "of" or after a chunk part without
      // its holder.
      if (more) return failParse(kCompileReferenceIncomplete, scanner);
      return kScanToken;
    }
  }
}
