// Property nodes: reading a property phrase, and getting and setting what it names.
#include "script/PropertyRef.h"

#include <cmath>
#include <cstdio>

#include "objects/BaseObject.h"
#include "platform/ScreenRects.h"
#include "script/EngineProperties.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/Statement.h"
#include "script/VariableNode.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FolderListing.h"
#include "values/DateConversion.h"
#include "values/LocalTime.h"
#include "values/ScriptValue.h"

namespace {

// The adjective forms of the date and time words: english (and working) and system give the
// adjective's code plus these offsets, as convert's date forms do.
constexpr uint32_t kEnglishFormOffset = kDateFormEnglish;
constexpr uint32_t kSystemFormOffset = kDateFormSystem;

// Milliseconds and ticks of 1/60 second in one second.
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kTicksPerSecond = 60.0;

// These codes are read and written with a name or a key beside the code, so evaluate() and
// assign() prepare a second text for them. The two gradients belong here because they take a key
// in brackets as custom properties do.
bool isCustomCode(uint32_t code) {
  return code == kPropertyCustomNamed || code == kPropertyCustomByVariable || code == kPropertyCustomKeys ||
         code == kPropertyCustomProperties || code == kPropertyFillGradient ||
         code == kPropertyStrokeGradient;
}

// Codes that never take an object part.
bool isGlobalOnly(uint32_t c) {
  // The tests rest on the numeric order of the codes: a code added between two ends becomes global
  // only without an edit here. parse() stops directly after such a word and leaves a following
  // of-word unread.
  if ((c >= kPropertyCaseSensitive && c <= kPropertyRowDelimiter) ||
      (c >= kPropertyWholeMatches && c <= kPropertyGlobalNumber23) || c == kPropertyDefaultStack ||
      (c >= kPropertyLockColorMap && c <= kPropertyLockRecent) ||
      (c >= kPropertyPlatformNumber35 && c <= kPropertyPlatformText38) ||
      (c >= kPropertyDefaultFolder && c <= kPropertyAllowableDragActions) ||
      (c >= kPropertyGlobalNumber116 && c <= kPropertyDragImageOffset) ||
      (c >= kPropertyImportSetting && c <= kPropertyGlobalText142) || c == kPropertyConstantTrue145 ||
      c == kPropertyColorScreen || (c >= kPropertyConstantTrue149 && c <= kPropertyDefaultMenuBar) ||
      c == kPropertyJpegQuality || c == kPropertyReserved161 ||
      (c >= kPropertyKeyFlag163 && c <= kPropertyRelayerGroupedControls) ||
      (c >= kPropertySelectionHandleColor && c <= kPropertyGlobalRect169) ||
      (c >= kPropertyRecording && c <= kPropertyBackScriptList))
    return true;
  // Single codes tested apart from the ranges. A global property that neither this list nor
  // isGlobalOrObject() knows would make parse() go on to demand an object.
  switch (c) {
    case kPropertyBrush:
    case kPropertyCentered:
    case kPropertyEraser:
    case kPropertyGrid:
    case kPropertyGridSize:
    case kPropertyMultiple:
    case kPropertyMultiSpace:
    case kPropertySlices:
    case kPropertySpray:
    case kPropertyGlobalNumber283:
    case kPropertyConstantTrue289:
    case kPropertyGlobalNumber340:
    case kPropertyConstantFalse534:
    case kPropertyGlobalNumber542:
    case kPropertyAuxiliaryValue:
    case kPropertyTraceAction: return true;
    default: return false;
  }
}

// Codes that stand alone as engine-wide properties or take an object part.
bool isGlobalOrObject(uint32_t c) {
  // For these parse() looks for an of-word: without one the property stands alone, with one an
  // object part is read. As above, the ranges depend on the order of the codes.
  if ((c >= kPropertyLinkColor && c <= kPropertyUnderlineLinks) ||
      (c >= kPropertyTextAlign && c <= kPropertyTextStyle) ||
      (c >= kPropertyStartAngle && c <= kPropertyRoundRadius))
    return true;
  switch (c) {
    case kPropertyNumberFormat:
    case kPropertyEditBackground:
    case kPropertyFileReferences:
    case kPropertyLockScreen:
    case kPropertyPlayLoudness:
    case kPropertyAudioSetting40:
    case kPropertyTool:
    case kPropertyAuxWindowOption:
    case kPropertyLineSize:
    case kPropertyPenWidth:
    case kPropertyGlobalColor159:
    case kPropertyPaintCompression:
    case kPropertySelectGroupedControls:
    case kPropertyHiliteColor:
    case kPropertyBrushColor:
    case kPropertyBrushPattern:
    case kPropertyCompatibilityFlagA:
    case kPropertyFilled:
    case kPropertyPenHeight:
    case kPropertyPenColor:
    case kPropertyPenPattern:
    case kPropertyCompatibilityFlagB:
    case kPropertyPolySides:
    case kPropertyRoundEnds:
    case kPropertyRecentCards:
    case kPropertyRecentNames:
    case kPropertyMenuBar:
    case kPropertyIcon:
    case kPropertyDashes: return true;
    default: return false;
  }
}

}  // namespace

// The node owns all three, and those that its phrase did not need are null. Failed parses rely on
// this too, since they leave partial nodes in place.
PropertyRef::~PropertyRef() {
  delete object;
  delete variableNode;
  delete key;
}

// With kCommaJoins a comma inside the brackets belongs to the key, whereas it ends the expression
// of a Parameter. A key left null is read by evaluateKey() as empty text.
ScanStatus PropertyRef::parseBracketKey(Scanner& scanner, uint32_t expressionError, uint32_t bracketError) {
  return scanner.parseBracketedKey(key, kCommaJoins, expressionError, bracketError);
}

// Settles propertyCode first, from a property word, a plain name or an adjective with its noun,
// and then lets the code decide whether a bracketed key, an object part or nothing follows. A
// property word without the article and without an object part may still turn out to be a
// variable, which parseObjectPart() decides.
ScanStatus PropertyRef::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  compileTimeObject = scanner.contextObject;
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyEffective) == kScanToken)
    effective = 1;
  // A copy of the scanner from just before the property word. parseObjectPart() goes back to it
  // when the word has to be read again as a variable's name.
  const Scanner atWord(scanner);
  int tokenClass = 0;
  int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken) return failParse(kCompileNoPropertyWord, scanner);
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) {
    // The marked word is in the vocabulary as a plural, for counting marked cards, so it has to be
    // turned into the property code by hand.
    if (entry->kind == kWordProperty) propertyCode = entry->code;
    else if (entry->kind == kWordPlural && entry->code == kObjectMarked) propertyCode = kPropertyMarked;
    else return failParse(kCompileNotAProperty, scanner);
  } else {
    // A plain name: a custom property, named by a variable's value when it names one.
    if (tokenClass != kTokenLetter) return kScanError;
    // Taken now because reading a bracketed key moves the scanner past the name.
    const StringRef name = scanner.token;
    // A variable wins over the literal name. If foo is a variable holding "bar", then "the foo of
    // x" means the property bar; if there is no such variable, it means the property foo.
    if (scanner.handler && scanner.handler->findVariable(name, variableNode)) {
      if (!variableNode->parseKey(scanner)) return kScanError;
      propertyCode = kPropertyCustomByVariable;
    } else {
      customName = name;
      propertyCode = kPropertyCustomNamed;
      if (!parseBracketKey(scanner, kCompileCustomKey, kCompileCustomKey)) return kScanError;
    }
    // A plain name counts as a property only with the article before it and the of-word after it.
    // These failures record no error here.
    if (!articleFlag) return kScanError;
    if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken) return kScanError;
    // The of-word was read only as a check; parseObjectPart() expects to read it itself.
    scanner.pushBack();
  }

  // The code of the effective word lies inside the adjective range but is no adjective here: it is
  // held in the effective flag.
  if (propertyCode >= kPropertyShort && propertyCode <= kPropertyWorking &&
      propertyCode != kPropertyEffective) {
    bool done = false;
    if (!parseAdjective(scanner, done)) return kScanError;
    if (done) return kScanToken;
  }

  // Read only now because parseAdjective() may have replaced propertyCode, for instance by the sum
  // of the name and short codes.
  const uint32_t code = propertyCode;
  if (isGlobalOnly(code)) return kScanToken;
  if (code == kPropertyClipboardData || code == kPropertyDragData)
    return parseBracketKey(scanner, kCompileTransferKey, kCompileTransferBracket);
  // The tool may also be written as a call with empty parentheses. That form ends the phrase,
  // while any other token is pushed back so that the of-word test below can see it.
  if (code == kPropertyTool) {
    status = scanner.nextToken(tokenClass);
    if (status == kScanError) return kScanError;
    if (status == kScanToken && tokenClass == kTokenOpenParen) {
      if (scanner.nextToken(tokenClass) != kScanToken ||
          scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken || entry->kind != kWordCloseParen)
        return failParse(kCompileArgumentListEnd, scanner);
      return kScanToken;
    }
    if (status == kScanToken) scanner.pushBack();
  }
  if (isGlobalOrObject(code)) {
    // Without the of-word the property is the engine-wide one and object stays null, which is how
    // evaluate() and assign() tell the two uses apart.
    if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken) return kScanToken;
    scanner.pushBack();
  }
  return parseObjectPart(scanner, articleFlag, atWord);
}

// An adjective (propertyCode Short to Working, not Effective) and what it modifies: a name, id
// or owner property word or the owner function, which give name-form codes, or a date or time
// function, whose adjective form the node then stands for (done set).
// A word that does not take the adjective is recorded as a bad argument, as in the fixed list.
ScanStatus PropertyRef::parseAdjective(Scanner& scanner, bool& done) {
  uint32_t code = propertyCode;
  // Consumes the next word only when it matches. Since a match ends the chain below, at most one
  // further adjective is read.
  auto follows = [&](uint32_t word) {
    return scanner.expectKeyword(kCategoryExpression, kWordProperty, static_cast<int>(word)) == kScanToken;
  };
  // Folds one or two adjectives into one code. "short system" gives kPropertyShort +
  // kSystemFormOffset, and system alone gives kPropertySystem plus the same offset. English and
  // working share an offset, so "long english" and "long working" give the same code. A following
  // internet word replaces the first adjective.
  if (code == kPropertySystem) {
    code = kSystemFormOffset + kPropertySystem;
  } else if (follows(kPropertySystem)) {
    code += kSystemFormOffset;
  } else if (code == kPropertyEnglish || follows(kPropertyEnglish)) {
    code += kEnglishFormOffset;
  } else if (code == kPropertyWorking || follows(kPropertyWorking)) {
    code += kEnglishFormOffset;
  } else if (follows(kPropertyInternet)) {
    code = kPropertyInternet;
  }
  propertyCode = code;
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken) return failParse(kCompileNothingAfterAdjective, scanner);
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken ||
      (entry->kind != kWordFunction && entry->kind != kWordProperty))
    return failParse(kCompileNotAfterAdjective, scanner);
  // Tested on the folded code: name, id and owner take a code from Short to Long, not one outside
  // that range such as the bare internet adjective.
  const bool nameForm = code >= kPropertyShort && code <= kPropertyLong;
  if (entry->kind == kWordProperty) {
    if (entry->code != kPropertyName && entry->code != kPropertyId && entry->code != kPropertyOwner)
      return failParse(kCompileAdjectiveProperty, scanner);
    if (!nameForm) return failParse(kCompileAdjectiveProperty, scanner);
    // The name forms have no table: their code is the sum of the property's and the adjective's,
    // so the numbering must keep these sums free for them. done stays false, because an object
    // part must still follow.
    propertyCode = entry->code + code;
    return kScanToken;
  }
  const int f = entry->code;
  switch (f) {
    // The owner word can also be found as a function; it then gets the same sum as the owner
    // property above.
    case kFunctionOwner:
      if (!nameForm) return failParse(kCompileBadArgument, scanner);
      propertyCode = kPropertyOwner + code;
      return kScanToken;
    case kFunctionDate:
    case kFunctionDateFormat:
    case kFunctionFiles:
    case kFunctionFolders:
    case kFunctionMilliseconds:
    case kFunctionMonthNames:
    case kFunctionSeconds:
    case kFunctionTicks:
    case kFunctionTime:
    case kFunctionWeekdayNames:
      // The internet adjective is accepted for the date alone.
      if (code == kPropertyInternet && f != kFunctionDate) return failParse(kCompileBadArgument, scanner);
      // A functionCode other than 0 sends evaluate() to evaluateFunctionForm(), where propertyCode
      // no longer names a property but says which form is wanted. Setting done keeps parse() from
      // looking for an object.
      functionCode = static_cast<uint32_t>(f);
      done = true;
      return kScanToken;
    case kFunctionScreenRect:
    case kFunctionScreenRects:
      // Only a lone working adjective passes; "long working" gives a different sum and is refused.
      if (code != kEnglishFormOffset + kPropertyWorking) return failParse(kCompileBadArgument, scanner);
      // Both words share one functionCode. The working sum with kPropertyLong, which scripts
      // cannot reach here because of the test above, serves as the mark for every screen and is
      // read back in evaluateFunctionForm().
      if (f == kFunctionScreenRects) propertyCode = kEnglishFormOffset + kPropertyLong;
      functionCode = kFunctionScreenRect;
      done = true;
      return kScanToken;
    default: return failParse(kCompileFunctionTakesNoAdjective, scanner);
  }
}

// The of-word (or an opening parenthesis) and the object or chunk the property belongs to; for
// the number property, the kind of object or chunk counted. Without either word and without the
// article, the property word was a variable's name.
ScanStatus PropertyRef::parseObjectPart(Scanner& scanner, ArticleForm articleFlag, const Scanner& atWord) {
  const uint32_t code = propertyCode;
  // For these codes the bracketed key stands between the property word and the of-word. A plainly
  // named custom property had its key read in parse().
  if ((code == kPropertyCustomKeys || code == kPropertyCustomProperties || code == kPropertyFillGradient ||
       code == kPropertyStrokeGradient) &&
      !parseBracketKey(scanner, kCompileCustomKey, kCompileCustomKey))
    return kScanError;
  bool parenthesis = false;
  if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) == kScanToken) {
    // With the article the of-word may be missing: the next token is then taken as the start of
    // the object. Without the article its absence means that this is no property phrase.
    parenthesis = true;
  } else if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken && !articleFlag) {
    // A plain word that happens to be a property word: the variable of that name.
    scanner.copyPositionFrom(atWord);
    // The scanner now stands before the property word again, so it must be read once more to
    // become the current token.
    int wordClass = 0;
    if (scanner.nextToken(wordClass) != kScanToken || !scanner.handler)
      return failParse(kCompileNotAVariable, scanner);
    // findVariable() is about to put a new node in this field, so an earlier one has to go first
    // or it would leak.
    delete variableNode;
    variableNode = nullptr;
    const StringRef name = scanner.token;
    // A name that is not yet a variable becomes an implicit local. propertyCode keeps the code of
    // the property word, which is why evaluate() and assign() must test variableNode before they
    // look at the code.
    if (scanner.handler->findVariable(name, variableNode) ||
        scanner.handler->makeImplicitLocal(name, name, variableNode))
      return kScanToken;
    return failParse(kCompileNotAVariable, scanner);
  }
  int tokenClass = 0;
  int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken) return failParse(kCompileNothingAfterOf, scanner);
  ArticleForm article = kNoArticle;  // an article after the of-word of the number property
  const KeywordEntry* entry = nullptr;
  // For the number property the first word decides between counting, as in "the number of cards",
  // and the number of one object, as in "the number of card 3".
  if (code == kPropertyNumber && scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) {
    bool counted = false;
    if (entry->kind == kWordObject && (entry->code == kObjectBackground || entry->code == kObjectCard)) {
      // Remembered because the next lookup overwrites entry, and the word counts as a prefix only
      // if a plural follows: "card buttons" sets countPrefix to the card code and countedCode to
      // the buttons' code.
      const uint32_t prefix = entry->code;
      status = scanner.nextToken(tokenClass);
      if (status == kScanError) return kScanError;
      if (status != kScanToken) return failParse(kCompileNothingAfterOf, scanner);
      if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken && entry->kind == kWordPlural &&
          entry->code > kObjectGroup) {
        countPrefix = prefix;
        counted = true;
      } else {
        // Two words were read and no plural followed, so both go back and ObjectRef::parse starts
        // at the background or card word.
        scanner.pushBack();
        scanner.pushBack();
      }
    } else if (entry->kind == kWordPlural) {
      counted = true;
    } else {
      scanner.pushBack();
    }
    if (counted) {
      // On both counted paths entry still points at the plural word, not at the prefix.
      countedCode = entry->code;
      if (countedCode == kObjectMarked)
        (void)scanner.expectKeyword(kCategoryExpression, kWordPlural,
                                    kObjectCard);  // optional: "marked cards"
      status = scanner.nextToken(tokenClass);
      if (status == kScanError) return kScanError;
      // Codes from kChunkLine upwards are chunks of text, which need an of-word or in-word and a
      // container. Counted objects may stand without one.
      const bool chunk = countedCode >= kChunkLine;
      bool followed = false;
      if (status == kScanToken) {
        if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken &&
            (entry->kind == kWordOf || entry->kind == kWordIn)) {
          followed = true;
          // The article is consumed here, so ObjectRef::parse has to be told of it through its
          // argument.
          if (scanner.expectKeyword(kCategoryExpression, kWordArticle, 0) == kScanToken)
            article = kAfterArticle;
        } else if (chunk) {
          return failParse(kCompileChunkCountFollowed, scanner);
        } else {
          // The word belongs to whatever follows the phrase, as a closing parenthesis might.
          scanner.pushBack();
        }
      } else if (chunk) {
        return failParse(kCompileChunkCountWithoutObject, scanner);
      }
      if (!followed) {
        // Nothing was named to count in, so an unparsed reference stands for it. object must not
        // stay null, because evaluate() tests it before it calls countParts.
        object = new (std::nothrow) ObjectRef(kReferenceObject);
        // The closing parenthesis may be left out.
        if (parenthesis) (void)scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0);
        return object ? kScanToken : kScanError;
      }
    }
  } else {
    scanner.pushBack();
  }
  // The node owns the reference even when its parse fails, and the destructor frees it.
  object = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!object || !object->parse(scanner, article)) return failParse(kCompileOfObject, scanner);
  if (parenthesis) (void)scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0);  // may be left out
  return kScanToken;
}

// The adjective's code in propertyCode is passed on as the format. Only the functions that
// parseAdjective() lets through arrive here, so one added there needs a case here too.
int PropertyRef::evaluateFunctionForm(ScriptValue& context) {
  switch (functionCode) {
    case kFunctionFiles:
    case kFunctionFolders:
      // Tested before the folder is read, so restricted mode gives an error instead of a listing;
      // the clock and date forms are not affected.
      if (gRestrictedMode) {
        ScriptValue::recordError(kRuntimeRestricted, line, column, StringRef());
        return 0;
      }
      {
        // A failed listing is no run-time error: the context receives whatever text the listing
        // then holds, and the result is still 1.
        std::string listing;
        (void)listFolderEntries(functionCode == kFunctionFolders, propertyCode == kPropertyLong, listing);
        context.setText(listing.data(), static_cast<uint32_t>(listing.size()));
      }
      return 1;
    case kFunctionMilliseconds:
    case kFunctionSeconds:
    case kFunctionTicks: {
      const double factor = functionCode == kFunctionSeconds        ? 1.0
                            : functionCode == kFunctionMilliseconds ? kMillisecondsPerSecond
                                                                    : kTicksPerSecond;
      // Whole units are rounded down unless the lone long adjective asks for the fraction. At
      // 12.72 seconds the ticks are 12.72 * 60 = 763.2, so the result is 763, or 763.2 in the long
      // form.
      const double now = currentTime() * factor;
      context.setNumber(propertyCode == kPropertyLong ? now : std::floor(now));
      return 1;
    }
    case kFunctionDate: formatCurrentDate(static_cast<int>(propertyCode), context); return 1;
    case kFunctionDateFormat: getDateTimeFormat(static_cast<int>(propertyCode), context); return 1;
    case kFunctionTime: formatCurrentTime(static_cast<int>(propertyCode), context); return 1;
    case kFunctionMonthNames: listMonthNames(static_cast<int>(propertyCode), context); return 1;
    case kFunctionWeekdayNames: listWeekdayNames(static_cast<int>(propertyCode), context); return 1;
    case kFunctionScreenRect:
      // The working forms: the main screen's working area, or (screenRects) every screen's.
      listScreenRects(context, true, propertyCode == kEnglishFormOffset + kPropertyLong);
      return 1;
    // Returns 0 with no run-time error recorded; only the message on stderr tells of it.
    default: std::fprintf(stderr, "property node: unknown function form %u\n", functionCode); return 0;
  }
}

// Gives the key as text in scratch: empty when the phrase had no brackets, and 0 only when the
// key's expression fails.
int PropertyRef::evaluateKey(ScriptValue& scratch) {
  scratch.clear();
  if (!key) return 1;
  if (!key->evaluate(scratch)) {
    ScriptValue::recordError(kRuntimePropertyKeyFailed, line, column, StringRef());
    return 0;
  }
  // The callers pass the key on with getText(), so a number such as 1 must first be turned into
  // text.
  if (scratch.kind == kValueNumber) scratch.formatNumber();
  return 1;
}

// The order of the tests carries the meaning. The variable and function forms come first because
// propertyCode then holds a leftover property word or an adjective; the engine properties come
// next, and only the remaining forms need an object.
int PropertyRef::evaluate(ScriptValue& context) {
  if (variableNode && propertyCode != kPropertyCustomByVariable) return variableNode->evaluate(context);
  if (functionCode) return evaluateFunctionForm(context);
  // The tool property accepts an object part and ignores it.
  if ((!object || propertyCode == kPropertyTool) && isEngineProperty(propertyCode))
    return getEngineProperty(*this, context);
  if (!object) {
    ScriptValue::recordError(kRuntimeObjectRefusedGet, line, column, StringRef());
    return 0;
  }
  // Set only by the counting form of the number property, whose object is the place to count in,
  // so this must come before the ordinary property read.
  if (countedCode) {
    if (object->countParts(static_cast<int>(countedCode), static_cast<int>(countPrefix), context)) return 1;
    ScriptValue::recordError(kRuntimeCountFailed, line, column, StringRef());
    return 0;
  }
  // The reference resolves the object (a text held in a container is read again as a
  // reference) and sends chunk forms to the field's text.
  int done = 0;
  if (isCustomCode(propertyCode)) {
    // The value carries the custom property's name: the variable's value, or the name the
    // script wrote; the scratch value the key.
    ScriptValue scratch(context);
    scratch.clear();
    // Brackets after the variable's name were read by the variable node's parseKey, so they choose
    // the element that holds the property's name. The key passed to the object therefore stays
    // empty.
    if (propertyCode == kPropertyCustomByVariable) {
      if (!variableNode->evaluate(context)) {
        ScriptValue::recordError(kRuntimePropertyKeyFailed, line, column, StringRef());
        return 0;
      }
      // The text may still be borrowed from the variable. An owned copy keeps the name valid while
      // getProperty works on the same context.
      context.makeTextOwned();
    } else {
      if (!evaluateKey(scratch)) return 0;
      // customName is set only for kPropertyCustomNamed; the other codes on this path are told
      // apart by propertyCode and the key.
      context.setText(customName);
    }
    done = object->getProperty(static_cast<int>(propertyCode), context, scratch.getText(), effective != 0);
  } else {
    done = object->getProperty(static_cast<int>(propertyCode), context, StringRef(), effective != 0);
  }
  if (done) return 1;
  ScriptValue::recordError(kRuntimeObjectRefusedGet, line, column, StringRef());
  return 0;
}

// Follows the order of evaluate(), but the context now holds the value to store, so names and keys
// must be worked out elsewhere. Values for a counted form go to setProperty like others, as
// countedCode is not consulted.
int PropertyRef::assign(ScriptValue& context) {
  if (variableNode && propertyCode != kPropertyCustomByVariable)
    return variableNode->assign(context, context, kPutInto);
  if (!object || propertyCode == kPropertyTool) {
    if (isEngineProperty(propertyCode)) return setEngineProperty(*this, context);
    ScriptValue::recordError(kRuntimeNeedsObject, line, column, context.getText());
    return 0;
  }
  int done = 0;
  if (isCustomCode(propertyCode)) {
    // Evaluating the name or key in this separate value keeps the one being stored in the context
    // intact.
    ScriptValue scratch(context);
    if (propertyCode == kPropertyCustomByVariable) {
      if (!variableNode->evaluate(scratch)) {
        ScriptValue::recordError(kRuntimePropertyKeyFailed, line, column, StringRef());
        return 0;
      }
      if (scratch.kind == kValueNumber) scratch.formatNumber();
      // Made independent of the variable, so that the name stays valid even if setting the
      // property changes that variable.
      scratch.makeTextOwned();
      done = object->setProperty(static_cast<int>(propertyCode), context, scratch.getText(), StringRef(),
                                 effective != 0);
    } else {
      if (!evaluateKey(scratch)) return 0;
      scratch.makeTextOwned();
      // Unlike getProperty, which takes the name in the context, setProperty gets name and key as
      // two arguments, because the context is occupied by the value.
      done = object->setProperty(static_cast<int>(propertyCode), context, customName, scratch.getText(),
                                 effective != 0);
    }
  } else {
    done = object->setProperty(static_cast<int>(propertyCode), context, StringRef(), StringRef(),
                               effective != 0);
  }
  if (done) return 1;
  ScriptValue::recordError(kRuntimeObjectRefusedSet, line, column, context.getText());
  return 0;
}

// Reads the value's text as an object reference and answers null when it is none or cannot be
// resolved. The caller does not own the result.
BaseObject* resolveObjectText(ScriptValue& value) {
  // Text that is no reference is an expected outcome, so parse errors are kept quiet. A counter
  // instead of a flag lets such calls nest, and it must be lowered on every path; resolve() below
  // already runs at the caller's level.
  ++gErrorSuppressDepth;
  Scanner scanner(value);
  ObjectRef* reference = new (std::nothrow) ObjectRef(kReferenceObject);
  const bool parsed = reference && reference->parse(scanner, kNoArticle);
  --gErrorSuppressDepth;
  BaseObject* found = nullptr;
  uint32_t cardId = 0;
  if (parsed) {
    // A separate copy, so that resolving does not overwrite the caller's value.
    ScriptValue context(value);
    // resolve() may have written to found before it failed, so the pointer is reset rather than
    // returned.
    if (!reference->resolve(context, found, cardId, true)) found = nullptr;
  }
  delete reference;
  return found;
}
