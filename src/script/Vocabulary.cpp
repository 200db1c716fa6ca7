// The language's vocabulary: every word of every keyword category, the named constants and the
// engine's message names. This is the one place that spells them; the tables are sorted at
// compile time, so the words below are grouped by role rather than by spelling.
//
// Sections: the entry builders; the words of each category, 0 to 32; the sorted tables by
// category; the named constants; the engine messages; the lookups.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "script/EngineMessages.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"

namespace {

// --- The entry builders ------------------------------------------------------------------------

using E = KeywordEntry;

// Codes arrive as int because they come from several enumerations, and the cast to 16 bits is
// explicit. A code above 65,535 would be cut without a message: 70,000 would be stored as 4,464.
// The name is kept as a pointer, so it should be a string literal or something that lives as long.
constexpr E word(const char* name, int kind, int code) { return {name, kind, static_cast<uint16_t>(code)}; }
// A kind-0 word of the small command categories.
constexpr E w(const char* name, int code) { return word(name, 0, code); }
// Fixes the kind so that a list of statements cannot mix it up by hand. The block words at the end
// of the statement list, such as "then" and "end", go through word() instead because they need
// other kinds.
constexpr E statement(const char* name, int code) { return word(name, kWordStatement, code); }
// The function kind matters beside the code: function and property codes come from separate
// enumerations, so a reader of the expression table must test the kind before it interprets the
// number.
constexpr E fn(const char* name, int code) { return word(name, kWordFunction, code); }
// Also used for adjectives such as "short" and "effective". They therefore look like properties to
// a reader of the kind, and the code has to tell an adjective from a property that stands alone.
constexpr E prop(const char* name, int code) { return word(name, kWordProperty, code); }
// Covers more than objects: ordinals such as "first", chunks such as "line" and the steps of the
// go command carry this kind as well. The code, together with the category the word was found in,
// separates them.
constexpr E object(const char* name, int code) { return word(name, kWordObject, code); }
// Gives a plural the same code as its singular and lets the kind mark the difference: "card" and
// "cards" both carry kObjectCard. Code that reads just the number cannot tell one from the other.
constexpr E plural(const char* name, int code) { return word(name, kWordPlural, code); }

// The order of the keyword tables. A lookup that halves the table must compare names in this same
// order, or it will miss words that are present.
constexpr bool nameBefore(const E& a, const E& b) {
  // The views make this a comparison of characters; comparing the two pointers would order the
  // words by address. When one name is the start of another, the shorter comes first, so "to"
  // precedes "top".
  return std::string_view(a.name) < std::string_view(b.name);
}

// A category's words in unsigned byte order of their names (string_view compares bytes as
// unsigned char), as the binary search needs.
template <size_t N>
constexpr std::array<E, N> sortedTable(const E (&words)[N]) {
  // The length N comes from the word list itself, so adding a word needs no count to be changed
  // here or in the category array.
  std::array<E, N> table{};
  // The hand-written list is const and keeps its grouping by role; the sort works on this copy.
  for (size_t i = 0; i < N; ++i) table[i] = words[i];
  // std::sort is not stable, so two entries with the same name in one category would end up in an
  // unspecified order and a search could return either. Keep the names within a category unique;
  // the same word in two categories is fine, as "repeat" in the statement and loop lists shows.
  std::sort(table.begin(), table.end(), nameBefore);
  return table;
}

// The word tables are laid out by hand, several words to a line, grouped by role.
// clang-format off
// --- 0: socket options of open and accept ------------------------------------------------------
constexpr E kSocketOptionWords[] = {
    w("datagram", kSocketOptionDatagram), w("secure", kSocketOptionSecure),
    // Noise words of accept.
    w("connections", kSocketOptionNoise), w("port", kSocketOptionNoise), w("on", kSocketOptionNoise),
};

// --- 1: events of the request command ----------------------------------------------------------
constexpr E kEventWords[] = {
    w("event", kRequestEvent), w("data", kRequestData), w("class", kRequestClass), w("id", kRequestId),
    w("sender", kRequestSender), w("returnid", kRequestReturnId),
};

// --- 2: dialog kinds and options of answer and ask ---------------------------------------------
constexpr E kDialogKindWords[] = {
    w("clear", kDialogClear), w("color", kDialogColor), w("colour", kDialogColor), w("effect", kDialogEffect),
    w("error", kDialogError), w("file", kDialogFile), w("folder", kDialogFolder),
    w("directory", kDialogFolder), w("information", kDialogInformation), w("info", kDialogInformation),
    w("password", kDialogPassword), w("printer", kDialogPrinter), w("program", kDialogProgram),
    w("question", kDialogQuestion), w("record", kDialogRecord), w("titled", kDialogTitled),
    w("warning", kDialogWarning), w("sheet", kDialogSheet), w("files", kDialogFiles),
    w("types", kDialogTypes), w("folders", kDialogFolders), w("directories", kDialogFolders),
    w("page", kDialogPage), w("setup", kDialogSetup),
};

// --- 3: statements and the words of block structures -------------------------------------------
constexpr E kStatementWords[] = {
    statement("accept", kStatementAccept), statement("add", kStatementAdd),
    statement("answer", kStatementAnswer), statement("ask", kStatementAsk), statement("beep", kStatementBeep),
    statement("break", kStatementBreak), statement("breakpoint", kStatementBreakpoint),
    statement("call", kStatementCall), statement("cancel", kStatementCancel),
    statement("choose", kStatementChoose), statement("click", kStatementClick),
    statement("clone", kStatementClone), statement("close", kStatementClose),
    statement("combine", kStatementCombine), statement("compact", kStatementCompact),
    statement("constant", kStatementConstant), statement("convert", kStatementConvert),
    statement("copy", kStatementCopy), statement("create", kStatementCreate),
    statement("crop", kStatementCrop), statement("cut", kStatementCut),
    statement("debugdo", kStatementDebugDo), statement("decrypt", kStatementDecrypt),
    statement("define", kStatementDefine), statement("delete", kStatementDelete),
    statement("disable", kStatementDisable), statement("dispatch", kStatementDispatch),
    statement("divide", kStatementDivide), statement("do", kStatementDo),
    statement("domenu", kStatementDoMenu), statement("drag", kStatementDrag),
    statement("drawer", kStatementDrawer), statement("edit", kStatementEdit),
    statement("enable", kStatementEnable), statement("encrypt", kStatementEncrypt),
    statement("exit", kStatementExit), statement("export", kStatementExport),
    statement("filter", kStatementFilter), statement("find", kStatementFind),
    statement("flip", kStatementFlip), statement("focus", kStatementFocus), statement("get", kStatementGet),
    statement("global", kStatementGlobal), statement("go", kStatementGo), statement("grab", kStatementGrab),
    statement("group", kStatementGroup), statement("hide", kStatementHide),
    statement("hilite", kStatementHilite), statement("hilight", kStatementHilite),
    statement("highlight", kStatementHilite), statement("if", kStatementIf),
    statement("import", kStatementImport), statement("insert", kStatementInsert),
    statement("intersect", kStatementIntersect), statement("kill", kStatementKill),
    statement("launch", kStatementLaunch), statement("library", kStatementLibrary),
    statement("local", kStatementLocal), statement("load", kStatementLoad), statement("lock", kStatementLock),
    statement("mark", kStatementMark), statement("modal", kStatementModal),
    statement("modeless", kStatementModeless), statement("move", kStatementMove),
    statement("multiply", kStatementMultiply), statement("next", kStatementNext),
    statement("open", kStatementOpen), statement("option", kStatementOption),
    statement("palette", kStatementPalette), statement("pass", kStatementPass),
    statement("paste", kStatementPaste), statement("place", kStatementPlace),
    statement("play", kStatementPlay), statement("pop", kStatementPop), statement("popup", kStatementPopup),
    statement("post", kStatementPost), statement("prepare", kStatementPrepare),
    statement("print", kStatementPrint), statement("pulldown", kStatementPulldown),
    statement("push", kStatementPush), statement("put", kStatementPut), statement("quit", kStatementQuit),
    statement("read", kStatementRead), statement("record", kStatementRecord),
    statement("refresh", kStatementRefresh), statement("redraw", kStatementRedraw),
    statement("remove", kStatementRemove), statement("rename", kStatementRename),
    statement("repeat", kStatementRepeat), statement("replace", kStatementReplace),
    statement("reply", kStatementReply), statement("request", kStatementRequest),
    statement("reset", kStatementReset), statement("return", kStatementReturn),
    statement("revert", kStatementRevert), statement("rotate", kStatementRotate),
    statement("rsadecrypt", kStatementRsaDecrypt), statement("rsaverify", kStatementRsaVerify),
    statement("rsasign", kStatementRsaSign), statement("rsaencrypt", kStatementRsaEncrypt),
    statement("save", kStatementSave), statement("scrollselection", kStatementScrollSelection),
    statement("seek", kStatementSeek), statement("select", kStatementSelect),
    statement("send", kStatementSend), statement("set", kStatementSet), statement("sheet", kStatementSheet),
    statement("show", kStatementShow), statement("sort", kStatementSort), statement("split", kStatementSplit),
    statement("start", kStatementStart), statement("stop", kStatementStop),
    statement("subtract", kStatementSubtract), statement("switch", kStatementSwitch),
    statement("throw", kStatementThrow), statement("toplevel", kStatementTopLevel),
    statement("trace", kStatementTrace), statement("try", kStatementTry), statement("type", kStatementType),
    statement("undefine", kStatementUndefine), statement("undo", kStatementUndo),
    statement("ungroup", kStatementUngroup), statement("unhilite", kStatementUnhilite),
    statement("unhilight", kStatementUnhilite), statement("unhighlight", kStatementUnhilite),
    statement("union", kStatementUnion), statement("unload", kStatementUnload),
    statement("unlock", kStatementUnlock), statement("unmark", kStatementUnmark),
    statement("visual", kStatementVisual), statement("wait", kStatementWait),
    statement("write", kStatementWrite),
    word("case", kWordCase, 0), word("catch", kWordCatch, 0), word("default", kWordDefault, 0),
    word("then", kWordThen, 0), word("else", kWordElse, 0), word("end", kWordEnd, 0),
    word("finally", kWordFinally, 0),
};

// --- 4: date and time forms of convert ---------------------------------------------------------
constexpr E kDateFormWords[] = {
    w("short", kDateFormShort), w("abbreviated", kDateFormAbbreviated), w("abbrev", kDateFormAbbreviated),
    w("abbr", kDateFormAbbreviated), w("long", kDateFormLong), w("internet", kDateFormInternet),
    w("seconds", kDateFormSeconds), w("secs", kDateFormSeconds), w("dateitems", kDateFormDateItems),
    w("time", kDateFormTime), w("date", kDateFormDate), w("english", kDateFormEnglish),
    w("system", kDateFormSystem),
};

// --- 5: clauses of the encryption commands -----------------------------------------------------
constexpr E kCipherWords[] = {
    w("bit", kCipherBit), w("bits", kCipherBit), w("iv", kCipherIv), w("key", kCipherKey),
    w("password", kCipherPassword), w("salt", kCipherSalt), w("using", kCipherUsing),
    w("certificate", kCipherCertificate), w("private", kCipherPrivate), w("public", kCipherPublic),
};

// --- 6: what exit and next leave ---------------------------------------------------------------
constexpr E kLoopWords[] = {
    w("top", kLoopTop), w("repeat", kLoopRepeat), w("switch", kLoopSwitch), w("to", kLoopTo),
};

// --- 7: import and export kinds ----------------------------------------------------------------
constexpr E kImportKindWords[] = {
    w("audioclip", kImportAudioClip), w("display", kImportDisplay), w("eps", kImportEps),
    w("gif", kImportGif), w("jpeg", kImportJpeg), w("jpg", kImportJpeg), w("mask", kImportMask), w("paint", kImportPaint),
    w("png", kImportPng), w("snapshot", kImportSnapshot), w("stack", kImportStack),
    w("videoclip", kImportVideoClip),
};

// --- 8: the expression words -------------------------------------------------------------------
constexpr E kExpressionWords[] = {
    word("the", kWordArticle, 0),
    // Operators.
    word("(", kWordOpenParen, kOperatorGroup), word(")", kWordCloseParen, 0),
    word("not", kWordPrefixOperator, kOperatorNot), word("bitnot", kWordPrefixOperator, kOperatorBitNot),
    word("there", kWordPrefixOperator, kOperatorThereIs), word("^", kWordBinaryOperator, kOperatorPower),
    word("*", kWordBinaryOperator, kOperatorTimes), word("/", kWordBinaryOperator, kOperatorDivide),
    word("div", kWordBinaryOperator, kOperatorDiv), word("mod", kWordBinaryOperator, kOperatorMod),
    word("wrap", kWordBinaryOperator, kOperatorWrap), word("+", kWordPrefixOrBinary, kOperatorPlus),
    word("-", kWordPrefixOrBinary, kOperatorMinus), word("&", kWordBinaryOperator, kOperatorConcat),
    word("&&", kWordBinaryOperator, kOperatorConcatSpace), word("<", kWordBinaryOperator, kOperatorLessThan),
    word("<=", kWordBinaryOperator, kOperatorLessEqual),
    word(">=", kWordBinaryOperator, kOperatorGreaterEqual),
    word(">", kWordBinaryOperator, kOperatorGreaterThan),
    word("contains", kWordBinaryOperator, kOperatorContains),
    word("begins", kWordBinaryOperator, kOperatorBeginsWith),
    word("ends", kWordBinaryOperator, kOperatorEndsWith), word("<>", kWordBinaryOperator, kOperatorNotEqual),
    word("!=", kWordBinaryOperator, kOperatorNotEqual), word("=", kWordBinaryOperator, kOperatorEqual),
    word("is", kWordBinaryOperator, kOperatorIs), word("bitand", kWordBinaryOperator, kOperatorBitAnd),
    word("bitxor", kWordBinaryOperator, kOperatorBitXor), word("bitor", kWordBinaryOperator, kOperatorBitOr),
    word("and", kWordBinaryOperator, kOperatorAnd), word("or", kWordBinaryOperator, kOperatorOr),
    // Connecting words.
    word("of", kWordOf, kConnectOf), word("on", kWordOf, kConnectOn), word("in", kWordIn, kConnectIn),
    word("to", kWordTo, kConnectTo), word("thru", kWordTo, kConnectTo), word("through", kWordTo, kConnectTo),
    word("relative", kWordTo, kConnectRelative), word("from", kWordFrom, kConnectFrom),
    word("before", kWordPosition, kConnectBefore), word("as", kWordPosition, kConnectAs),
    word("at", kWordPosition, kConnectAt), word("after", kWordPosition, kConnectAfter),
    word("into", kWordPosition, kConnectInto), word("onto", kWordPosition, kConnectOnto),
    word("by", kWordPosition, kConnectBy),
    word("aligned", kWordPosition, kConnectAligned),
    // Ordinals and the other words a reference counts with.
    object("recent", kOrdinalWordRecent), object("this", kOrdinalWordThis),
    object("first", kOrdinalWordFirst), object("second", kOrdinalWordSecond),
    object("third", kOrdinalWordThird), object("fourth", kOrdinalWordFourth),
    object("fifth", kOrdinalWordFifth), object("sixth", kOrdinalWordSixth),
    object("seventh", kOrdinalWordSeventh), object("eighth", kOrdinalWordEighth),
    object("ninth", kOrdinalWordNinth), object("tenth", kOrdinalWordTenth), object("last", kOrdinalWordLast),
    object("next", kOrdinalWordNext), object("previous", kOrdinalWordPrevious),
    object("prev", kOrdinalWordPrevious), object("middle", kOrdinalWordMiddle),
    object("mid", kOrdinalWordMiddle), object("any", kOrdinalWordAny),
    // Objects and chunks.
    object("alias", kObjectAlias), object("url", kObjectUrl), object("stack", kObjectStack), object("window", kObjectStack),
    object("audioclip", kObjectAudioClip), object("videoclip", kObjectVideoClip),
    object("background", kObjectBackground), object("bkgnd", kObjectBackground),
    object("bg", kObjectBackground), object("card", kObjectCard), object("cd", kObjectCard),
    object("group", kObjectGroup), object("grp", kObjectGroup), object("control", kObjectControl),
    object("button", kObjectButton), object("btn", kObjectButton), object("menu", kObjectMenu),
    object("scrollbar", kObjectScrollbar), object("sb", kObjectScrollbar), object("player", kObjectPlayer),
    object("image", kObjectImage), object("img", kObjectImage), object("graphic", kObjectGraphic),
    object("grc", kObjectGraphic), object("eps", kObjectEps), object("magnifier", kObjectMagnifier),
    object("colorpalette", kObjectColorPalette), object("field", kObjectField), object("fld", kObjectField),
    object("widget", kObjectWidget), object("line", kChunkLine), object("item", kChunkItem),
    object("word", kChunkWord), object("token", kChunkToken), object("character", kChunkCharacter),
    object("char", kChunkCharacter), plural("marked", kObjectMarked), plural("audioclips", kObjectAudioClip),
    plural("videoclips", kObjectVideoClip), plural("backgrounds", kObjectBackground),
    plural("bkgnds", kObjectBackground), plural("bgs", kObjectBackground), plural("cards", kObjectCard),
    plural("cds", kObjectCard), plural("groups", kObjectGroup), plural("grps", kObjectGroup),
    plural("controls", kObjectControl), plural("buttons", kObjectButton), plural("btns", kObjectButton),
    plural("scrollbars", kObjectScrollbar), plural("sbs", kObjectScrollbar), plural("players", kObjectPlayer),
    plural("images", kObjectImage), plural("imgs", kObjectImage), plural("graphics", kObjectGraphic),
    plural("grcs", kObjectGraphic), plural("fields", kObjectField), plural("flds", kObjectField),
    plural("widgets", kObjectWidget), plural("lines", kChunkLine), plural("items", kChunkItem),
    plural("words", kChunkWord), plural("tokens", kChunkToken), plural("characters", kChunkCharacter),
    plural("chars", kChunkCharacter),
    // Built-in functions.
    fn("abs", kFunctionAbs), fn("acos", kFunctionAcos), fn("aliasreference", kFunctionAliasReference),
    fn("alternatelanguages", kFunctionAlternateLanguages), fn("annuity", kFunctionAnnuity),
    fn("asin", kFunctionAsin), fn("atan", kFunctionAtan), fn("atan2", kFunctionAtan2),
    fn("average", kFunctionAverage), fn("avg", kFunctionAverage), fn("backscripts", kFunctionBackScripts),
    fn("baseconvert", kFunctionBaseConvert), fn("base64decode", kFunctionBase64Decode),
    fn("base64encode", kFunctionBase64Encode), fn("binarydecode", kFunctionBinaryDecode),
    fn("binaryencode", kFunctionBinaryEncode), fn("buildnumber", kFunctionBuildNumber),
    fn("capslockkey", kFunctionCapsLockKey), fn("ciphernames", kFunctionCipherNames),
    fn("bytetonum", kFunctionByteToNum), fn("chartonum", kFunctionCharToNum),
    fn("cachedurls", kFunctionCachedUrls), fn("clickchar", kFunctionClickChar),
    fn("clickcharchunk", kFunctionClickCharChunk), fn("clickchunk", kFunctionClickChunk),
    fn("clickfield", kFunctionClickField), fn("clickh", kFunctionClickH), fn("clickline", kFunctionClickLine),
    fn("clickloc", kFunctionClickLoc), fn("clicklocation", kFunctionClickLoc),
    fn("clickstack", kFunctionClickStack), fn("clicktext", kFunctionClickText), fn("clickv", kFunctionClickV),
    fn("clipboard", kFunctionClipboard), fn("colornames", kFunctionColorNames),
    fn("commandkey", kFunctionCommandKey), fn("cmdkey", kFunctionCommandKey),
    fn("commandnames", kFunctionCommandNames), fn("compound", kFunctionCompound),
    fn("compress", kFunctionCompress), fn("constantnames", kFunctionConstantNames),
    fn("controlkey", kFunctionControlKey), fn("copyresource", kFunctionCopyResource), fn("cos", kFunctionCos),
    fn("date", kFunctionDate), fn("dateformat", kFunctionDateFormat), fn("decompress", kFunctionDecompress),
    fn("deleteresource", kFunctionDeleteResource), fn("files", kFunctionFiles),
    fn("diskspace", kFunctionDiskSpace), fn("displaycolors", kFunctionDisplayColors),
    fn("dragdestination", kFunctionDragDestination), fn("dragsource", kFunctionDragSource),
    fn("drivernames", kFunctionDriverNames), fn("drives", kFunctionDrives),
    fn("dropchunk", kFunctionDropChunk), fn("encrypt", kFunctionEncrypt),
    fn("environment", kFunctionEnvironment), fn("exists", kFunctionExists), fn("exp", kFunctionExp),
    fn("exp1", kFunctionExp1), fn("exp10", kFunctionExp10), fn("exp2", kFunctionExp2),
    fn("extents", kFunctionExtents), fn("folders", kFunctionFolders), fn("directories", kFunctionFolders),
    fn("flushevents", kFunctionFlushEvents), fn("focusedobject", kFunctionFocusedObject),
    fn("fontlanguage", kFunctionFontLanguage), fn("fontnames", kFunctionFontNames),
    fn("fontsizes", kFunctionFontSizes), fn("fontstyles", kFunctionFontStyles), fn("format", kFunctionFormat),
    fn("foundchunk", kFunctionFoundChunk), fn("foundfield", kFunctionFoundField),
    fn("foundline", kFunctionFoundLine), fn("foundloc", kFunctionFoundLoc),
    fn("foundlocation", kFunctionFoundLoc), fn("foundtext", kFunctionFoundText),
    fn("frontscripts", kFunctionFrontScripts), fn("functionnames", kFunctionFunctionNames),
    fn("getresource", kFunctionGetResource), fn("getresources", kFunctionGetResources),
    fn("globalloc", kFunctionGlobalLoc), fn("globalnames", kFunctionGlobalNames),
    fn("hasmemory", kFunctionHasMemory), fn("heapspace", kFunctionHeapSpace),
    fn("hostaddress", kFunctionHostAddress), fn("hostaddresstoname", kFunctionHostAddressToName),
    fn("hostname", kFunctionHostName), fn("hostnametoaddress", kFunctionHostNameToAddress),
    fn("interrupt", kFunctionInterrupt), fn("intersect", kFunctionIntersect),
    fn("isnumber", kFunctionIsNumber), fn("mactoiso", kFunctionMacToIso),
    fn("itemoffset", kFunctionItemOffset), fn("keys", kFunctionKeys), fn("keysdown", kFunctionKeysDown),
    fn("length", kFunctionLength), fn("len", kFunctionLength), fn("licensed", kFunctionLicensed),
    fn("islicensed", kFunctionIsLicensed), fn("lineoffset", kFunctionLineOffset), fn("ln", kFunctionLn),
    fn("ln1", kFunctionLn1), fn("localloc", kFunctionLocalLoc), fn("localnames", kFunctionLocalNames),
    fn("log10", kFunctionLog10), fn("log2", kFunctionLog2), fn("longfilepath", kFunctionLongFilePath),
    fn("foreigntext", kFunctionForeignText), fn("mainstacks", kFunctionMainStacks),
    fn("movies", kFunctionMovies), fn("matchchunk", kFunctionMatchChunk), fn("matchtext", kFunctionMatchText),
    fn("matrixmultiply", kFunctionMatrixMultiply), fn("max", kFunctionMax),
    fn("mcisendstring", kFunctionMciSendString), fn("md5digest", kFunctionMd5Digest), fn("me", kFunctionMe),
    fn("median", kFunctionMedian), fn("menuobject", kFunctionMenuObject), fn("menus", kFunctionMenus),
    fn("merge", kFunctionMerge), fn("milliseconds", kFunctionMilliseconds),
    fn("millisecs", kFunctionMilliseconds), fn("millisec", kFunctionMilliseconds), fn("min", kFunctionMin),
    fn("monthnames", kFunctionMonthNames), fn("mouse", kFunctionMouse), fn("mousechar", kFunctionMouseChar),
    fn("mousecharchunk", kFunctionMouseCharChunk), fn("mousechunk", kFunctionMouseChunk),
    fn("mouseclick", kFunctionMouseClick), fn("mousecolor", kFunctionMouseColor),
    fn("mousecontrol", kFunctionMouseControl), fn("mouseh", kFunctionMouseH),
    fn("mouseline", kFunctionMouseLine), fn("mouseloc", kFunctionMouseLoc),
    fn("mouselocation", kFunctionMouseLoc), fn("mousestack", kFunctionMouseStack),
    fn("mousetext", kFunctionMouseText), fn("mousev", kFunctionMouseV),
    fn("monitornames", kFunctionMonitorNames), fn("recordcompressiontypes", kFunctionRecordCompressionTypes),
    fn("numtochar", kFunctionNumToChar), fn("numtobyte", kFunctionNumToByte), fn("offset", kFunctionOffset),
    fn("openfiles", kFunctionOpenFiles), fn("openprocesses", kFunctionOpenProcesses),
    fn("openprocessids", kFunctionOpenProcessIds), fn("opensockets", kFunctionOpenSockets),
    fn("openstacks", kFunctionOpenStacks), fn("optionkey", kFunctionOptionKey),
    fn("altkey", kFunctionOptionKey), fn("owner", kFunctionOwner), fn("peeraddress", kFunctionPeerAddress),
    fn("param", kFunctionParam), fn("paramcount", kFunctionParamCount), fn("params", kFunctionParams),
    fn("pendingmessages", kFunctionPendingMessages), fn("platform", kFunctionPlatform),
    fn("processid", kFunctionProcessId), fn("processor", kFunctionProcessor),
    fn("propertynames", kFunctionPropertyNames), fn("qteffects", kFunctionQtEffects),
    fn("qtversion", kFunctionQtVersion), fn("queryregistry", kFunctionQueryRegistry),
    fn("random", kFunctionRandom), fn("result", kFunctionResult),
    fn("systemappearance", kFunctionSystemAppearance), fn("replacetext", kFunctionReplaceText),
    fn("displaygamma", kFunctionDisplayGamma), fn("round", kFunctionRound),
    fn("screencolors", kFunctionScreenColors), fn("screendepth", kFunctionScreenDepth),
    fn("screenloc", kFunctionScreenLoc), fn("screenname", kFunctionScreenName),
    fn("screenrect", kFunctionScreenRect), fn("screenrects", kFunctionScreenRects),
    fn("screentype", kFunctionScreenType), fn("recordloudness", kFunctionRecordLoudness),
    fn("scriptlimits", kFunctionScriptLimits), fn("seconds", kFunctionSeconds), fn("secs", kFunctionSeconds),
    fn("sec", kFunctionSeconds), fn("selectedbutton", kFunctionSelectedButton),
    fn("selectedchunk", kFunctionSelectedChunk), fn("selectedfield", kFunctionSelectedField),
    fn("selectedimage", kFunctionSelectedImage), fn("selectedline", kFunctionSelectedLine),
    fn("selectedloc", kFunctionSelectedLoc), fn("selectedlocation", kFunctionSelectedLoc),
    fn("selectedtext", kFunctionSelectedText), fn("selectedobjects", kFunctionSelectedObjects),
    fn("selobj", kFunctionSelectedObjects), fn("setregistry", kFunctionSetRegistry),
    fn("setresource", kFunctionSetResource), fn("shell", kFunctionShell), fn("shiftkey", kFunctionShiftKey),
    fn("shortfilepath", kFunctionShortFilePath), fn("sin", kFunctionSin), fn("sound", kFunctionSound),
    fn("specialfolderpath", kFunctionSpecialFolderPath), fn("sqrt", kFunctionSqrt),
    fn("stacks", kFunctionStacks), fn("stackspace", kFunctionStackSpace), fn("stddev", kFunctionStdDev),
    fn("standarddeviation", kFunctionStdDev), fn("statround", kFunctionStatRound), fn("sum", kFunctionSum),
    fn("syserror", kFunctionSysError), fn("systemversion", kFunctionSystemVersion), fn("tan", kFunctionTan),
    fn("target", kFunctionTarget), fn("tempname", kFunctionTempName),
    fn("templatebutton", kFunctionTemplateButton), fn("templatecard", kFunctionTemplateCard),
    fn("templatefield", kFunctionTemplateField), fn("templategroup", kFunctionTemplateGroup),
    fn("templateimage", kFunctionTemplateImage), fn("templategraphic", kFunctionTemplateGraphic),
    fn("templateeps", kFunctionTemplateEps), fn("templatescrollbar", kFunctionTemplateScrollbar),
    fn("templateaudioclip", kFunctionTemplateAudioClip), fn("templatevideoclip", kFunctionTemplateVideoClip),
    fn("templateplayer", kFunctionTemplatePlayer), fn("templatestack", kFunctionTemplateStack),
    fn("templatewidget", kFunctionTemplateWidget), fn("textheightsum", kFunctionTextHeightSum),
    fn("ticks", kFunctionTicks), fn("time", kFunctionTime), fn("tolower", kFunctionToLower),
    fn("toupper", kFunctionToUpper), fn("topstack", kFunctionTopStack), fn("transpose", kFunctionTranspose),
    fn("trunc", kFunctionTrunc), fn("unidecode", kFunctionUniDecode), fn("uniencode", kFunctionUniEncode),
    fn("urldecode", kFunctionUrlDecode), fn("urlencode", kFunctionUrlEncode),
    fn("urlstatus", kFunctionUrlStatus), fn("value", kFunctionValue),
    fn("variablenames", kFunctionVariableNames), fn("version", kFunctionVersion),
    fn("waitdepth", kFunctionWaitDepth), fn("weekdaynames", kFunctionWeekdayNames),
    fn("windows", kFunctionWindows), fn("within", kFunctionWithin), fn("wordoffset", kFunctionWordOffset),
    fn("deleteregistry", kFunctionDeleteRegistry), fn("listregistry", kFunctionListRegistry),
    fn("proxyforurl", kFunctionProxyForUrl), fn("arraydecode", kFunctionArrayDecode),
    fn("arrayencode", kFunctionArrayEncode),
    // Properties and the adjectives that modify them.
    prop("short", kPropertyShort), prop("abbreviated", kPropertyAbbreviated),
    prop("abbrev", kPropertyAbbreviated), prop("abbr", kPropertyAbbreviated), prop("long", kPropertyLong),
    prop("internet", kPropertyInternet), prop("effective", kPropertyEffective),
    prop("english", kPropertyEnglish), prop("system", kPropertySystem), prop("working", kPropertyWorking),
    prop("casesensitive", kPropertyCaseSensitive), prop("centurycutoff", kPropertyCenturyCutoff),
    prop("hexnumbers", kPropertyHexNumbers), prop("itemdelimiter", kPropertyItemDelimiter),
    prop("itemdel", kPropertyItemDelimiter), prop("columndelimiter", kPropertyColumnDelimiter),
    prop("columndel", kPropertyColumnDelimiter), prop("linedelimiter", kPropertyLineDelimiter),
    prop("linedel", kPropertyLineDelimiter), prop("rowdelimiter", kPropertyRowDelimiter),
    prop("rowdel", kPropertyRowDelimiter), prop("numberformat", kPropertyNumberFormat),
    prop("wholematches", kPropertyWholeMatches), prop("usesystemdate", kPropertyUseSystemDate),
    prop("useunicode", kPropertyUseUnicode), prop("cursor", kPropertyCursor),
    prop("defaultcursor", kPropertyDefaultCursor), prop("dragspeed", kPropertyDragSpeed),
    prop("editbackground", kPropertyEditBackground), prop("defaultstack", kPropertyDefaultStack),
    prop("lockcolormap", kPropertyLockColorMap), prop("lockcursor", kPropertyLockCursor),
    prop("lockerrors", kPropertyLockErrors), prop("lockmenus", kPropertyLockMenus),
    prop("lockmessages", kPropertyLockMessages), prop("lockmoves", kPropertyLockMoves),
    prop("lockrecent", kPropertyLockRecent), prop("lockscreen", kPropertyLockScreen),
    prop("playloudness", kPropertyPlayLoudness), prop("defaultfolder", kPropertyDefaultFolder),
    prop("directory", kPropertyDefaultFolder), prop("folder", kPropertyDefaultFolder), prop("twelvetime", kPropertyTwelveTime),
    prop("idlerate", kPropertyIdleRate), prop("idleticks", kPropertyIdleTicks),
    prop("blinkrate", kPropertyBlinkRate), prop("recursionlimit", kPropertyRecursionLimit),
    prop("typerate", kPropertyTypeRate), prop("repeatrate", kPropertyRepeatRate),
    prop("dontuseqt", kPropertyDontUseQt), prop("dragdelta", kPropertyDragDelta),
    prop("navigationarrows", kPropertyNavigationArrows), prop("textarrows", kPropertyTextArrows),
    prop("tracestack", kPropertyTraceStack), prop("tracedelay", kPropertyTraceDelay),
    prop("traceaction", kPropertyTraceAction),
    prop("printcardborders", kPropertyPrintCardBorders), prop("printgutters", kPropertyPrintGutters),
    prop("printmargins", kPropertyPrintMargins), prop("printrotated", kPropertyPrintRotated),
    prop("printrowsfirst", kPropertyPrintRowsFirst), prop("printscale", kPropertyPrintScale),
    prop("printername", kPropertyPrinterName), prop("printersettings", kPropertyPrinterSettings),
    prop("printeroutput", kPropertyPrinterOutput), prop("printerfeatures", kPropertyPrinterFeatures),
    prop("printrectangle", kPropertyPrintRectangle), prop("printpapersize", kPropertyPrintPaperSize),
    prop("printerorientation", kPropertyPrinterOrientation),
    prop("printpaperrectangle", kPropertyPrintPaperRectangle), prop("printtitle", kPropertyPrintTitle),
    prop("printcopies", kPropertyPrintCopies), prop("printranges", kPropertyPrintRanges),
    prop("dialogdata", kPropertyDialogData), prop("acceptdrop", kPropertyAcceptDrop),
    prop("allowabledragactions", kPropertyAllowableDragActions),
    prop("clipboarddata", kPropertyClipboardData), prop("dragaction", kPropertyDragAction),
    prop("dragimage", kPropertyDragImage), prop("dragimageoffset", kPropertyDragImageOffset),
    prop("dragdata", kPropertyDragData), prop("lookandfeel", kPropertyLookAndFeel),
    prop("screenmouseloc", kPropertyScreenMouseLoc), prop("backdrop", kPropertyBackdrop),
    prop("explicitvariables", kPropertyExplicitVariables),
    prop("preservevariables", kPropertyPreserveVariables),
    prop("systemfileselector", kPropertySystemFileSelector),
    prop("systemcolorselector", kPropertySystemColorSelector),
    prop("systemprintselector", kPropertySystemPrintSelector),
    prop("stackfileversion", kPropertyStackFileVersion), prop("securemode", kPropertySecureMode),
    prop("tool", kPropertyTool), prop("linesize", kPropertyLineSize), prop("penwidth", kPropertyPenWidth),
    prop("httpproxy", kPropertyHttpProxy), prop("showinvisibles", kPropertyShowInvisibles),
    prop("sockettimeoutinterval", kPropertySocketTimeoutInterval), prop("randomseed", kPropertyRandomSeed),
    prop("defaultmenubar", kPropertyDefaultMenuBar), prop("jpegquality", kPropertyJpegQuality),
    prop("paintcompression", kPropertyPaintCompression),
    prop("relayergroupedcontrols", kPropertyRelayerGroupedControls),
    prop("selectgroupedcontrols", kPropertySelectGroupedControls),
    prop("selectionhandlecolor", kPropertySelectionHandleColor),
    prop("selectionmode", kPropertySelectionMode), prop("linkcolor", kPropertyLinkColor),
    prop("linkhilitecolor", kPropertyLinkHiliteColor), prop("linkvisitedcolor", kPropertyLinkVisitedColor),
    prop("underlinelinks", kPropertyUnderlineLinks), prop("recording", kPropertyRecording),
    prop("recordrate", kPropertyRecordRate), prop("recordchannels", kPropertyRecordChannels),
    prop("recordsamplesize", kPropertyRecordSampleSize),
    prop("recordcompression", kPropertyRecordCompression), prop("recordformat", kPropertyRecordFormat),
    prop("recordinput", kPropertyRecordInput), prop("breakpoints", kPropertyBreakpoints),
    prop("debugcontext", kPropertyDebugContext), prop("executioncontexts", kPropertyExecutionContexts),
    prop("watchedvariables", kPropertyWatchedVariables), prop("tlscertificates", kPropertyTlsCertificates),
    prop("qtidlerate", kPropertyQtIdleRate),
    // Engine-wide settings that have no classic word.
    prop("globalnumber23", kPropertyGlobalNumber23), prop("filereferences", kPropertyFileReferences),
    prop("platformnumber35", kPropertyPlatformNumber35), prop("platformnumber36", kPropertyPlatformNumber36),
    prop("platformnumber37", kPropertyPlatformNumber37), prop("platformtext38", kPropertyPlatformText38),
    prop("audiosetting40", kPropertyAudioSetting40), prop("windowopenflag", kPropertyWindowOpenFlag),
    prop("selectioninterval", kPropertySelectionInterval), prop("globalnumber49", kPropertyGlobalNumber49),
    prop("globalnumber52", kPropertyGlobalNumber52), prop("globalflag53", kPropertyGlobalFlag53),
    prop("globalflag55", kPropertyGlobalFlag55), prop("globalnumber56", kPropertyGlobalNumber56),
    prop("globalflag58", kPropertyGlobalFlag58), prop("globalflag59", kPropertyGlobalFlag59),
    prop("globalflag60", kPropertyGlobalFlag60), prop("globalnumber63", kPropertyGlobalNumber63),
    prop("platformtext64", kPropertyPlatformText64), prop("globalflag65", kPropertyGlobalFlag65),
    prop("globalflag66", kPropertyGlobalFlag66), prop("globalflag67", kPropertyGlobalFlag67),
    prop("menuflag68", kPropertyMenuFlag68), prop("globalflag69", kPropertyGlobalFlag69),
    prop("globalflag70", kPropertyGlobalFlag70), prop("globalflag71", kPropertyGlobalFlag71),
    prop("scrollbarlook", kPropertyScrollbarLook), prop("globalflag73", kPropertyGlobalFlag73),
    prop("globalflag74", kPropertyGlobalFlag74), prop("globaltext75", kPropertyGlobalText75),
    prop("traceflag76", kPropertyTraceFlag76), prop("tracenumber77", kPropertyTraceNumber77),
    prop("traceflag78", kPropertyTraceFlag78), prop("globaltext81", kPropertyGlobalText81),
    prop("platformtext82", kPropertyPlatformText82), prop("printtext1", kPropertyPrintText1),
    prop("printtext2", kPropertyPrintText2), prop("printpaperscale", kPropertyPrintPaperScale),
    prop("printflag101", kPropertyPrintFlag101), prop("printflag103", kPropertyPrintFlag103),
    prop("printmode", kPropertyPrintMode), prop("printnumber106", kPropertyPrintNumber106),
    prop("reserved107", kPropertyReserved107), prop("reserved108", kPropertyReserved108),
    prop("reserved109", kPropertyReserved109), prop("reserved110", kPropertyReserved110),
    prop("reserved111", kPropertyReserved111), prop("globalnumber116", kPropertyGlobalNumber116),
    prop("importsetting", kPropertyImportSetting), prop("globaltext122", kPropertyGlobalText122),
    prop("globalnumber123", kPropertyGlobalNumber123), prop("screengamma", kPropertyScreenGamma),
    prop("systemnumber127", kPropertySystemNumber127), prop("screendepthname", kPropertyScreenDepthName),
    prop("imagecacheflag", kPropertyImageCacheFlag), prop("constantfalse131", kPropertyConstantFalse131),
    prop("globalflag132", kPropertyGlobalFlag132), prop("stackfiletype", kPropertyStackFileType),
    prop("filetype", kPropertyFileType), prop("globaltext142", kPropertyGlobalText142),
    prop("auxwindowoption", kPropertyAuxWindowOption), prop("constanttrue145", kPropertyConstantTrue145),
    prop("colorscreen", kPropertyColorScreen), prop("constanttrue149", kPropertyConstantTrue149),
    prop("constanttrue150", kPropertyConstantTrue150), prop("globalflag151", kPropertyGlobalFlag151),
    prop("globaltext153", kPropertyGlobalText153), prop("globaltext154", kPropertyGlobalText154),
    prop("globalcolor159", kPropertyGlobalColor159), prop("reserved161", kPropertyReserved161),
    prop("keyflag163", kPropertyKeyFlag163), prop("globalnumber164", kPropertyGlobalNumber164),
    prop("globalrect169", kPropertyGlobalRect169), prop("traceflag184", kPropertyTraceFlag184),
    prop("traceflag186", kPropertyTraceFlag186), prop("platformtext188", kPropertyPlatformText188),
    prop("globalflag190", kPropertyGlobalFlag190), prop("globalflag191", kPropertyGlobalFlag191),
    prop("systemtext", kPropertySystemText), prop("backscriptlist", kPropertyBackScriptList),
    prop("compatibilityflaga", kPropertyCompatibilityFlagA),
    prop("compatibilityflagb", kPropertyCompatibilityFlagB),
    prop("globalnumber283", kPropertyGlobalNumber283), prop("constanttrue289", kPropertyConstantTrue289),
    prop("globalnumber340", kPropertyGlobalNumber340), prop("constantfalse534", kPropertyConstantFalse534),
    prop("globalnumber542", kPropertyGlobalNumber542), prop("auxiliaryvalue", kPropertyAuxiliaryValue),
    prop("name", kPropertyName), prop("id", kPropertyId), prop("altid", kPropertyAltId),
    prop("number", kPropertyNumber), prop("showborder", kPropertyShowBorder), prop("bottom", kPropertyBottom),
    prop("bottomleft", kPropertyBottomLeft), prop("bottomright", kPropertyBottomRight),
    prop("foregroundpixel", kPropertyForegroundPixel), prop("forepixel", kPropertyForegroundPixel),
    prop("backgroundpixel", kPropertyBackgroundPixel), prop("backpixel", kPropertyBackgroundPixel),
    prop("hilitepixel", kPropertyHilitePixel), prop("borderpixel", kPropertyBorderPixel),
    prop("toppixel", kPropertyTopPixel), prop("bottompixel", kPropertyBottomPixel),
    prop("shadowpixel", kPropertyShadowPixel), prop("focuspixel", kPropertyFocusPixel),
    prop("foregroundcolor", kPropertyForegroundColor), prop("forecolor", kPropertyForegroundColor),
    prop("backgroundcolor", kPropertyBackgroundColor), prop("backcolor", kPropertyBackgroundColor),
    prop("hilitecolor", kPropertyHiliteColor), prop("highlightcolor", kPropertyHiliteColor),
    prop("bordercolor", kPropertyBorderColor), prop("topcolor", kPropertyTopColor),
    prop("bottomcolor", kPropertyBottomColor), prop("shadowcolor", kPropertyShadowColor),
    prop("focuscolor", kPropertyFocusColor), prop("colors", kPropertyColors),
    prop("foregroundpattern", kPropertyForegroundPattern), prop("forepattern", kPropertyForegroundPattern),
    prop("backgroundpattern", kPropertyBackgroundPattern), prop("backpattern", kPropertyBackgroundPattern),
    prop("hilitepattern", kPropertyHilitePattern), prop("borderpattern", kPropertyBorderPattern),
    prop("toppattern", kPropertyTopPattern), prop("bottompattern", kPropertyBottomPattern),
    prop("shadowpattern", kPropertyShadowPattern), prop("focuspattern", kPropertyFocusPattern),
    prop("patterns", kPropertyPatterns), prop("height", kPropertyHeight), prop("left", kPropertyLeft),
    prop("location", kPropertyLocation), prop("loc", kPropertyLocation),
    prop("locklocation", kPropertyLockLocation), prop("lockloc", kPropertyLockLocation),
    prop("disabled", kPropertyDisabled), prop("enabled", kPropertyEnabled), prop("opaque", kPropertyOpaque),
    prop("rectangle", kPropertyRectangle), prop("rect", kPropertyRectangle), prop("right", kPropertyRight),
    prop("shadow", kPropertyShadow), prop("shadowoffset", kPropertyShadowOffset),
    prop("threed", kPropertyThreeD), prop("top", kPropertyTop), prop("topleft", kPropertyTopLeft),
    prop("topright", kPropertyTopRight), prop("invisible", kPropertyInvisible), prop("hidden", kPropertyInvisible),
    prop("visible", kPropertyVisible), prop("width", kPropertyWidth),
    prop("borderwidth", kPropertyBorderWidth), prop("selected", kPropertySelected),
    prop("brush", kPropertyBrush), prop("brushcolor", kPropertyBrushColor),
    prop("brushpattern", kPropertyBrushPattern), prop("centered", kPropertyCentered),
    prop("eraser", kPropertyEraser), prop("filled", kPropertyFilled), prop("grid", kPropertyGrid),
    prop("gridsize", kPropertyGridSize), prop("penheight", kPropertyPenHeight),
    prop("multiple", kPropertyMultiple), prop("multispace", kPropertyMultiSpace),
    prop("pencolor", kPropertyPenColor), prop("penpattern", kPropertyPenPattern), prop("ink", kPropertyInk),
    prop("roundradius", kPropertyRoundRadius), prop("slices", kPropertySlices), prop("spray", kPropertySpray),
    prop("roundends", kPropertyRoundEnds), prop("textalign", kPropertyTextAlign),
    prop("textfont", kPropertyTextFont), prop("textheight", kPropertyTextHeight),
    prop("textsize", kPropertyTextSize), prop("textstyle", kPropertyTextStyle),
    prop("textshift", kPropertyTextShift), prop("fullscreen", kPropertyFullScreen),
    prop("filename", kPropertyFileName), prop("cantdelete", kPropertyCantDelete),
    prop("cantselect", kPropertyCantSelect), prop("cantmodify", kPropertyCantModify),
    prop("script", kPropertyScript), prop("minwidth", kPropertyMinWidth),
    prop("minheight", kPropertyMinHeight), prop("maxwidth", kPropertyMaxWidth),
    prop("maxheight", kPropertyMaxHeight), prop("iconic", kPropertyIconic),
    prop("recentcards", kPropertyRecentCards), prop("recentnames", kPropertyRecentNames),
    prop("mainstack", kPropertyMainStack), prop("substacks", kPropertySubStacks),
    prop("backgroundids", kPropertyBackgroundIds), prop("backgroundnames", kPropertyBackgroundNames),
    prop("cardids", kPropertyCardIds), prop("cardnames", kPropertyCardNames),
    prop("externals", kPropertyExternals), prop("externalcommands", kPropertyExternalCommands),
    prop("externalfunctions", kPropertyExternalFunctions), prop("destroystack", kPropertyDestroyStack),
    prop("destroywindow", kPropertyDestroyWindow), prop("password", kPropertyPassword),
    prop("passkey", kPropertyPassKey), prop("mode", kPropertyMode), prop("windowid", kPropertyWindowId),
    prop("decorations", kPropertyDecorations), prop("size", kPropertySize),
    prop("customkeys", kPropertyCustomKeys), prop("customproperties", kPropertyCustomProperties),
    prop("custompropertyset", kPropertyCustomPropertySet),
    prop("custompropertysets", kPropertyCustomPropertySets), prop("properties", kPropertyProperties),
    prop("tooltip", kPropertyToolTip), prop("menubar", kPropertyMenuBar),
    prop("windowshape", kPropertyWindowShape), prop("screen", kPropertyScreen),
    prop("currentcard", kPropertyCurrentCard), prop("tabgroupbehavior", kPropertyTabGroupBehavior),
    prop("radiobehavior", kPropertyRadioBehavior), prop("hilitedbutton", kPropertyHilitedButton),
    prop("hilitedbuttonid", kPropertyHilitedButtonId), prop("hilitedbuttonname", kPropertyHilitedButtonName),
    prop("backgroundbehavior", kPropertyBackgroundBehavior), prop("title", kPropertyTitle),
    prop("defaultbutton", kPropertyDefaultButton), prop("groupids", kPropertyGroupIds),
    prop("groupnames", kPropertyGroupNames), prop("dontrefresh", kPropertyDontRefresh),
    prop("callbacks", kPropertyCallbacks),
    prop("currenttime", kPropertyCurrentTime), prop("duration", kPropertyDuration),
    prop("looping", kPropertyLooping), prop("playrate", kPropertyPlayRate),
    prop("showbadge", kPropertyShowBadge), prop("showcontroller", kPropertyShowController),
    prop("starttime", kPropertyStartTime), prop("endtime", kPropertyEndTime),
    prop("timescale", kPropertyTimeScale), prop("playselection", kPropertyPlaySelection),
    prop("showselection", kPropertyShowSelection), prop("paused", kPropertyPaused),
    prop("trackcount", kPropertyTrackCount), prop("tracks", kPropertyTracks),
    prop("enabledtracks", kPropertyEnabledTracks), prop("mediatypes", kPropertyMediaTypes),
    prop("currentnode", kPropertyCurrentNode), prop("nodes", kPropertyNodes), prop("pan", kPropertyPan),
    prop("tilt", kPropertyTilt), prop("zoom", kPropertyZoom), prop("constraints", kPropertyConstraints),
    prop("hotspots", kPropertyHotSpots), prop("postscript", kPropertyPostScript),
    prop("boundingrect", kPropertyInnerBounds),
    prop("angle", kPropertyAngle), prop("prolog", kPropertyProlog), prop("retainimage", kPropertyRetainImage),
    prop("scale", kPropertyScale), prop("scaleindependently", kPropertyScaleIndependently),
    prop("xscale", kPropertyXScale), prop("yscale", kPropertyYScale), prop("xoffset", kPropertyXOffset),
    prop("yoffset", kPropertyYOffset), prop("xextent", kPropertyXExtent), prop("yextent", kPropertyYExtent),
    prop("currentpage", kPropertyCurrentPage), prop("pagecount", kPropertyPageCount),
    prop("layer", kPropertyLayer), prop("style", kPropertyStyle), prop("traversalon", kPropertyTraversalOn),
    prop("showfocusborder", kPropertyShowFocusBorder), prop("autohilite", kPropertyAutoHilite), prop("clickselects", kPropertyClickSelects),
    // A button's own words of the codes it shares with fields (415 and 416 are its autoArm and
    // autoHilite), and its arm and mark looks.
    prop("autoarm", kPropertyAutoHilite), prop("armborder", kPropertyArmBorder), prop("armfill", kPropertyArmFill),
    prop("marksonlywhenhilited", kPropertyMarksOnlyWhenHilited),
    prop("hiliteborder", kPropertyHiliteBorder), prop("hilitefill", kPropertyHiliteFill),
    prop("armed", kPropertyArmed), prop("hilite", kPropertyHilite), prop("hilited", kPropertyHilite),
    prop("highlight", kPropertyHilite), prop("highlighted", kPropertyHilite), prop("icon", kPropertyIcon),
    prop("armedicon", kPropertyArmedIcon), prop("disabledicon", kPropertyDisabledIcon),
    prop("hiliteicon", kPropertyHiliteIcon), prop("visitedicon", kPropertyVisitedIcon),
    prop("hovericon", kPropertyHoverIcon), prop("sharedhilite", kPropertySharedHilite),
    prop("showicon", kPropertyShowIcon), prop("showname", kPropertyShowName),
    prop("menumousebutton", kPropertyMenuMouseButton), prop("menuhistory", kPropertyMenuHistory),
    prop("menulines", kPropertyMenuLines), prop("menumode", kPropertyMenuMode),
    prop("menuname", kPropertyMenuName), prop("acceleratortext", kPropertyAcceleratorText),
    prop("acceleratorkey", kPropertyAcceleratorKey),
    prop("acceleratormodifiers", kPropertyAcceleratorModifiers), prop("mnemonic", kPropertyMnemonic),
    prop("margins", kPropertyMargins), prop("leftmargin", kPropertyLeftMargin),
    prop("rightmargin", kPropertyRightMargin), prop("topmargin", kPropertyTopMargin),
    prop("bottommargin", kPropertyBottomMargin), prop("default", kPropertyDefault),
    prop("label", kPropertyLabel), prop("labelwidth", kPropertyLabelWidth), prop("family", kPropertyFamily),
    prop("visited", kPropertyVisited), prop("magnify", kPropertyMagnify), prop("hotspot", kPropertyHotSpot), prop("hotspotx", kPropertyHotSpotX),
    prop("hotspoty", kPropertyHotSpotY), prop("keepdecoded", kPropertyKeepDecoded),
    prop("imagepixmapid", kPropertyImagePixmapId), prop("maskpixmapid", kPropertyMaskPixmapId),
    prop("alphadata", kPropertyAlphaData), prop("imagedata", kPropertyImageData),
    prop("maskdata", kPropertyMaskData), prop("dontdither", kPropertyDontDither),
    prop("currentframe", kPropertyCurrentFrame), prop("framecount", kPropertyFrameCount),
    prop("repeatcount", kPropertyRepeatCount), prop("palindromeframes", kPropertyPalindromeFrames),
    prop("constantmask", kPropertyConstantMask), prop("blendlevel", kPropertyBlendLevel),
    prop("resizequality", kPropertyResizeQuality), prop("points", kPropertyPoints),
    prop("relativepoints", kPropertyRelativePoints), prop("startangle", kPropertyStartAngle),
    prop("arcangle", kPropertyArcAngle), prop("polysides", kPropertyPolySides),
    prop("arrowsize", kPropertyArrowSize), prop("markerdrawn", kPropertyMarkerDrawn),
    prop("markerfilled", kPropertyMarkerFilled), prop("markerlinesize", kPropertyMarkerLineSize),
    prop("markerpoints", kPropertyMarkerPoints), prop("dashes", kPropertyDashes),
    prop("startarrow", kPropertyStartArrow), prop("endarrow", kPropertyEndArrow),
    prop("antialiased", kPropertyAntialiased), prop("fillrule", kPropertyFillRule),
    prop("fillgradient", kPropertyFillGradient), prop("strokegradient", kPropertyStrokeGradient),
    prop("editmode", kPropertyEditMode), prop("capstyle", kPropertyCapStyle),
    prop("joinstyle", kPropertyJoinStyle), prop("miterlimit", kPropertyMiterLimit),
    prop("thumbsize", kPropertyThumbSize), prop("thumbposition", kPropertyThumbPosition),
    prop("thumbpos", kPropertyThumbPosition), prop("lineincrement", kPropertyLineIncrement),
    prop("lineinc", kPropertyLineIncrement), prop("pageincrement", kPropertyPageIncrement),
    prop("pageinc", kPropertyPageIncrement), prop("orientation", kPropertyOrientation),
    prop("startvalue", kPropertyStartValue), prop("endvalue", kPropertyEndValue),
    prop("showvalue", kPropertyShowValue), prop("autotab", kPropertyAutoTab),
    prop("dontsearch", kPropertyDontSearch), prop("dontwrap", kPropertyDontWrap),
    prop("fixedlineheight", kPropertyFixedLineHeight), prop("widemargins", kPropertyWideMargins),
    prop("firstindent", kPropertyFirstIndent), prop("locktext", kPropertyLockText), prop("sharedtext", kPropertySharedText),
    prop("showlines", kPropertyShowLines), prop("formattedleft", kPropertyFormattedLeft),
    prop("formattedtop", kPropertyFormattedTop), prop("formattedwidth", kPropertyFormattedWidth),
    prop("formattedheight", kPropertyFormattedHeight), prop("formattedrect", kPropertyFormattedRect),
    prop("hscroll", kPropertyHScroll), prop("vscroll", kPropertyVScroll),
    prop("hscrollbar", kPropertyHScrollbar), prop("vscrollbar", kPropertyVScrollbar),
    prop("scrollbarwidth", kPropertyScrollbarWidth), prop("listbehavior", kPropertyListBehavior),
    prop("text", kPropertyText), prop("htmltext", kPropertyHtmlText), prop("rtftext", kPropertyRtfText), prop("unicodetext", kPropertyUnicodeText),
    prop("formattedtext", kPropertyFormattedText), prop("multiplehilites", kPropertyMultipleHilites),
    prop("noncontiguoushilites", kPropertyNonContiguousHilites), prop("hilitedlines", kPropertyHilitedLines),
    prop("tabstops", kPropertyTabStops), prop("togglehilites", kPropertyToggleHilites),
    prop("threedhilite", kPropertyThreeDHilite), prop("hgrid", kPropertyHGrid), prop("vgrid", kPropertyVGrid),
    prop("pageheights", kPropertyPageHeights), prop("linktext", kPropertyLinkText),
    prop("imagesource", kPropertyImageSource), prop("selectedcolor", kPropertySelectedColor),
};

// --- 9: find modes -----------------------------------------------------------------------------
constexpr E kSearchModeWords[] = {
    w("normal", kFindNormal), w("word", kFindWord), w("words", kFindWord), w("whole", kFindWhole),
    w("chars", kFindChars), w("characters", kFindChars), w("string", kFindString),
};

// --- 10: flip directions -----------------------------------------------------------------------
constexpr E kFlipDirectionWords[] = {w("horizontal", kFlipHorizontal), w("vertical", kFlipVertical)};

// --- 11: words only the go command reads (recent-card steps and fixed stacks) ------------------
constexpr E kGoWords[] = {
    object("back", kGoBack), object("forth", kGoForth), object("forward", kGoForth), object("home", kGoHome),
    object("help", kGoHelp), object("oldest", kGoOldest), object("newest", kGoNewest),
};

// --- 12: handler keywords and script-level declarations ----------------------------------------
constexpr E kScriptLevelWords[] = {
    word("on", kWordHandler, kHandlerWordOn), word("function", kWordHandler, kHandlerWordFunction),
    word("getprop", kWordHandler, kHandlerWordGetProp), word("setprop", kWordHandler, kHandlerWordSetProp),
    word("private", kWordHandler, kHandlerWordPrivate),
    word("constant", kWordDeclaration, kStatementConstant),
    word("global", kWordDeclaration, kStatementGlobal), word("local", kWordDeclaration, kStatementLocal),
};

// --- 13: the two inserted-script lists ---------------------------------------------------------
constexpr E kScriptListWords[] = {w("front", kScriptListFront), w("back", kScriptListBack)};

// --- 14: what lock and unlock switch -----------------------------------------------------------
constexpr E kLockSettingWords[] = {
    w("colormap", kLockColorMap), w("cursor", kLockCursor), w("error", kLockError), w("errors", kLockError),
    w("dialog", kLockError), w("dialogs", kLockError), w("menus", kLockMenus), w("messages", kLockMessages),
    w("moves", kLockMoves), w("recent", kLockRecent), w("screen", kLockScreen),
};

// --- 15: mark forms ----------------------------------------------------------------------------
constexpr E kMarkWords[] = {
    w("all", kMarkAll), w("by", kMarkBy), w("cards", kMarkCards), w("finding", kMarkFinding),
    w("where", kMarkWhere),
};

// --- 16: open modes ----------------------------------------------------------------------------
constexpr E kOpenModeWords[] = {
    w("append", kOpenModeAppend), w("neither", kOpenModeNeither), w("detached", kOpenModeDetached),
    w("read", kOpenModeRead),     w("write", kOpenModeWrite),     w("update", kOpenModeUpdate),
    w("text", kOpenModeText),     w("binary", kOpenModeBinary),
};

// --- 17: wait and move options -----------------------------------------------------------------
constexpr E kWaitOptionWords[] = {w("messages", kWaitMessages), w("waiting", kWaitWaiting)};

// --- 18: stream kinds --------------------------------------------------------------------------
constexpr E kStreamKindWords[] = {
    w("driver", kStreamDriver), w("file", kStreamFile), w("printing", kStreamPrinting),
    w("process", kStreamProcess), w("socket", kStreamSocket), w("stderr", kStreamStderr),
    w("stdin", kStreamStdin), w("stdout", kStreamStdout),
};

// --- 19: play options --------------------------------------------------------------------------
constexpr E kPlayOptionWords[] = {
    w("audioclip", kPlayAudioClip), w("back", kPlayBack), w("forward", kPlayForward),
    w("looping", kPlayLooping), w("options", kPlayOptions), w("pause", kPlayPause), w("player", kPlayPlayer),
    w("resume", kPlayResume), w("step", kPlayStep), w("stop", kPlayStop), w("tempo", kPlayTempo),
    w("videoclip", kPlayVideoClip),
};

// --- 20: what record records -------------------------------------------------------------------
constexpr E kRecordWords[] = {w("sound", kRecordSound)};

// --- 21: prepositions of repeat, wait and many commands ----------------------------------------
constexpr E kPrepositionWords[] = {
    w("each", kPrepositionEach), w("for", kPrepositionFor), w("forever", kPrepositionForever),
    w("step", kPrepositionStep), w("until", kPrepositionUntil), w("while", kPrepositionWhile),
    w("with", kPrepositionWith),
};

// --- 22: what reset resets ---------------------------------------------------------------------
constexpr E kResetKindWords[] = {
    w("cursors", kResetCursors), w("paint", kResetPaint), w("printing", kResetPrinting),
    w("templateaudioclip", kResetTemplateAudioClip), w("templatebutton", kResetTemplateButton),
    w("templatecard", kResetTemplateCard), w("templateeps", kResetTemplateEps),
    w("templatefield", kResetTemplateField), w("templategraphic", kResetTemplateGraphic),
    w("templategroup", kResetTemplateGroup), w("templateimage", kResetTemplateImage),
    w("templateplayer", kResetTemplatePlayer), w("templatescrollbar", kResetTemplateScrollbar),
    w("templatestack", kResetTemplateStack), w("templatevideoclip", kResetTemplateVideoClip),
    w("templatewidget", kResetTemplateWidget),
};

// --- 23: targets of show, hide and print, layers, the message box ------------------------------
constexpr E kShowWords[] = {
    w("all", kShowAll), w("background", kShowBackground), w("bkgnd", kShowBackground),
    w("bg", kShowBackground), w("break", kShowBreak), w("card", kShowCard), w("cd", kShowCard),
    w("groups", kShowGroups), w("marked", kShowMarked), w("menubar", kShowMenuBar),
    w("message", kShowMessage), w("msg", kShowMessage), w("box", kShowMessage), w("picture", kShowPicture),
    w("pict", kShowPicture), w("taskbar", kShowTaskbar), w("stack", kShowStack),
};

// --- 24: sort and select words -----------------------------------------------------------------
constexpr E kSortWords[] = {
    w("of", kSortOf), w("by", kSortBy), w("lines", kSortLines), w("items", kSortItems),
    w("marked", kSortMarked), w("cards", kSortCards), w("text", kSortText), w("numeric", kSortNumeric),
    w("international", kSortInternational), w("datetime", kSortDateTime), w("ascending", kSortAscending),
    w("descending", kSortDescending), w("the", kSortThe),
};

// --- 25: socket security -----------------------------------------------------------------------
constexpr E kSecurityWords[] = {word("verification", kWordStatement, kSecurityVerification)};

// --- 26: what start and stop act on ------------------------------------------------------------
constexpr E kActivityWords[] = {
    w("editing", kActivityEditing), w("moving", kActivityMoving), w("player", kActivityPlayer),
    w("playing", kActivityPlaying), w("recording", kActivityRecording), w("using", kActivityUsing),
};

// --- 27: clause words --------------------------------------------------------------------------
constexpr E kClauseWords[] = {
    w("nothing", kClauseNothing), word("without", kWordPosition, kConnectWithout), object("message", 0),
    object("keyword", 0), object("program", 0), object("application", 0),
};

// --- 28: file-system forms ---------------------------------------------------------------------
constexpr E kPathWords[] = {
    w("folder", kPathFolder), w("directory", kPathFolder), w("file", kPathFile), w("process", kPathProcess),
    w("url", kPathUrl), w("library", kPathLibrary),
};

// --- 29: tools ---------------------------------------------------------------------------------
constexpr E kToolWords[] = {
    w("browse", kToolBrowse), w("brush", kToolBrush), w("bucket", kToolBucket), w("button", kToolButton),
    w("curve", kToolCurve), w("dropper", kToolDropper), w("eyedropper", kToolDropper),
    w("eraser", kToolEraser), w("field", kToolField), w("graphic", kToolGraphic), w("help", kToolHelp),
    w("image", kToolImage), w("line", kToolLine), w("oval", kToolOval), w("pencil", kToolPencil),
    w("pointer", kToolPointer), word("polygon", kWordToolSecondWord, kToolPolygon),
    word("rectangle", kWordToolSecondWord, kToolRectangle), word("rect", kWordToolSecondWord, kToolRectangle),
    w("regular", kToolRegular), w("round", kToolRound), w("scrollbar", kToolScrollbar),
    w("player", kToolPlayer), w("select", kToolSelect), w("spray", kToolSpray),
    word("can", kWordToolSecondWord, kToolSpray), word("tool", kWordToolNoun, 0),
};

// --- 30: units and chunks of read, write and repeat for each -----------------------------------
constexpr E kChunkUnitWords[] = {
    w("character", kUnitCharacter), w("characters", kUnitCharacter), w("char", kUnitCharacter),
    w("chars", kUnitCharacter), w("int1", kUnitInt1), w("int2", kUnitInt2), w("int4", kUnitInt4),
    w("int8", kUnitInt8), w("item", kUnitItem), w("items", kUnitItem), w("line", kUnitLine),
    w("lines", kUnitLine), w("real4", kUnitReal4), w("real8", kUnitReal8), w("token", kUnitToken),
    w("tokens", kUnitToken), w("word", kUnitWord), w("words", kUnitWord), w("uint1", kUnitUint1),
    w("uint2", kUnitUint2), w("uint4", kUnitUint4), w("uint8", kUnitUint8), w("element", kUnitElement),
    w("elements", kUnitElement), w("key", kUnitKey), w("keys", kUnitKey),
};

// --- 31: the words of "is a ..." and "is among ..." --------------------------------------------
constexpr E kTypeWords[] = {
    w("a", kTypeWordArticle), w("an", kTypeWordArticle), w("among", kTypeWordAmong),
    w("color", kTypeWordColor), w("colour", kTypeWordColor), w("date", kTypeWordDate),
    w("time", kTypeWordDate), w("integer", kTypeWordInteger), w("boolean", kTypeWordBoolean),
    w("logical", kTypeWordBoolean), w("number", kTypeWordNumber), w("point", kTypeWordPoint),
    w("rect", kTypeWordRect), w("rectangle", kTypeWordRect), w("array", kTypeWordArray),
};

// --- 32: the this-word of close ----------------------------------------------------------------
constexpr E kThisWords[] = {w("this", 0)};

// --- 33: visual effects ------------------------------------------------------------------------
constexpr E kVisualEffectWords[] = {
    w("effect", kEffectNoise), w("door", kEffectNoise),
    word("plain", kWordEffectName, kEffectPlain), word("dissolve", kWordEffectName, kEffectDissolve),
    word("wipe", kWordEffectName, kEffectWipe), word("scroll", kWordEffectName, kEffectScroll),
    word("push", kWordEffectName, kEffectPush), word("iris", kWordEffectName, kEffectIris),
    word("barn", kWordEffectName, kEffectBarnDoor), word("zoom", kWordEffectName, kEffectZoom),
    word("left", kWordEffectDirection, kEffectLeft), word("right", kWordEffectDirection, kEffectRight),
    word("up", kWordEffectDirection, kEffectUp), word("down", kWordEffectDirection, kEffectDown),
    word("open", kWordEffectDirection, kEffectOpen), word("close", kWordEffectDirection, kEffectClose),
    word("very", kWordEffectSpeed, kEffectVery), word("slow", kWordEffectSpeed, kEffectSlow),
    word("slowly", kWordEffectSpeed, kEffectSlow), word("normal", kWordEffectSpeed, kEffectNormal),
    word("fast", kWordEffectSpeed, kEffectFast), word("to", kWordEffectTo, kEffectNoise),
    word("card", kWordEffectEnding, kEffectCard), word("cd", kWordEffectEnding, kEffectCard),
    word("black", kWordEffectEnding, kEffectBlack), word("white", kWordEffectEnding, kEffectWhite),
    word("grey", kWordEffectEnding, kEffectGrey), word("gray", kWordEffectEnding, kEffectGrey),
};

// clang-format on

// --- The sorted tables by category -------------------------------------------------------------

constexpr auto kSocketOption = sortedTable(kSocketOptionWords);
// Sorts to class, data, event, id, returnid, sender. The words have kind 0, so the code alone
// carries the meaning, and it can be read properly just when the category is known. "id" shows
// why: here it has the code kRequestId, while the expression table holds "id" as a property with
// kPropertyId. A search in the wrong category would still succeed for that word and hand back a
// number from another enumeration.
constexpr auto kEvent = sortedTable(kEventWords);
// Several spellings lead to one code: color and colour, info and information, folder and
// directory, folders and directories. Singular and plural are kept apart here, unlike in the chunk
// units: "file" gives kDialogFile and "files" gives kDialogFiles. Because a shorter name sorts
// before a longer one that starts with it, "file" stands directly before "files" and "info"
// directly before "information". A search has to compare whole names, since a match on the first
// letters would confuse these pairs.
constexpr auto kDialogKind = sortedTable(kDialogKindWords);
// Two sorts of entry share this table. Statements carry kWordStatement and a statement code, while
// case, catch, default, then, else, end and finally carry kinds of their own and code 0. The kind
// has to be tested before the code goes to makeStatement, because 0 lies outside 1-128 and would
// give a plain Statement without a complaint. Alternative spellings share a code: hilite, hilight
// and highlight give kStatementHilite, and their three "un" forms give kStatementUnhilite.
constexpr auto kStatement = sortedTable(kStatementWords);
// The thirteen words sort to abbr, abbrev, abbreviated, date, dateitems, english, internet, long,
// seconds, secs, short, system, time. The three abbreviated spellings share one code, and so do
// seconds and secs. Many of these words are also in the expression table with other kinds: "short"
// is a property there, and "date" and "seconds" are functions. A new spelling that should work in
// both places therefore needs an entry in each list.
constexpr auto kDateForm = sortedTable(kDateFormWords);
// "bit" and "bits" share kCipherBit, so singular and plural read alike; each other word has a code
// of its own. The table sorts to bit, bits, certificate, iv, key, password, private, public, salt,
// using. The words "private", "password" and "using" occur in other categories too, with codes
// that belong there: "private" marks a handler at script level, and "using" names an activity of
// start and stop.
constexpr auto kCipher = sortedTable(kCipherWords);
// Sorts to repeat, switch, to, top. "to" is the beginning of "top", so it comes first, and a
// search must also compare the lengths to keep the two apart. "repeat" and "switch" are in the
// statement table as well, where they carry statement codes; the entries here carry kLoopRepeat
// and kLoopSwitch. A caller that has just read exit or next must therefore search this category
// and not reuse an entry found among the statements.
constexpr auto kLoop = sortedTable(kLoopWords);
// Twelve words with eleven codes, since jpeg and jpg both give kImportJpeg. In byte order "jpeg"
// comes before "jpg" because 'e' is smaller than 'g', so the two spellings remain neighbours.
// "audioclip", "videoclip", "eps" and "stack" are object words in the expression table; here they
// name a kind of import or export with a code from this list. The difference matters to a caller
// that holds an entry without knowing its category.
constexpr auto kImportKind = sortedTable(kImportKindWords);
// By far the largest table, and the one where the kind matters most, as operators, connecting
// words, objects, functions and properties lie side by side. Punctuation has smaller byte values
// than the lower-case letters, so "!=" comes first and "&" stands directly before "&&". "+" and
// "-" have the kind kWordPrefixOrBinary, which leaves it to the parser's position to decide
// between sign and operator. The sort runs inside the compiler, so a much longer list can meet the
// compiler's limit on constant evaluation.
constexpr auto kExpression = sortedTable(kExpressionWords);
// Sorts to characters, chars, normal, string, whole, word, words. "word" and "words" share
// kFindWord, and "chars" and "characters" share kFindChars, which leaves five different codes for
// seven spellings. Note that "characters" precedes "chars": both begin with "char", and the next
// byte 'a' is smaller than 's'. "word" and "characters" are chunk words in the expression table,
// so the find command has to look here first if it wants the search mode.
constexpr auto kSearchMode = sortedTable(kSearchModeWords);
// The two words are already in order in the source. They still go through sortedTable because
// table() takes a std::array, and because a direction added later at the end would then be placed
// properly. Horizontal and vertical have no short forms here, so a script must spell them out.
constexpr auto kFlipDirection = sortedTable(kFlipDirectionWords);
// The entries carry the object kind, but their codes come from the go list, not from the objects
// of the expression table. The kind alone therefore does not show which enumeration the code
// belongs to; the category does. "forth" and "forward" share kGoForth. The table sorts to back,
// forth, forward, help, home, newest, oldest. "help" and "home" are also named constants, which
// are kept in a separate table with its own lookup functions.
constexpr auto kGo = sortedTable(kGoWords);
// The kind splits the table in two: on, function, getprop, setprop and private are handler words,
// while constant, global and local are declarations. The declarations carry the same statement
// codes as in the statement table, so one code describes them at script level and inside a
// handler. The word "on" is a connecting word in the expression table, which is why script-level
// text must be looked up in this category. The order is constant, function, getprop, global,
// local, on, private, setprop.
constexpr auto kScriptLevel = sortedTable(kScriptLevelWords);
// Written as front, back in the source and sorted to back, front. It shows that the position of a
// word in its list means nothing: the meaning travels in the code, so callers must not use the
// index of an entry as its value. "back" also appears in the go and play lists, with a code from
// each of those enumerations.
constexpr auto kScriptList = sortedTable(kScriptListWords);
// Eleven words lead to eight codes, because error, errors, dialog and dialogs all give kLockError.
// Locking error messages and locking dialogs are thus one setting under four spellings, and
// unlocking by one name undoes a lock made by another as far as the code is concerned. The other
// words have a code each. "menus", "messages" and "moves" have no singular entry, so a search for
// "menu" or "message" in this category finds nothing.
constexpr auto kLockSetting = sortedTable(kLockSettingWords);
// The list is already in byte order: all, by, cards, finding, where. Sorting it again costs
// nothing at run time and spares the next editor from having to insert a word at the right place.
// "by" is a connecting word of the expression table and a sort word too; each category gives it a
// code for its own grammar, so the entries are not interchangeable.
constexpr auto kMark = sortedTable(kMarkWords);
// Sorts to append, binary, detached, neither, read, text, update, write, with one code for each
// word. The direction words and the words "text" and "binary" have the same kind 0, so the table
// does not mark which of them may be combined; that rule has to be kept by the code that reads
// them. "read" and "write" are statements in category 3, where their codes mean something else.
constexpr auto kOpenMode = sortedTable(kOpenModeWords);
// Both words are in order already, messages before waiting. "messages" is in the lock list as
// well, with kLockMessages as its code, so a caller must keep to category 17 when it reads the
// options of wait and move. The kind is 0 for both, and the code is what distinguishes them.
constexpr auto kWaitOption = sortedTable(kWaitOptionWords);
// The source list happens to be in byte order: driver, file, printing, process, socket, stderr,
// stdin, stdout. The three standard streams share their first three letters and are separated by
// 'e', 'i' and 'o'. "file" and "process" are also in the file-system forms, where they carry
// kPathFile and kPathProcess. The two enumerations are separate, so a code found there must not be
// passed on as a stream kind.
constexpr auto kStreamKind = sortedTable(kStreamKindWords);
// Twelve words, one code each, already in order from audioclip to videoclip. Words for what to
// play (audioclip, videoclip, player) and words for how to play (looping, tempo, options) share
// kind 0, so a reader has to switch on the code to tell them apart. "back" and "forward" are
// separate from the go words of the same spelling: there "forward" is an alias of "forth", while
// "forth" is not accepted here.
constexpr auto kPlayOption = sortedTable(kPlayOptionWords);
// A table of one word. It goes through the same path as the longer ones so that category 20
// answers keywordTable and keywordCount like its neighbours, without a special case. The
// expression table has "sound" as a function; here it carries kRecordSound. A second recordable
// thing would need just a new entry in the list above.
constexpr auto kRecord = sortedTable(kRecordWords);
// Sorts to each, for, forever, step, until, while, with. "for" is the beginning of "forever" and
// stands directly before it, so a search that compares just the length of the shorter name could
// stop at the wrong entry. "step" is a play option too, with a different enumeration behind its
// code. The words have kind 0, and which of them a command accepts is not recorded in the table.
constexpr auto kPreposition = sortedTable(kPrepositionWords);
// Thirteen of these words begin with "template" and are told apart from the ninth byte on, so
// "templategraphic" precedes "templategroup" by its 'a'. The same thirteen names are functions in
// the expression table with kFunctionTemplate codes. A new template that scripts should be able
// both to refer to and to reset therefore needs an entry in both lists. The remaining words are
// cursors, paint and printing.
constexpr auto kResetKind = sortedTable(kResetKindWords);
// Seventeen spellings with many aliases: background, bkgnd and bg share a code, as do card and cd,
// picture and pict, and the group message, msg and box. Since "box" has the same code as
// "message", the two words of "message box" do not contradict each other. The short forms do not
// stand beside the long ones after the sort: background, bg, bkgnd, box, break is the order near
// the start, so aliases cannot be found by looking at neighbours.
constexpr auto kShow = sortedTable(kShowWords);
// Filler words are part of this list: "of", "by" and "the" have codes such as kSortThe, but kind 0
// rather than the kinds they have in the expression table. A reader of the sort clause can thus
// recognise them by code without calling on the expression words. The thirteen words begin with
// ascending and end with text, the. Directions, value types and things to sort have the same kind,
// so the code has to separate them.
constexpr auto kSort = sortedTable(kSortWords);
// The single word has the statement kind although it is an option and its code belongs to the
// security list. A reader that tests the kind here must expect kWordStatement, not 0 as in most of
// the small command lists. Its code must not be handed to makeStatement, which takes numbers from
// the statement enumeration.
constexpr auto kSecurity = sortedTable(kSecurityWords);
// Sorts to editing, moving, player, playing, recording, using. "player" and "playing" are
// neighbours with different codes, separated at the fifth letter, so a search may not settle for
// their common beginning "play". "player" is an object word in the expression table, and "using"
// is a clause word of the encryption commands. The meanings meet in one script, and the category
// chosen by the reader keeps them apart.
constexpr auto kActivity = sortedTable(kActivityWords);
// The kinds vary inside this small table. "nothing" has kind 0, "without" is a position word with
// a code from the connecting words, and message, keyword, program and application are objects with
// code 0. These last four have the same kind and the same code, so a reader that must distinguish
// them has to look at the entry's name. The order after sorting is application, keyword, message,
// nothing, program, without.
constexpr auto kClause = sortedTable(kClauseWords);
// Six words and five codes, because folder and directory both give kPathFolder. The table sorts to
// directory, file, folder, library, process, url, so the two aliases are not neighbours. "folder"
// and "directory" are also dialog words, and in the expression table they are properties with the
// code kPropertyDefaultFolder. The form meant depends on the command, and the command decides it
// by searching category 28.
constexpr auto kPath = sortedTable(kPathWords);
// Some tool names have two words, and the kind shows the role. polygon, rectangle, rect and can
// have the kind kWordToolSecondWord, and "tool" itself is kWordToolNoun with code 0. "spray" and
// "can" both carry kToolSpray, so the second word of "spray can" agrees with the first. In "round
// rectangle" the codes differ, kToolRound and then kToolRectangle, and a reader has to let one of
// them win. "dropper" and "eyedropper" are plain aliases.
constexpr auto kTool = sortedTable(kToolWords);
// Singular and plural share a code, and the character unit has four spellings: char, character,
// characters, chars, in that sorted order. The number types have one spelling each, and since
// digits sort by their byte values the order is int1, int2, int4, int8. "item" follows them
// because 't' is greater than 'n'. As the code does not keep the plural, a reader that cares
// whether "line" or "lines" was written must look at the name.
constexpr auto kChunkUnit = sortedTable(kChunkUnitWords);
// The aliases are wider here than elsewhere: "time" shares kTypeWordDate with "date", "logical"
// shares kTypeWordBoolean with "boolean", and "a" and "an" share the article code. Color and
// colour are one, as are rect and rectangle. A test for a time therefore cannot be told from a
// test for a date by the code. The table begins a, among, an, array, so the two articles are
// separated by "among", since 'm' is smaller than 'n'.
constexpr auto kType = sortedTable(kTypeWords);
// One word with kind 0 and code 0, so the entry says nothing beyond the fact that it was found. A
// caller has to test whether the search gave an entry, not whether the code is different from
// zero. The expression table has "this" as an ordinal with kOrdinalWordThis, which is a different
// use of the word.
constexpr auto kThis = sortedTable(kThisWords);
// The kind gives each word its place in the phrase: name, direction, speed, "to" or ending.
// "effect" and "door" have kind 0 and the noise code, so in "barn door open" the name comes from
// "barn", "door" adds nothing, and "open" is a direction. "to" has the noise code as well, but a
// kind of its own, because it announces the ending. slow and slowly, card and cd, and grey and
// gray are aliases. "push", "open" and "close" are statements in category 3.
constexpr auto kVisualEffect = sortedTable(kVisualEffectWords);

// The sorted tables have different array types because their lengths differ. This pair of pointer
// and count leaves the length out of the type, so that tables of one word and of hundreds can
// stand in one array.
struct CategoryTable {
  // Borrowed, not owned: it points into one of the sorted arrays above, which exist for the whole
  // run of the program. Nothing has to be freed.
  const E* entries;
  // Has the width that keywordCount returns, so no conversion can lose anything on the way out.
  uint16_t count;
};

// Takes the array by reference and returns a pointer into it, so the argument has to outlive the
// result. A call such as table(sortedTable(words)) would point into a temporary; that is why each
// sorted table has a name at namespace scope first.
template <size_t N>
constexpr CategoryTable table(const std::array<E, N>& entries) {
  // Stops the build where the cast below would wrap: a table of 65,536 words would otherwise
  // report a count of 0.
  static_assert(N <= UINT16_MAX);
  return {entries.data(), static_cast<uint16_t>(N)};
}

// The position in this list is the category number that callers pass, so the order must follow the
// numbered sections above: kStatement is at 3, kExpression at 8 and kVisualEffect at 33.
// Exchanging two entries still compiles, and words would then be looked up in the wrong table.
// More entries than kKeywordCategoryCount are a build error, but with too few the remaining places
// are filled with a null pointer and a count of 0, so those categories would look empty.
constexpr CategoryTable kCategories[kKeywordCategoryCount] = {
    table(kSocketOption), table(kEvent),        table(kDialogKind),    table(kStatement),
    table(kDateForm),     table(kCipher),       table(kLoop),          table(kImportKind),
    table(kExpression),   table(kSearchMode),   table(kFlipDirection), table(kGo),
    table(kScriptLevel),  table(kScriptList),   table(kLockSetting),   table(kMark),
    table(kOpenMode),     table(kWaitOption),   table(kStreamKind),    table(kPlayOption),
    table(kRecord),       table(kPreposition),  table(kResetKind),     table(kShow),
    table(kSort),         table(kSecurity),     table(kActivity),      table(kClause),
    table(kPath),         table(kTool),         table(kChunkUnit),     table(kType),
    table(kThis),         table(kVisualEffect),
};

// --- Named constants ---------------------------------------------------------------------------
// Cursor constants carry the numbers the cursor property takes.
constexpr NamedConstant kConstantsUnsorted[] = {
    {"empty", "", gNoNumber},
    {"false", "false", gNoNumber},
    {"true", "true", gNoNumber},
    {"quote", "\"", gNoNumber},
    {"return", "\n", gNoNumber},
    {"cr", "\n", gNoNumber},
    {"linefeed", "\n", gNoNumber},
    {"lf", "\n", gNoNumber},
    {"crlf", "\r\n", gNoNumber},
    {"formfeed", "\f", gNoNumber},
    {"tab", "\t", gNoNumber},
    {"space", " ", gNoNumber},
    {"comma", ",", gNoNumber},
    {"colon", ":", gNoNumber},
    {"slash", "/", gNoNumber},
    {"backslash", "\\", gNoNumber},
    {"eof", "\x04", gNoNumber},
    {"null", "", gNoNumber},
    {"up", "up", gNoNumber},
    {"down", "down", gNoNumber},
    {"home", "home", gNoNumber},
    {"pi", "3.14159265358979323846", std::numbers::pi},
    {"zero", "0", 0},
    {"one", "1", 1},
    {"two", "2", 2},
    {"three", "3", 3},
    {"four", "4", 4},
    {"five", "5", 5},
    {"six", "6", 6},
    {"seven", "7", 7},
    {"eight", "8", 8},
    {"nine", "9", 9},
    {"ten", "10", 10},
    {"none", "0", 0},
    {"busy", "6", 6},
    {"hand", "8", 8},
    {"ibeam", "9", 9},
    {"cross", "13", 13},
    {"watch", "14", 14},
    {"help", "15", 15},
    {"arrow", "29", 29},
};

// The counterpart of nameBefore for constants, which have a type of their own and cannot use the
// keyword comparison.
constexpr bool constantBefore(const NamedConstant& a, const NamedConstant& b) {
  // The name alone decides; text and number take no part. Constants with the same content thus
  // remain separate entries: return, cr, linefeed and lf all stand for a line feed, and "none" and
  // "zero" both give 0.
  return std::string_view(a.name) < std::string_view(b.name);
}

// sortedTable accepts keyword entries, so the constants repeat its steps in a lambda that is
// called on the spot. Being constexpr, the result is complete before the program runs, and a step
// that cannot be evaluated at compile time is a build error.
constexpr auto kConstants = [] {
  // Derived from the list, so a constant can be added anywhere above without changing a number.
  constexpr size_t count = sizeof kConstantsUnsorted / sizeof kConstantsUnsorted[0];
  std::array<NamedConstant, count> sorted{};
  // Copies first because the list is const; its grouping by meaning is left as written.
  for (size_t i = 0; i < count; ++i) sorted[i] = kConstantsUnsorted[i];
  // After this "arrow" is first and "zero" last. The cursor names are mixed in among the others,
  // and some repeat the number of a counting word: "hand" and "eight" both give 8, "busy" and
  // "six" both give 6. As with the keywords, two constants of the same name would have no defined
  // order, so names must be unique.
  std::sort(sorted.begin(), sorted.end(), constantBefore);
  return sorted;
}();

// --- Engine messages, in the order of EngineMessage --------------------------------------------
constexpr const char* kEngineMessageNames[] = {
    "startUp",
    "shutdownRequest",
    "shutDown",
    "relaunch",
    "errorDialog",
    "scriptParsingError",
    "reloadStack",
    "idle",
    "internalTimer",
    "internalRepeat",
    "internalDragScroll",
    "internalSoundPoll",
    "traceStep",
    "traceBreak",
    "traceError",
    "traceDone",
    "traceValue",
    "messageHandled",
    "messageNotHandled",
    "mouseDown",
    "mouseUp",
    "mouseRelease",
    "mouseDoubleDown",
    "mouseDoubleUp",
    "mouseMove",
    "mouseEnter",
    "mouseLeave",
    "mouseWithin",
    "mouseStillDown",
    "keyDown",
    "keyUp",
    "rawKeyDown",
    "rawKeyUp",
    "commandKeyDown",
    "optionKeyDown",
    "functionKey",
    "returnKey",
    "enterKey",
    "tabKey",
    "escapeKey",
    "backspaceKey",
    "deleteKey",
    "arrowKey",
    "copyKey",
    "cutKey",
    "pasteKey",
    "undoKey",
    "returnInField",
    "enterInField",
    "help",
    "dragStart",
    "dragEnter",
    "dragMove",
    "dragLeave",
    "dragDrop",
    "dragEnd",
    "focusIn",
    "focusOut",
    "openField",
    "exitField",
    "closeField",
    "selectionChanged",
    "linkClicked",
    "selectedObjectChanged",
    "scrollbarDrag",
    "scrollbarLineDec",
    "scrollbarLineInc",
    "scrollbarPageDec",
    "scrollbarPageInc",
    "scrollbarBeginning",
    "scrollbarEnd",
    "menuPick",
    "colorChanged",
    "moveControl",
    "resizeControl",
    "nameChanged",
    "idChanged",
    "newBackground",
    "newStack",
    "preOpenStack",
    "openStack",
    "closeStack",
    "moveStack",
    "resizeStack",
    "deleteStack",
    "mainStackChanged",
    "closeStackRequest",
    "saveStackRequest",
    "libraryStack",
    "releaseStack",
    "preOpenCard",
    "openCard",
    "closeCard",
    "deleteCard",
    "preOpenBackground",
    "openBackground",
    "closeBackground",
    "preOpenControl",
    "openControl",
    "closeControl",
    "deleteBackground",
    "deleteGroup",
    "deleteButton",
    "deleteField",
    "deleteScrollbar",
    "deletePlayer",
    "deleteImage",
    "deleteGraphic",
    "deleteEps",
    "deleteWidget",
    "editScript",
    "playStarted",
    "playStopped",
    "currentTimeChanged",
    "movieText",
    "hotspotClicked",
    "nodeChanged",
    "socketClosed",
    "socketError",
    "socketTimeout",
    "loadUrl",
    "unloadUrl",
    "postUrl",
    "deleteUrl",
    "getCachedUrls",
    "getUrlStatus",
    "resumeStack",
    "suspendStack",
    "iconifyStack",
    "unIconifyStack",
};
// Compares the number of names with the number of messages, so a message added in one place and
// forgotten in the other stops the build. It cannot notice two names that have changed places;
// then each message would be sent under the other's name. A new name must go to the same position
// as its enumerator.
static_assert(sizeof kEngineMessageNames / sizeof kEngineMessageNames[0] == kEngineMessageCount);

}  // namespace

// --- The lookups -------------------------------------------------------------------------------

const char* const kResultVariableName = "it";

// Gives the first entry of a category's sorted table, to be used with keywordCount for the same
// number. The entries belong to this table and are valid for the whole run.
const KeywordEntry* keywordTable(int category) {
  // Negative numbers and numbers past the end give null. keywordCount returns 0 for exactly the
  // same numbers, so a loop or search bounded by the count does not reach the null pointer.
  return category >= 0 && category < kKeywordCategoryCount ? kCategories[category].entries : nullptr;
}

uint16_t keywordCount(int category) {
  // Uses the same range test as keywordTable; if one of them changes, the other must follow, or a
  // caller could combine a null table with a count above 0.
  return category >= 0 && category < kKeywordCategoryCount ? kCategories[category].count : 0;
}

// The constants in byte order of their names, which allows a search by halves. The order differs
// from the list above, so an index into one is not an index into the other.
const NamedConstant* namedConstantTable() { return kConstants.data(); }
// The cast has ample room: the list holds 41 constants, far below the 65,535 that fit.
uint16_t namedConstantCount() { return static_cast<uint16_t>(kConstants.size()); }

// A C string ends at its first zero byte, so a text measured that way cannot contain one. This
// array supplies the byte itself, to be used with an explicit length of 1.
const uint8_t kZeroByteText[1] = {0};
// Lets a caller pick out the one constant whose content a C string cannot express, and take
// kZeroByteText in its place.
bool isZeroByteConstant(const NamedConstant* constant) {
  // A null pointer, as a failed search may give, answers false before the name is read. The
  // comparison is exact to the byte, so it depends on the lower-case spelling in the list;
  // renaming the constant there means changing it here too.
  return constant && std::string_view(constant->name) == "null";
}

// Names keep the mixed case of the list, such as "startUp" or "mouseDoubleDown", while the keyword
// tables are spelled in lower case. Code that compares a message name with script text has to
// allow for that.
const char* engineMessageName(EngineMessage message) {
  // A number outside the enumeration gives the empty text and not null, so callers may measure or
  // compare the result without a test. The check against 0 covers values that were cast from a
  // negative number.
  return message >= 0 && message < kEngineMessageCount ? kEngineMessageNames[message] : "";
}

StringRef engineMessageText(EngineMessage message) {
  // Relies on engineMessageName giving a real C string for out-of-range values too. The names are
  // string literals, which last for the whole run, so a reference to their bytes stays valid after
  // the return.
  return StringRef::fromCString(engineMessageName(message));
}
