// Numbers of the script errors, each named once: X-macro lists from which the constants are made.
//
// The lists follow docs/errors.md, which lists every code with its constant and meaning in the
// same order (a unit test compares the two): compile errors, run-time errors, then the codes of
// this system's own. Each list is in code order. To add a code: add X(name, code, "meaning") to
// its list and the same row to docs/errors.md. Compile codes are named kCompile..., run-time
// codes kRuntime...; a code may mean different things in the two lists.
#pragma once

// The lists are laid out by hand, one code to a line; the formatter would break them apart.
// clang-format off
#include <cstdint>

// Compile errors (gCompileErrors): recorded while scripts and texts are parsed.
#define XK_COMPILE_ERROR_CODES(X) \
  X(kCompileObjectScript, 1, "an object's script did not compile; the source is the object's full id") \
  X(kCompileAbsArgument, 3, "abs: the argument") \
  X(kCompileAcceptClause, 4, "accept: the port or the message") \
  X(kCompileAcosArgument, 5, "acos: the argument") \
  X(kCompileAddDestination, 6, "add: the destination") \
  X(kCompileAddValue, 7, "add: the value") \
  X(kCompileAddNoTo, 8, "add: no \"to\" after the value") \
  X(kCompileProxyForUrlArguments, 9, "proxyForUrl: two or three arguments") \
  X(kCompileAnnuityArguments, 10, "annuity: the two arguments") \
  X(kCompileAnswerPageSetup, 11, "answer: \"page\" without \"setup\"") \
  X(kCompileDialogArguments, 12, "answer and ask: the arguments of the dialog kind, or \"as sheet\"") \
  X(kCompileDialogTitle, 13, "answer and ask: the title after \"titled\"") \
  X(kCompileArrayCommandVariable, 14, "split, combine, union and intersect: the variable") \
  X(kCompileArrayCommandConnective, 15, "split, combine, union and intersect: \"with\", \"by\" or \"using\"") \
  X(kCompileArrayCommandValue, 16, "split, combine, union and intersect: a delimiter or the other array") \
  X(kCompileAsinArgument, 18, "asin: the argument") \
  X(kCompileAskPrompt, 19, "ask: the prompt") \
  X(kCompileAskDefault, 20, "ask: the default answer, or what follows a file dialog's prompt") \
  X(kCompileAtan2Arguments, 22, "atan2: the two arguments") \
  X(kCompileAtanArgument, 23, "atan: the argument") \
  X(kCompileAverageArguments, 24, "average: the argument list") \
  X(kCompileBase64DecodeArgument, 25, "base64Decode: the argument") \
  X(kCompileBase64EncodeArgument, 26, "base64Encode: the argument") \
  X(kCompileBaseConvertArguments, 27, "baseConvert: the three arguments") \
  X(kCompileBinaryDecodeArguments, 28, "binaryDecode: no arguments, or the argument list") \
  X(kCompileBinaryEncodeArguments, 29, "binaryEncode: no arguments, or the argument list") \
  X(kCompileCancelId, 30, "cancel: the message id") \
  X(kCompileCharToNumArgument, 31, "charToNum: the argument") \
  X(kCompileChooseValue, 32, "choose: the value") \
  X(kCompileResetNoToken, 33, "reset and choose: nothing follows") \
  X(kCompileReferenceObjectWord, 34, "reference: an object word that cannot start a reference") \
  X(kCompileReferenceNotContainer, 35, "reference: a value where a container was wanted") \
  X(kCompileReferenceSource, 36, "reference: the operand, or the \"()\" after a fixed object's word") \
  X(kCompileReferenceOrder, 37, "reference: an object named inside a smaller one") \
  X(kCompileReferencePosition, 38, "reference: a position word where an object was wanted") \
  X(kCompileReferenceSecondTo, 39, "reference: a second \"to\" in a chunk range") \
  X(kCompileReferenceIncomplete, 41, "reference: it ends early, or a token that cannot go on") \
  X(kCompileReferenceRangeEnd, 42, "reference: the end of a chunk range") \
  X(kCompileReferenceKey, 43, "reference: the name, number or id after an object or chunk word") \
  X(kCompileReferenceVariable, 44, "reference: the variable of a container") \
  X(kCompileClickButton, 45, "click: the button after \"button\"") \
  X(kCompileClickPoint, 46, "click: the point, or the modifier keys after \"with\"") \
  X(kCompileClickNoAt, 47, "click: no \"at\"") \
  X(kCompileCloneSource, 48, "clone: the object to copy") \
  X(kCompileCloneName, 49, "clone: the name after \"as\"") \
  X(kCompileCloseStack, 50, "close: the stack reference") \
  X(kCompileCloseName, 51, "close: the name") \
  X(kCompileCloseNothing, 52, "close: nothing to close") \
  X(kCompileCompactStack, 53, "compact: the stack") \
  X(kCompileCompressArgument, 54, "compress: the argument") \
  X(kCompileCompoundArguments, 55, "compound: the two arguments") \
  X(kCompileConstantValue, 56, "constant: no value after \"=\"") \
  X(kCompileConstantNoEquals, 57, "constant: no \"=\" after the name") \
  X(kCompileConvertAndEarly, 58, "convert: \"and\" before a date or time word") \
  X(kCompileConvertValue, 59, "convert: the container or the value") \
  X(kCompileConvertFormsEnd, 60, "convert: the text ends inside the forms") \
  X(kCompileConvertFormWord, 61, "convert: a word that is no date or time form") \
  X(kCompileConvertTo, 62, "convert: \"to\" missing before the forms") \
  X(kCompileCopyDestination, 63, "copy and cut: the destination after \"to\"") \
  X(kCompileCosArgument, 64, "cos: the argument") \
  X(kCompileCreateContainer, 65, "create: the group or stack it goes into") \
  X(kCompileCreateAliasTarget, 66, "create alias: the file it names") \
  X(kCompileCreateObjectWord, 67, "create: an object word that names nothing it can make") \
  X(kCompileCreateAliasTo, 68, "create alias: no \"to\" after the name") \
  X(kCompileCreateName, 69, "create folder and create alias: the name") \
  X(kCompileCreateWord, 70, "create: a word that names nothing it can make") \
  X(kCompileCreateNothing, 71, "create: nothing after the command") \
  X(kCompileCropImage, 72, "crop: the image") \
  X(kCompileCropRectangle, 73, "crop: the rectangle") \
  X(kCompileDecompressArgument, 74, "decompress: the argument") \
  X(kCompileIgnoredObject, 75, "define and undefine: the object") \
  X(kCompileIgnoredName, 76, "define and undefine: no name, or a word of expressions") \
  X(kCompileDeletePath, 77, "delete: the file, folder or URL") \
  X(kCompileDeleteVariable, 78, "delete: the variable or its key") \
  X(kCompileFlagTarget, 79, "a flag command (hide, disable, ...): the object") \
  X(kCompileDivideCommandDestination, 80, "divide: the destination") \
  X(kCompileDivideCommandValue, 81, "divide: the value") \
  X(kCompileDivideCommandNoBy, 82, "divide: no \"by\" after the destination") \
  X(kCompileDoScript, 83, "do: the text to run") \
  X(kCompileDoLanguage, 84, "do: the language after \"as\"") \
  X(kCompileNamedActionName, 85, "doMenu: the action's name") \
  X(kCompileDragButton, 86, "drag: the button after \"button\"") \
  X(kCompileDragEnd, 87, "drag: the end point, or the modifier keys after \"with\"") \
  X(kCompileDragStart, 88, "drag: the start point") \
  X(kCompileDragNoFrom, 89, "drag: no \"from\"") \
  X(kCompileDragNoTo, 90, "drag: no \"to\"") \
  X(kCompileDriverNamesArgument, 91, "driverNames: the argument") \
  X(kCompileDrivesArgument, 92, "drives: the argument") \
  X(kCompileEditNoOf, 93, "edit: no \"of\" after the property") \
  X(kCompileEditProperty, 94, "edit: no property word") \
  X(kCompileEditObject, 95, "edit: the object") \
  X(kCompileEncryptArgument, 96, "encrypt: the argument") \
  X(kCompileExitWord, 97, "exit: no loop word and not the handler's name") \
  X(kCompileExitToNothing, 98, "exit to: nothing follows") \
  X(kCompileExp10Argument, 99, "exp10: the argument") \
  X(kCompileExp1Argument, 100, "exp1: the argument") \
  X(kCompileExp2Argument, 101, "exp2: the argument") \
  X(kCompileExportFileName, 102, "export: the path after the file word") \
  X(kCompileExportMaskName, 103, "export: the path of the mask file") \
  X(kCompileExportImage, 104, "export: the image, a clause of the snapshot, or the format after \"as\"") \
  X(kCompileExportContainer, 105, "export: the container after \"to\"") \
  X(kCompileExportMaskWord, 106, "export: no \"mask\" after \"with\"") \
  X(kCompileExportNoTo, 107, "export: no \"to\"") \
  X(kCompileExportNothing, 108, "export: nothing follows") \
  X(kCompileReferenceFailed, 109, "an object or chunk reference") \
  X(kCompileArticleFunctionFailed, 110, "a built-in function after \"the\"") \
  X(kCompileOperandExpected, 112, "a binary operator or comma in an operand's place") \
  X(kCompileOperandPresent, 113, "a prefix operator where an operand stands") \
  X(kCompileIncomplete, 114, "an expression that is empty or ends wanting an operand") \
  X(kCompileNoLeftOperand, 115, "a binary operator without a left operand") \
  X(kCompileUnclosedGroup, 116, "the text ends inside parentheses") \
  X(kCompileBadOperand, 117, "an operand that cannot be made") \
  X(kCompileBadNameOrNumber, 118, "not a number, or an undeclared name") \
  X(kCompileBadInGroup, 119, "a token that cannot go on inside parentheses") \
  X(kCompileExpArgument, 120, "exp: the argument") \
  X(kCompileExtentsArgument, 121, "extents: the argument") \
  X(kCompileBadArgument, 122, "an argument; also an adjective the word after it does not take") \
  X(kCompileNoKeywordArgument, 123, "\"of\" missing in the keyword form of a function") \
  X(kCompileNoOpenParen, 124, "no \"(\" before an argument list") \
  X(kCompileArgumentListEnd, 125, "too many arguments or no \")\"; also the tool's \"(\" not closed") \
  X(kCompileNotAComma, 126, "arguments not separated by a comma") \
  X(kCompileFilterContainer, 127, "filter: the container") \
  X(kCompileFilterPattern, 128, "filter: the pattern") \
  X(kCompileFilterEnds, 129, "filter: the line ends after the container") \
  X(kCompileFindField, 130, "find: the field after \"in\"") \
  X(kCompileFindText, 131, "find: the text") \
  X(kCompileFindNothing, 132, "find: nothing follows the command") \
  X(kCompileFlipImage, 133, "flip: the image") \
  X(kCompileFlipDirection, 134, "flip: no direction word") \
  X(kCompileFlushEventsArgument, 135, "flushEvents: the argument") \
  X(kCompileFocusObject, 136, "focus: the object") \
  X(kCompileFontNamesArgument, 137, "fontNames: the argument") \
  X(kCompileFontNameArgument, 138, "fontLanguage and fontSizes: the font name") \
  X(kCompileFontStylesArguments, 139, "fontStyles: the font name and the size") \
  X(kCompileFormatArguments, 140, "format: the argument list, or no arguments") \
  X(kCompileNoArguments, 141, "a function without arguments: its \"()\"") \
  X(kCompileFunctionObject, 142, "a function's object reference after \"of\" or in parentheses") \
  X(kCompileHandlerCallArguments, 143, "the arguments of a handler call") \
  X(kCompileFunctionTakesNoAdjective, 144, "a function that takes no adjective after one") \
  X(kCompileNotAfterAdjective, 145, "an adjective not followed by a property or function") \
  X(kCompileNothingAfterAdjective, 146, "nothing after an adjective") \
  X(kCompileGetValue, 147, "get: the value") \
  X(kCompileGlobalName, 148, "global: a name that cannot be declared") \
  X(kCompileGlobalLocArgument, 149, "globalLoc: the point") \
  X(kCompileGoObjectType, 150, "go: an object word other than stack, background or card") \
  X(kCompileGoClause, 151, "go: the expression of a card, background or stack") \
  X(kCompileGoOrder, 152, "go: object words out of order (a card word after a stack word)") \
  X(kCompileGoObjectWord, 153, "go: an object word that names no object") \
  X(kCompileGoPosition, 156, "go: a position word where an object was wanted") \
  X(kCompileGoWindow, 157, "go: the window's expression") \
  X(kCompileGoSecondDestination, 159, "go: a second destination, or a plural word other than \"marked\"") \
  X(kCompileGoNothing, 160, "go: nothing to go to") \
  X(kCompileGoWindowMode, 161, "go: a window mode that is none") \
  X(kCompileGrabTarget, 162, "grab: the object") \
  X(kCompileScanAtLineStart, 163, "a script line that does not scan") \
  X(kCompileLineNotSkipped, 164, "a script line outside handlers that does not end") \
  X(kCompileHandlerFailed, 165, "a handler of the script") \
  X(kCompileStatementFailed, 166, "a statement of a handler") \
  X(kCompileWrongEndName, 167, "\"end\" with another handler's name") \
  X(kCompileSkipFailed, 168, "the rest of a handler's line") \
  X(kCompileBadHandlerName, 169, "a handler name that is no name") \
  X(kCompileBadParameter, 170, "a parameter name of a handler") \
  X(kCompileEndAfterHeader, 171, "the text ends after the handler's first line") \
  X(kCompileDeclarationFailed, 172, "a declaration outside handlers") \
  X(kCompileNoEnd, 173, "a handler without \"end\"") \
  X(kCompileEndWithoutName, 174, "\"end\" without the handler's name") \
  X(kCompileNoHandlerName, 175, "a handler word without a name") \
  X(kCompileNotAStatement, 176, "a word that starts no statement") \
  X(kCompileHasMemoryArgument, 177, "hasMemory: the argument") \
  X(kCompileHideEffect, 178, "hide: the visual effect") \
  X(kCompileHideObject, 179, "hide: the object") \
  X(kCompileHostAddressArgument, 180, "hostAddress: the argument") \
  X(kCompileHostAddressToNameArgument, 181, "hostAddressToName: the argument") \
  X(kCompileHostNameToAddressArgument, 183, "hostNameToAddress: the argument") \
  X(kCompileIfCondition, 184, "if: the condition") \
  X(kCompileIfStatement, 186, "if: a statement of its parts") \
  X(kCompileIfScan, 187, "if: the text does not scan") \
  X(kCompileIfNotAWord, 188, "if: a token that is no word where a statement was wanted") \
  X(kCompileIfNoThen, 189, "if: no \"then\" before a statement or \"else\"") \
  X(kCompileIfEnd, 190, "if: \"end\" not followed by \"if\", or a misplaced word") \
  X(kCompileImportExpression, 191, "import: the path, the rectangle, the window, the display or the object of a snapshot") \
  X(kCompileImportMaskName, 192, "import: the path of the mask file") \
  X(kCompileImportKind, 193, "import: no kind word") \
  X(kCompileImportFileWord, 194, "import: no \"file\" after \"from\"") \
  X(kCompileImportNoFrom, 195, "import: no \"from\"") \
  X(kCompileImportMaskWord, 196, "import: no \"mask\" after \"with\"") \
  X(kCompileImportNothing, 197, "import: nothing follows") \
  X(kCompileInsertObject, 198, "insert: the object") \
  X(kCompileInsertInto, 199, "insert: no \"into\"") \
  X(kCompileInsertList, 200, "insert: neither front nor back") \
  X(kCompileInsertScriptWord, 201, "insert: no \"script of\"") \
  X(kCompileIntersectObjects, 202, "intersect: an object reference, or no comma between the two") \
  X(kCompileAmongWord, 203, "\"among\" without a chunk or keys word") \
  X(kCompileTypeWord, 204, "\"is a\" without a type word") \
  X(kCompileNothingAfterIs, 205, "nothing after \"is\"") \
  X(kCompileIsFormWord, 206, "a word after \"is\" that makes no test") \
  X(kCompileIsNumberArgument, 207, "isNumber: the argument") \
  X(kCompileMacToIsoArgument, 208, "macToIso: the argument") \
  X(kCompileKeysArgument, 209, "keys: the operand, or a word other than the drag data or the clipboard") \
  X(kCompileKillName, 210, "kill: the process name") \
  X(kCompileKillStart, 211, "kill: neither a signal nor \"process\"") \
  X(kCompileLoadLibrary, 212, "load: the library or the request") \
  X(kCompileLengthArgument, 213, "length: the argument") \
  X(kCompileLn1Argument, 214, "ln1: the argument") \
  X(kCompileLnArgument, 215, "ln: the argument") \
  X(kCompileLaunchTarget, 216, "launch: the document, program or URL") \
  X(kCompileLaunchProgram, 217, "launch: the program after \"with\"") \
  X(kCompileLocalValue, 218, "local: no value after \"=\"") \
  X(kCompileDeclarationName, 219, "local, constant or catch: a name that cannot be declared") \
  X(kCompileDeclarationClash, 220, "local or constant: the name is declared already") \
  X(kCompileLocalLocArgument, 221, "localLoc: the point") \
  X(kCompileLockNoSetting, 222, "lock: nothing follows") \
  X(kCompileLockSetting, 223, "lock: a word that names no lock") \
  X(kCompileLog10Argument, 224, "log10: the argument") \
  X(kCompileLog2Argument, 225, "log2: the argument") \
  X(kCompileLongFilePathArgument, 226, "longFilePath: the argument") \
  X(kCompileForeignTextArgument, 227, "foreignText: the argument") \
  X(kCompileMarkField, 228, "mark: the field after \"in\"") \
  X(kCompileMarkText, 229, "mark: the text to find") \
  X(kCompileMarkCondition, 230, "mark: the condition after \"where\"") \
  X(kCompileMarkNoSecondWord, 231, "mark: nothing follows \"cards\"") \
  X(kCompileMarkForm, 232, "mark: not a form of marking (\"all\" without \"cards\", or another mark word)") \
  X(kCompileMarkNoFinding, 233, "mark: no \"finding\" after \"by\"") \
  X(kCompileMarkNoText, 234, "mark: nothing follows \"finding\"") \
  X(kCompileMarkSecondWord, 235, "mark: neither \"where\" nor \"by\" after \"cards\"") \
  X(kCompileMarkCard, 236, "mark: the card") \
  X(kCompileMatchArguments, 237, "matchText and matchChunk: the argument list, or fewer than two arguments") \
  X(kCompileMatrixMultiplyArguments, 238, "matrixMultiply: the two arguments") \
  X(kCompileMaxArguments, 239, "max: the argument list") \
  X(kCompileMciSendStringArgument, 240, "mciSendString: the argument") \
  X(kCompileMd5DigestArgument, 241, "md5Digest: the argument") \
  X(kCompileMeForm, 242, "me: written after \"the\"") \
  X(kCompileMedianArguments, 243, "median: the argument list") \
  X(kCompileMergeArgument, 244, "merge: the argument") \
  X(kCompileMinArguments, 245, "min: the argument list") \
  X(kCompileMouseArgument, 246, "mouse: the button number") \
  X(kCompileMoveObject, 247, "move: the object") \
  X(kCompileMoveDestination, 248, "move: the destination or the time clause") \
  X(kCompileMoveStart, 249, "move: the start point after \"from\"") \
  X(kCompileMoveWithout, 250, "move: neither messages nor waiting after \"without\"") \
  X(kCompileMoveNoTo, 251, "move: neither \"to\" nor \"by\"") \
  X(kCompileMultiplyDestination, 252, "multiply: the destination") \
  X(kCompileMultiplyValue, 253, "multiply: the value") \
  X(kCompileMultiplyNoBy, 254, "multiply: no \"by\" after the destination") \
  X(kCompileNextNoWord, 255, "next: nothing follows") \
  X(kCompileNextNotRepeat, 256, "next: not followed by \"repeat\"") \
  X(kCompileNumToCharArgument, 257, "numToChar: the argument") \
  X(kCompileChunkOffsetArguments, 258, "offset, itemOffset, lineOffset and wordOffset: the two or three arguments") \
  X(kCompileOpenClause, 259, "open: the message, or a word after \"with\" or \"without\" that is no \"verification\"") \
  X(kCompileOpenModeWord, 260, "open: a word after \"for\" that is no open mode") \
  X(kCompileOpenName, 261, "open: the name") \
  X(kCompileOpenStack, 262, "open: the stack to go to") \
  X(kCompileOpenNoMode, 263, "open: nothing after \"for\"") \
  X(kCompileOpenNothing, 264, "open: nothing to open") \
  X(kCompileParameter, 265, "an argument of a command, handler or list-function call") \
  X(kCompileParamArgument, 266, "param: the argument") \
  X(kCompileBadCharacter, 267, "a character that starts no token; also an unterminated block comment") \
  X(kCompileUnclosedString, 268, "a quoted string not closed on its line") \
  X(kCompilePassName, 269, "pass: not the handler's name, or nothing after \"to\"") \
  X(kCompilePeerAddressArgument, 271, "peerAddress: the argument") \
  X(kCompilePlaceGroup, 272, "place: the group") \
  X(kCompilePlaceCard, 273, "place: the card") \
  X(kCompilePlayName, 274, "play and prepare: nothing to play") \
  X(kCompilePlayLocation, 275, "play and prepare: the movie's position after \"at\"") \
  X(kCompilePlayOptions, 276, "play and prepare: the movie's options after \"options\"") \
  X(kCompilePlayTempo, 277, "play: the tempo after \"tempo\"") \
  X(kCompilePlayStack, 278, "play and prepare: the stack after \"of\"") \
  X(kCompilePopContainer, 279, "pop: the container") \
  X(kCompilePopPosition, 280, "pop: a position word other than into, before and after") \
  X(kCompilePopCardWord, 281, "pop: no object word after the command") \
  X(kCompilePostData, 282, "post: the data") \
  X(kCompilePostNoTo, 283, "post: no \"to\" after the data") \
  X(kCompilePostDestination, 284, "post: the destination") \
  X(kCompilePrintObject, 285, "print: the card or stack, or \"cards\" after \"all\" or \"marked\"") \
  X(kCompilePrintAreaStart, 286, "print: the first corner of the area") \
  X(kCompilePrintDestination, 287, "print: the rectangle on the page") \
  X(kCompilePrintNoTo, 288, "print: no \"to\" after the first corner") \
  X(kCompilePrintAreaEnd, 289, "print: the opposite corner of the area") \
  X(kCompileOfObject, 290, "the object after \"of\" of a property or of \"owner\"") \
  X(kCompileCustomKey, 291, "the key of a custom property") \
  X(kCompileAdjectiveProperty, 292, "an adjective before a property that takes none") \
  X(kCompileChunkCountWithoutObject, 293, "the number of chunks without their text") \
  X(kCompileNothingAfterOf, 294, "nothing after a property's \"of\"") \
  X(kCompileNoPropertyWord, 295, "no property word") \
  X(kCompileNotAProperty, 296, "a word that is no property") \
  X(kCompileNotAVariable, 297, "a property word without \"of\" that cannot be a variable; also \"owner\"") \
  X(kCompileChunkCountFollowed, 298, "the number of chunks followed by no \"of\" or \"in\"") \
  X(kCompilePushCard, 299, "push: the card") \
  X(kCompilePutDestination, 300, "put: the destination") \
  X(kCompilePutValue, 301, "put: the value") \
  X(kCompilePutPosition, 302, "put: a position word other than into, after or before") \
  X(kCompileQueryRegistryArguments, 303, "queryRegistry: one or two arguments") \
  X(kCompileRandomArgument, 304, "random: the argument") \
  X(kCompileReadPosition, 305, "read: the position after \"at\"") \
  X(kCompileReadAmount, 306, "read: the count or the terminating text") \
  X(kCompileReadMessage, 307, "read: the message") \
  X(kCompileReadName, 308, "read: the stream's name") \
  X(kCompileReadKindWord, 309, "read: a word after \"from\" that is no stream kind") \
  X(kCompileReadNoClause, 310, "read: nothing after the stream") \
  X(kCompileReadNoFrom, 311, "read: no \"from\"") \
  X(kCompileReadClauseWord, 312, "read: a word after the stream that is no \"for\", \"until\" or \"with\"") \
  X(kCompileReadNoKind, 313, "read: nothing after \"from\"") \
  X(kCompileRecordPath, 314, "record: the file") \
  X(kCompileRemoveReference, 315, "remove: the object or the card") \
  X(kCompileRemoveFrom, 316, "remove: no \"from\" before the script list") \
  X(kCompileRemoveList, 317, "remove: the script list is missing or none") \
  X(kCompileRenamePath, 318, "rename: the old or the new path") \
  X(kCompileRepeatStatement, 319, "repeat: a statement of the body") \
  X(kCompileRepeatCondition, 320, "repeat: the count, the condition, or the chunk word and its variable") \
  X(kCompileRepeatBareEnds, 321, "repeat: the text ends after a bare \"repeat\"") \
  X(kCompileRepeatNothing, 322, "repeat: nothing after the word") \
  X(kCompileRepeatEnds, 323, "repeat: the text ends after the repeat line") \
  X(kCompileRepeatNotAStatement, 325, "repeat: a word of the body that starts no statement") \
  X(kCompileRepeatBody, 326, "repeat: the body does not scan or ends") \
  X(kCompileRepeatEndValue, 327, "repeat with: the end value") \
  X(kCompileRepeatStartValue, 328, "repeat with: the start value or the step") \
  X(kCompileRepeatVariable, 330, "repeat: a loop variable that cannot be one") \
  X(kCompileRepeatDownTo, 331, "repeat with: \"down\" without \"to\"") \
  X(kCompileRepeatAfterVariable, 332, "repeat with: nothing after the variable") \
  X(kCompileRepeatNoIn, 333, "repeat for each: no \"in\" after the variable") \
  X(kCompileRepeatNotAWord, 334, "repeat: a token that is no word where a statement was wanted") \
  X(kCompileRepeatNoEquals, 335, "repeat with: no \"=\" after the variable") \
  X(kCompileRepeatNoTo, 336, "repeat with: a word other than \"to\" after the start value") \
  X(kCompileRepeatNoToOrDown, 337, "repeat with: no \"to\" or \"down to\" after the start value") \
  X(kCompileRepeatNoVariable, 338, "repeat with: no variable") \
  X(kCompileRepeatNoEnd, 339, "repeat: no \"end repeat\"") \
  X(kCompileReplaceContainer, 340, "replace: the container") \
  X(kCompileReplaceText, 341, "replace: the pattern or the replacement") \
  X(kCompileReplaceTextArguments, 342, "replaceText: the argument list, or fewer than three arguments") \
  X(kCompileReplyValue, 343, "reply: the reply") \
  X(kCompileReplyKeyword, 344, "reply: the keyword") \
  X(kCompileRequestItem, 345, "request: the item or the event data") \
  X(kCompileRequestProgram, 346, "request: the program") \
  X(kCompileRequestNoEvent, 347, "request event: nothing follows") \
  X(kCompileRequestEventWord, 348, "request event: not an event word") \
  X(kCompileResetWord, 349, "reset: not a word of what reset resets") \
  X(kCompileResourceArguments, 350, "copyResource, deleteResource, getResource, getResources and setResource: the arguments") \
  X(kCompileReturnValue, 351, "return: a value") \
  X(kCompileRotateImage, 352, "rotate: the image") \
  X(kCompileRotateAngle, 353, "rotate: the angle") \
  X(kCompileRoundArguments, 354, "round: the arguments") \
  X(kCompileSaveStack, 355, "save: the stack") \
  X(kCompileSavePath, 356, "save: the path after \"as\"") \
  X(kCompileSeekWord, 357, "seek: a word that is no \"to\" or \"relative\"") \
  X(kCompileSeekFileName, 358, "seek: the file name") \
  X(kCompileSeekFileWord, 359, "seek: a word after \"in\" that is no \"file\"") \
  X(kCompileSeekPosition, 360, "seek: the position") \
  X(kCompileSeekNoIn, 361, "seek: no \"in\" after the position") \
  X(kCompileSeekNothing, 362, "seek: nothing after \"seek\"") \
  X(kCompileSeekNoFile, 363, "seek: nothing after \"in\"") \
  X(kCompileSelectNothing, 364, "select: nothing follows the command") \
  X(kCompileSelectTargets, 366, "select: the chunks or objects") \
  X(kCompileSelectedButtonFamily, 367, "selectedButton: no \"family\" before the family number") \
  X(kCompileSelectedButtonObject, 368, "selectedButton: the card or stack after \"of\"") \
  X(kCompileSendMessage, 369, "send and call: the message") \
  X(kCompileSendWithType, 370, "send to a program: the with clause") \
  X(kCompileSendTarget, 371, "send and call: the program, the object or the delay") \
  X(kCompileSetValue, 372, "set: the value") \
  X(kCompileSetProperty, 373, "set: the property") \
  X(kCompileSetScan, 374, "set: the text after the word does not scan") \
  X(kCompileSetNoTo, 375, "set: no \"to\" after the property") \
  X(kCompileSetRegistryArguments, 376, "setRegistry: two or three arguments") \
  X(kCompileServiceArgument, 377, "shell, deleteRegistry and listRegistry: the one argument") \
  X(kCompileShortFilePathArgument, 378, "shortFilePath: the argument") \
  X(kCompileShowEffect, 379, "show: the visual effect") \
  X(kCompileShowPosition, 380, "show: the position after \"at\"") \
  X(kCompileShowObject, 381, "show: the object, or the word \"cards\"") \
  X(kCompileSinArgument, 382, "sin: the argument") \
  X(kCompileSortKey, 383, "sort: the key expression") \
  X(kCompileSortContainer, 384, "sort: the container") \
  X(kCompileSortNothing, 385, "sort: nothing to sort") \
  X(kCompileSpecialFolderPathArgument, 386, "specialFolderPath: the argument") \
  X(kCompileSqrtArgument, 387, "sqrt: the argument") \
  X(kCompileStartTarget, 388, "start and stop: the object, or the stack or its name") \
  X(kCompileStartKind, 389, "start: the word after it is none of editing, moving, player, playing, recording, using") \
  X(kCompileStartNothing, 390, "start: nothing after the word") \
  X(kCompileDeclarationComma, 399, "global, local or constant: names not separated by a comma") \
  X(kCompileStdDevArguments, 400, "stdDev: the argument list") \
  X(kCompileStopObject, 401, "stop: the object") \
  X(kCompileStopKind, 402, "stop: the word after it is none of editing, moving, player, playing, recording, using") \
  X(kCompileStopNothing, 403, "stop: nothing after the word") \
  X(kCompileSubtractDestination, 404, "subtract: the destination") \
  X(kCompileSubtractValue, 405, "subtract: the value") \
  X(kCompileSubtractNoFrom, 406, "subtract: no \"from\" after the value") \
  X(kCompileWindowMode, 407, "the window-mode commands (topLevel, modeless, palette, modal, sheet, pulldown, popup, option, drawer)") \
  X(kCompileSumArguments, 408, "sum: the argument list") \
  X(kCompileSwitchCase, 409, "switch: a case value, or a misplaced word") \
  X(kCompileSwitchExpression, 410, "switch: the value") \
  X(kCompileSwitchStatement, 411, "switch: a statement") \
  X(kCompileSwitchBody, 412, "switch: the body does not scan") \
  X(kCompileSwitchNotAWord, 413, "switch: a token that is no word where a statement was wanted") \
  X(kCompileSwitchEnd, 414, "switch: \"end\" not followed by \"switch\"") \
  X(kCompileTanArgument, 415, "tan: the argument") \
  X(kCompileExistsPathOperand, 416, "there is a file or folder: the path") \
  X(kCompileExistsNoIs, 417, "\"there\" without \"is\"") \
  X(kCompileExistsReference, 418, "there is: the object") \
  X(kCompileThrowExpression, 419, "throw: the value") \
  X(kCompileToLowerArgument, 420, "toLower: the argument") \
  X(kCompileTopStackArguments, 421, "topStack: more than one argument") \
  X(kCompileToUpperArgument, 422, "toUpper: the argument") \
  X(kCompileTransposeArgument, 423, "transpose: the argument") \
  X(kCompileTruncArgument, 424, "trunc: the argument") \
  X(kCompileTryStatement, 425, "try: a statement, or a misplaced word") \
  X(kCompileTryBody, 426, "try: the body does not scan") \
  X(kCompileTryNotAWord, 427, "try: a token that is no word where a statement was wanted") \
  X(kCompileTryEnd, 428, "try: text after the word, or \"end\" not followed by \"try\"") \
  X(kCompileTypeText, 429, "type: the text, or the modifier keys after \"with\"") \
  X(kCompileTwoByteArguments, 432, "uniDecode and uniEncode: the arguments") \
  X(kCompileUnloadName, 433, "unload: the library or the request") \
  X(kCompileUnlockEffect, 434, "unlock: the visual effect") \
  X(kCompileUnlockNoSetting, 435, "unlock: nothing follows") \
  X(kCompileUnlockSetting, 436, "unlock: a word that names no lock") \
  X(kCompileUrlDecodeArgument, 437, "urlDecode: the argument") \
  X(kCompileUrlEncodeArgument, 438, "urlEncode: the argument") \
  X(kCompileUrlStatusArgument, 439, "urlStatus: the argument") \
  X(kCompileValueExpression, 440, "value: the expression") \
  X(kCompileValueObject, 441, "value: the object after the comma") \
  X(kCompileTransferKey, 442, "the key of the clipboard or drag data") \
  X(kCompileTransferBracket, 443, "the key of the clipboard or drag data not closed by \"]\"") \
  X(kCompileReadTimeClause, 449, "read: the time clause; wait: the value") \
  X(kCompileWaitNoToken, 450, "wait: nothing follows") \
  X(kCompileWithinObject, 451, "within: the object") \
  X(kCompileWithinPoint, 452, "within: no comma, or the point") \
  X(kCompileWritePosition, 453, "write: the position or the message") \
  X(kCompileWriteData, 454, "write: what to write") \
  X(kCompileWriteName, 455, "write: the stream's name") \
  X(kCompileWriteKindWord, 456, "write: a word after \"to\" that is no stream kind") \
  X(kCompileWriteNoTo, 457, "write: no \"to\"") \
  X(kCompileWriteNoKind, 458, "write: nothing after \"to\"") \
  X(kCompileRsaData, 459, "rsaDecrypt, rsaEncrypt, rsaSign and rsaVerify: the data") \
  X(kCompileCipherNoUsing, 460, "encrypt and decrypt: no \"using\" after the data") \
  X(kCompileCipherNoWith, 461, "the encryption commands: no \"with\", or the RSA key or passphrase") \
  X(kCompileCipherNoBitWord, 462, "encrypt and decrypt: no \"bit\" after the key length") \
  X(kCompileCipherData, 463, "encrypt and decrypt: the data") \
  X(kCompileCipherName, 464, "encrypt and decrypt: the cipher name") \
  X(kCompileCipherKey, 465, "encrypt and decrypt: the key or password") \
  X(kCompileCipherSalt, 466, "encrypt and decrypt: the salt") \
  X(kCompileCipherIv, 467, "encrypt and decrypt: the IV") \
  X(kCompileCipherKeyBits, 468, "encrypt and decrypt: the key length") \
  X(kCompileCipherClause, 469, "encrypt and decrypt: \"and\" followed by neither salt nor IV, or a salt with a key") \
  X(kCompilePassInDirectCall, 472, "pass: in a handler that is called directly") \
  X(kCompilePrefixTestWord, 473, "\"begins\" or \"ends\" without \"with\"") \
  X(kCompileNumToByteArgument, 474, "numToByte: the argument") \
  X(kCompileByteToNumArgument, 475, "byteToNum: the argument") \
  X(kCompileArrayEncodeArgument, 476, "arrayEncode: the argument") \
  X(kCompileArrayDecodeArgument, 477, "arrayDecode: the argument") \
  X(kCompileDispatchMessage, 478, "dispatch: the message") \
  X(kCompileDispatchParameters, 479, "dispatch: the parameters after \"with\"") \
  X(kCompileDispatchTarget, 480, "dispatch: the object after \"to\"")

// Run-time errors (gRuntimeErrors): recorded by the nodes, the object model and the settings.
#define XK_RUNTIME_ERROR_CODES(X) \
  X(kRuntimeOutOfMemory, 1, "out of memory, or a text too long") \
  X(kRuntimeTooDeep, 2, "messages nested deeper than the recursion limit") \
  X(kRuntimeAbsArgument, 3, "abs: the argument is no number") \
  X(kRuntimeAcceptArgument, 4, "accept: the port or the message") \
  X(kRuntimeBadClipLoudness, 5, "an audio clip's loudness is no 16-bit integer; the source is the value") \
  X(kRuntimeAcosArgument, 6, "acos: the argument is no number") \
  X(kRuntimeAcosDomain, 7, "acos: no result for the argument") \
  X(kRuntimeAddArray, 8, "add or \"+\": the arithmetic on an array") \
  X(kRuntimeAddDestination, 9, "add: the destination is no number or no container") \
  X(kRuntimeAddValue, 10, "add: the value is no number") \
  X(kRuntimeAddStore, 11, "add: the sum cannot be stored") \
  X(kRuntimeAddArrayValue, 12, "add: an array added to a destination that is none") \
  X(kRuntimeAliasReferenceArgument, 13, "aliasReference: the argument") \
  X(kRuntimeAndLeft, 14, "and: the left operand") \
  X(kRuntimeAndRight, 15, "and: the right operand") \
  X(kRuntimeBitAndLeft, 16, "bitAnd: the left operand") \
  X(kRuntimeBitAndRight, 17, "bitAnd: the right operand") \
  X(kRuntimeAnnuityPeriods, 18, "annuity: the periods are no number") \
  X(kRuntimeAnnuityRate, 19, "annuity: the rate is no number") \
  X(kRuntimeDialogPrompt, 20, "answer, and ask file: the prompt of a file or folder dialog, or the colour dialog's initial colour") \
  X(kRuntimeDialogArgument, 21, "answer, and ask file: a default, a filter or a file type, or a message's prompt or button") \
  X(kRuntimeDialogTitle, 22, "answer and ask: the title") \
  X(kRuntimeArrayCommand, 23, "split, combine, union and intersect: a value, a delimiter that is not one character, the variable, or a mode of the delimiters that is not known") \
  X(kRuntimeAsinArgument, 26, "asin: the argument is no number") \
  X(kRuntimeAsinDomain, 27, "asin: no result for the argument") \
  X(kRuntimeAskArgument, 29, "ask: the prompt or the default answer") \
  X(kRuntimeAtan2Y, 31, "atan2: the first argument is no number") \
  X(kRuntimeAtan2X, 32, "atan2: the second argument is no number") \
  X(kRuntimeAtan2Domain, 33, "atan2: no result for the arguments") \
  X(kRuntimeAtanArgument, 34, "atan: the argument is no number") \
  X(kRuntimeAtanDomain, 35, "atan: no result for the argument") \
  X(kRuntimeAverage, 36, "average: its numbers") \
  X(kRuntimeBase64DecodeArgument, 37, "base64Decode: the argument failed or is no base64 text") \
  X(kRuntimeBase64EncodeArgument, 38, "base64Encode: the argument") \
  X(kRuntimeBaseConvertDestination, 39, "baseConvert: the destination base fails or is not 2 to 36") \
  X(kRuntimeBaseConvertDigits, 40, "baseConvert: the digits") \
  X(kRuntimeBaseConvertSource, 41, "baseConvert: the source base fails or is not 2 to 36") \
  X(kRuntimeBaseConvertDigit, 42, "baseConvert: a character that is no digit of the source base; the source is the digits") \
  X(kRuntimeBeepCount, 44, "beep: the count is no non-negative number") \
  X(kRuntimeBinaryDecodeNoVariable, 45, "binaryDecode: an item finds no variable, or one that names no storage") \
  X(kRuntimeBinaryDecodeLetter, 46, "binaryDecode: a letter the format does not know") \
  X(kRuntimeBinaryDecodeVariable, 47, "binaryDecode: the data, a further variable of a repeated number, or a variable left over that names no storage") \
  X(kRuntimeBinaryDecodeFormat, 48, "binaryDecode: the format") \
  X(kRuntimeBinaryEncodeValue, 49, "binaryEncode: a letter the format does not know, or a value its letter cannot pack") \
  X(kRuntimeBinaryEncodeArgument, 50, "binaryEncode: an argument is missing or failed") \
  X(kRuntimeBinaryEncodeFormat, 51, "binaryEncode: the format") \
  X(kRuntimeBadShortcutModifier, 52, "shortcutModifiers: a word that is no modifier") \
  X(kRuntimeBadFamily, 53, "a button's family is no number from 0 to 15") \
  X(kRuntimeBadMenuMouseButton, 54, "a menu's mouse button is no number from 0 to 15") \
  X(kRuntimeBadMenuHistory, 55, "a menu's chosen line is no number") \
  X(kRuntimeBadMenuLines, 56, "a menu's list lines are no number from 0 up") \
  X(kRuntimeBadMnemonic, 57, "a mnemonic position is no number from 0 to 255") \
  X(kRuntimeCancelId, 58, "cancel: the id is no non-negative number") \
  X(kRuntimeCharToNumArgument, 59, "charToNum: the argument") \
  X(kRuntimeChooseValue, 60, "choose: the value") \
  X(kRuntimeGroupKey, 62, "the name or number of a background or group") \
  X(kRuntimeCardKey, 63, "the name or number of a card") \
  X(kRuntimeCharacterChunk, 64, "a character chunk") \
  X(kRuntimeChunkNotInField, 65, "a text chunk of an object that holds no such text") \
  X(kRuntimeChunkNumber, 66, "the number of a chunk is no number") \
  X(kRuntimeItemChunk, 67, "an item chunk") \
  X(kRuntimeLineChunk, 68, "a line chunk") \
  X(kRuntimeObjectExpression, 69, "the text or key of a reference names no object") \
  X(kRuntimeChunkRangeEnd, 70, "the end of a chunk range is no number") \
  X(kRuntimeChunkRangeStart, 71, "the start of a chunk range is no number") \
  X(kRuntimeStackOrdinal, 72, "a stack named by an ordinal other than \"this\"; go: a substack not named by id, name or number") \
  X(kRuntimeFieldChunk, 73, "the chunk of a field's text") \
  X(kRuntimeTokenChunk, 74, "a token chunk") \
  X(kRuntimeWordChunk, 75, "a word chunk") \
  X(kRuntimeDeleteRefused, 76, "the object refused to be deleted") \
  X(kRuntimeNoObject, 77, "the object of a reference is not there") \
  X(kRuntimeChunkPropertyGet, 78, "a property of a field's chunk could not be read") \
  X(kRuntimeReferenceVariable, 79, "the variable or resource of a reference") \
  X(kRuntimeReferenceValue, 81, "the operand of a reference") \
  X(kRuntimeChunkExtract, 82, "the chunk of a value; the source is the value") \
  X(kRuntimeChunkLocate, 83, "the chunk of a variable's or button's text") \
  X(kRuntimeChunkPropertySet, 84, "a property of a field's chunk could not be set") \
  X(kRuntimeChunkStore, 85, "the changed text could not be stored") \
  X(kRuntimeNoSuchGroup, 87, "no such background or group") \
  X(kRuntimeNoSuchCard, 88, "no such card") \
  X(kRuntimeNoSuchControl, 89, "no such control; the source is its name") \
  X(kRuntimeObjectProperty, 90, "the object refused to give or take its text or property") \
  X(kRuntimeNoSuchStack, 91, "no such stack") \
  X(kRuntimeNoFixedObject, 92, "the object a word names (me, the target, an owner, ...) is not there") \
  X(kRuntimeSelectClosed, 93, "select: the object is not open") \
  X(kRuntimeNoTextToRead, 94, "the object holds no text") \
  X(kRuntimePutNoObject, 95, "put: the destination object is not there") \
  X(kRuntimeChunkVariable, 96, "the variable of a chunk") \
  X(kRuntimePutNoText, 97, "put: the destination object holds no text") \
  X(kRuntimeClickInterrupted, 98, "click: interrupted while the button was down") \
  X(kRuntimeClickButton, 99, "click: the button is no number") \
  X(kRuntimeClickPoint, 100, "click: the point") \
  X(kRuntimeClickNotPoint, 101, "click: the text is no point; the source is the text") \
  X(kRuntimeClickNoWindow, 102, "click: the default stack is not open; the source is the point") \
  X(kRuntimeCloneName, 103, "clone: the name") \
  X(kRuntimeCloneNothing, 104, "clone: nothing could be copied") \
  X(kRuntimeCloneCantModify, 105, "clone: the stack cannot be changed") \
  X(kRuntimeCloneSource, 106, "clone: no such object") \
  X(kRuntimeCloseName, 107, "close: the name") \
  X(kRuntimeCloseNotStack, 108, "close: the object is no stack") \
  X(kRuntimeBadChosenColor, 109, "a colour palette's chosen colour that does not parse") \
  X(kRuntimeCompactNoObject, 110, "compact: no such object") \
  X(kRuntimeCompactNotStack, 111, "compact: the object is no stack") \
  X(kRuntimeCompoundPeriods, 112, "compound: the periods are no number") \
  X(kRuntimeCompoundRate, 113, "compound: the rate is no number") \
  X(kRuntimeCompressArgument, 114, "compress: the argument") \
  X(kRuntimeCompressFailed, 115, "compress: the deflate stream could not be made") \
  X(kRuntimeConcatSpaceLeft, 116, "\"&&\": the left operand") \
  X(kRuntimeConcatSpaceRight, 117, "\"&&\": the right operand") \
  X(kRuntimeConcatLeft, 118, "\"&\": the left operand") \
  X(kRuntimeConcatRight, 119, "\"&\": the right operand") \
  X(kRuntimeContainsLeft, 120, "contains: the left operand") \
  X(kRuntimeContainsRight, 121, "contains: the right operand") \
  X(kRuntimeConvertValue, 122, "convert: the value") \
  X(kRuntimeConvertStore, 123, "convert: storing the converted value; the source is its text") \
  X(kRuntimeCopyDestinationType, 124, "copy and cut: the destination cannot hold an object (a control needs a stack, card or group, anything else a stack)") \
  X(kRuntimeCopyDestinationNotFound, 125, "copy and cut: no such destination") \
  X(kRuntimeCopyTarget, 126, "copy and cut: no such object, or one that cannot be copied") \
  X(kRuntimeCosArgument, 129, "cos: the argument is no number") \
  X(kRuntimeCosDomain, 130, "cos: no result for the argument") \
  X(kRuntimeCreateContainer, 131, "create: the container is no group (for a stack: no group or stack), or the new stack could not join the stack") \
  X(kRuntimeCreateName, 132, "create: the name, or the folder's or alias's path") \
  X(kRuntimeCreateAliasName, 133, "create alias: the alias's path") \
  X(kRuntimeCreateCantModify, 134, "create: the default stack cannot be changed") \
  X(kRuntimeCropNoImage, 135, "crop: no such image") \
  X(kRuntimeCropNotImage, 136, "crop: not an image, or one linked to its file") \
  X(kRuntimeCropRectangle, 137, "crop: the rectangle") \
  X(kRuntimeCropNotRectangle, 138, "crop: not a rectangle") \
  X(kRuntimeDecompressArgument, 140, "decompress: the argument") \
  X(kRuntimeNotCompressed, 141, "decompress: not a gzip member, or too short for its header, optional fields and trailer") \
  X(kRuntimeDecompressFailed, 142, "decompress: a corrupt or cut-off deflate stream, or data whose length or CRC-32 differs from the trailer's") \
  X(kRuntimeDeletePath, 143, "delete: restricted mode refuses the file, folder or file URL, or its path failed") \
  X(kRuntimeDeleteObject, 144, "delete: an object could not be deleted") \
  X(kRuntimeFlagObject, 145, "a flag set on an object, or on a chunk of what is no button") \
  X(kRuntimeDivideCommandArray, 147, "divide: the arithmetic on an array") \
  X(kRuntimeDivideCommandDestination, 148, "divide: the destination is no number or no container") \
  X(kRuntimeDivideCommandValue, 149, "divide: the value is no number") \
  X(kRuntimeDivideCommandStore, 150, "divide: the quotient cannot be stored") \
  X(kRuntimeDivideCommandArrayValue, 151, "divide: by an array, a destination that is none") \
  X(kRuntimeDivideCommandOverflow, 152, "divide: the quotient overflows") \
  X(kRuntimeDivideCommandByZero, 153, "divide: by zero") \
  X(kRuntimeDivArray, 154, "div: the arithmetic on an array") \
  X(kRuntimeDivLeft, 155, "div: the left operand is no number") \
  X(kRuntimeDivRight, 156, "div: the right operand is no number") \
  X(kRuntimeDivRightArray, 157, "div: an array on the right only") \
  X(kRuntimeDivOverflow, 158, "div: the quotient overflows") \
  X(kRuntimeDivByZero, 159, "div: by zero") \
  X(kRuntimeAbortedText, 160, "a text run as statements was stopped by the user") \
  X(kRuntimeTextStatementParse, 161, "a text run as statements does not parse") \
  X(kRuntimeTextStatementFailed, 162, "a statement of a text run as statements") \
  X(kRuntimeDoScript, 163, "do: the text to run") \
  X(kRuntimeDoLanguage, 164, "do: the language") \
  X(kRuntimeTextNotAWord, 166, "a text run as statements starts a line with no word") \
  X(kRuntimeTextBlockWord, 167, "a text run as statements holds a word that starts no statement") \
  X(kRuntimeNamedActionName, 169, "doMenu: the action's name") \
  X(kRuntimeDragInterrupted, 171, "drag: interrupted") \
  X(kRuntimeDragButton, 172, "drag: the button is no number") \
  X(kRuntimeDragEnd, 173, "drag: the end point") \
  X(kRuntimeDragEndNotPoint, 174, "drag: the end is no point; the source is the text") \
  X(kRuntimeDragStart, 175, "drag: the start point") \
  X(kRuntimeDragStartNotPoint, 176, "drag: the start is no point; the source is the text") \
  X(kRuntimeDriverNamesArgument, 177, "driverNames: the argument") \
  X(kRuntimeDrivesArgument, 178, "drives: the argument") \
  X(kRuntimeEditNoObject, 179, "edit: the object is not there") \
  X(kRuntimeEncryptArgument, 180, "encrypt: the argument") \
  X(kRuntimeEqualOperands, 181, "\"=\": an operand") \
  X(kRuntimeExp10Argument, 182, "exp10: the argument is no number") \
  X(kRuntimeExp10Domain, 183, "exp10: no result for the argument") \
  X(kRuntimeExp1Argument, 184, "exp1: the argument is no number") \
  X(kRuntimeExp1Domain, 185, "exp1: no result for the argument") \
  X(kRuntimeExp2Argument, 186, "exp2: the argument is no number") \
  X(kRuntimeExp2Domain, 187, "exp2: no result for the argument") \
  X(kRuntimeExportPath, 188, "export: the path of the file or of the mask file") \
  X(kRuntimeExportCantWrite, 189, "export: restricted mode, or the file does not open for writing; the source is the path") \
  X(kRuntimeExportFailed, 190, "export: the picture could not be written, or not put into the container") \
  X(kRuntimeExportNoImage, 191, "export: no such image, a clause of the snapshot, or no image open on a card") \
  X(kRuntimeExportNotImage, 192, "export: the object is no image") \
  X(kRuntimeExpArgument, 195, "exp: the argument is no number") \
  X(kRuntimeExpDomain, 196, "exp: no result for the argument") \
  X(kRuntimeExtentsArgument, 197, "extents: the argument") \
  X(kRuntimeCompareLeft, 198, "a comparison: the left operand") \
  X(kRuntimeCompareRight, 199, "a comparison: the right operand") \
  X(kRuntimeNoChunkProperty, 200, "a property that a range of a field's text does not have") \
  X(kRuntimeBadHilitedLine, 201, "a hilited line number that is no number") \
  X(kRuntimeBadBarThickness, 202, "an embedded scrollbar's thickness is not a number") \
  X(kRuntimeBadTextShift, 203, "a text shift that is no 16-bit number") \
  X(kRuntimeBadTabStops, 204, "tab stops that are not whole numbers of at least 1, or add up past 65535") \
  X(kRuntimeRestricted, 205, "restricted mode refuses access to files, processes and the system") \
  X(kRuntimeFilterContainer, 206, "filter: the container's value") \
  X(kRuntimeFilterPattern, 207, "filter: the pattern") \
  X(kRuntimeFilterStore, 208, "filter: putting the kept lines back") \
  X(kRuntimeFindText, 209, "find: the text") \
  X(kRuntimeFlipNoImage, 210, "flip: no such image") \
  X(kRuntimeFlipNotImage, 211, "flip: not an image") \
  X(kRuntimeFlushEventsArgument, 212, "flushEvents: the argument") \
  X(kRuntimeFocusRefused, 213, "focus: no control, or one that takes no focus") \
  X(kRuntimeFontNamesArgument, 214, "fontNames: the argument") \
  X(kRuntimeFontNameArgument, 215, "fontLanguage and fontSizes: the font name") \
  X(kRuntimeFontStylesName, 216, "fontStyles: the font name") \
  X(kRuntimeFontStylesSize, 217, "fontStyles: the size is no 16-bit integer") \
  X(kRuntimeFormat, 218, "format: the template, a missing or unconvertible argument, or a conversion it does not know") \
  X(kRuntimeCallFailed, 219, "a handler call or command call that no handler took, or whose handler failed") \
  X(kRuntimeBadArgument, 220, "an argument of a call, or of a list function, failed or is no number") \
  X(kRuntimeListItemNotANumber, 222, "an item of a number list is no number; the source is the item") \
  X(kRuntimeGetValue, 223, "get: the value") \
  X(kRuntimeGetStore, 224, "get: \"it\" cannot take the value") \
  X(kRuntimeGlobalLocPoint, 225, "globalLoc: the argument is no point") \
  X(kRuntimeGoBackground, 226, "go: the background's expression") \
  X(kRuntimeGoStack, 228, "go: the stack's expression") \
  X(kRuntimeGoWindow, 229, "go: no open stack's window to take over, or it cannot be taken over") \
  X(kRuntimeGoPopup, 230, "go: a popup mode outside a button that can track the menu") \
  X(kRuntimeGoNoDestination, 231, "go: no destination") \
  X(kRuntimeGrabNotControl, 232, "grab: the object is not a control or group") \
  X(kRuntimeNotAnInteger, 233, "a setting that takes integers (dashes, gradient repeat) is given none") \
  X(kRuntimeGreaterEqualOperands, 234, "\">=\": an operand") \
  X(kRuntimeGreaterThanOperands, 235, "\">\": an operand") \
  X(kRuntimeBadGroupSize, 236, "the size of a group's inner bounds") \
  X(kRuntimeBadChoice, 237, "the chosen button of a group, by number or id") \
  X(kRuntimeGroupTarget, 238, "group: a target is no group or control on a card") \
  X(kRuntimeGroupEmpty, 239, "parentheses with nothing inside") \
  X(kRuntimeAbortRequested, 240, "a handler call stopped by the user") \
  X(kRuntimeStatementFailed, 241, "a statement failed, or a next-round or leave-loop status outside a loop") \
  X(kRuntimeArgumentNotBound, 242, "the arguments could not be bound to the handler's parameters") \
  X(kRuntimeHasMemoryArgument, 244, "hasMemory: the argument is no number") \
  X(kRuntimeHideEffect, 245, "hide: the visual effect failed; the handler goes on") \
  X(kRuntimeHideObject, 246, "hide: the object") \
  X(kRuntimeHostAddressArgument, 247, "hostAddress: the argument") \
  X(kRuntimeHostAddressToNameArgument, 248, "hostAddressToName: the argument") \
  X(kRuntimeHostNameToAddressArgument, 250, "hostNameToAddress: the argument") \
  X(kRuntimeIfCondition, 252, "if: the condition") \
  X(kRuntimeIfStatements, 253, "if: a statement of the chosen part") \
  X(kRuntimeBadPixmapHandle, 254, "an image's pixmap handle names no live pixmap of the window-system layer of the right depth") \
  X(kRuntimeBadHotSpot, 255, "an image's hot spot is given no point") \
  X(kRuntimeBadObjectId, 256, "a control's id is given no whole number") \
  X(kRuntimeObjectIdTaken, 257, "a control's id is one that another control of the stack has") \
  X(kRuntimeNotOpen, 258, "a control's id or pixmap handles change only while it is open") \
  X(kRuntimeBadHotSpotX, 259, "an image's hot spot across is given no number") \
  X(kRuntimeBadHotSpotY, 260, "an image's hot spot down is given no number") \
  X(kRuntimeImportExpression, 261, "import: the path, the mask path, the rectangle, the window or the display") \
  X(kRuntimeImportCantOpen, 262, "import: restricted mode, or the file does not open; the source is the path") \
  X(kRuntimeImportFailed, 263, "import: the file could not be read into an object; the source is the path") \
  X(kRuntimeImportCantModify, 264, "import: the default stack cannot be changed") \
  X(kRuntimeInsertObject, 265, "insert: no such object, or its script does not compile") \
  X(kRuntimeIntersectObject, 267, "intersect: an object not found") \
  X(kRuntimeIsLeft, 268, "is: the left (or only) operand") \
  X(kRuntimeIsRight, 269, "is: the right operand") \
  X(kRuntimeIsCompare, 270, "is: the operands could not be compared") \
  X(kRuntimeWithinPoint, 271, "is within: the point; the source is its text") \
  X(kRuntimeWithinRect, 272, "is within: the rectangle; the source is its text") \
  X(kRuntimeIsNumberArgument, 273, "isNumber: the argument") \
  X(kRuntimeMacToIsoArgument, 274, "macToIso: the argument") \
  X(kRuntimeListFirst, 275, "a comma list: the first part") \
  X(kRuntimeListSecond, 276, "a comma list: the second part") \
  X(kRuntimeKeysArgument, 277, "keys: the argument") \
  X(kRuntimeKillRefused, 278, "kill: refused in restricted mode, or the process name") \
  X(kRuntimeKillSignal, 279, "kill: the signal") \
  X(kRuntimeLaunchArgument, 280, "launch: the document, program or URL") \
  X(kRuntimeLengthArgument, 281, "length: the argument") \
  X(kRuntimeLessEqualOperands, 282, "\"<=\": an operand") \
  X(kRuntimeLessThanOperands, 283, "\"<\": an operand") \
  X(kRuntimeLn1Argument, 284, "ln1: the argument is no number") \
  X(kRuntimeLn1Domain, 285, "ln1: no result for the argument") \
  X(kRuntimeLnArgument, 286, "ln: the argument is no number") \
  X(kRuntimeLnDomain, 287, "ln: no result for the argument") \
  X(kRuntimeLoadFirst, 288, "load: the resource of a request") \
  X(kRuntimeLoadSecond, 289, "load: the message of a request") \
  X(kRuntimeLocalLocPoint, 290, "localLoc: the argument is no point") \
  X(kRuntimeLog10Argument, 291, "log10: the argument is no number") \
  X(kRuntimeLog10Domain, 292, "log10: no result for the argument") \
  X(kRuntimeLog2Argument, 293, "log2: the argument is no number") \
  X(kRuntimeLog2Domain, 294, "log2: no result for the argument") \
  X(kRuntimeLongFilePathArgument, 295, "longFilePath: the argument") \
  X(kRuntimeForeignTextArgument, 296, "foreignText: the argument") \
  X(kRuntimeMarkNotCard, 297, "mark: the object is not a card") \
  X(kRuntimeMarkText, 298, "mark: the text to find, or the condition (it failed, or is neither true nor false)") \
  X(kRuntimeMatchStorage, 299, "matchText and matchChunk: an argument from the third on names no variable (matchChunk: no container)") \
  X(kRuntimeMatchPattern, 301, "matchText and matchChunk: the pattern fails or does not compile; the source is the matcher's text") \
  X(kRuntimeMatchSubject, 302, "matchText and matchChunk: the text") \
  X(kRuntimeMatrixMultiplyArgument, 304, "matrixMultiply: an argument") \
  X(kRuntimeMatrixMultiply, 305, "matrixMultiply: the arrays are no matrices of numbers whose sizes fit") \
  X(kRuntimeMax, 306, "max: its numbers") \
  X(kRuntimeMciSendStringArgument, 307, "mciSendString: the command, or none (the article form)") \
  X(kRuntimeMd5DigestArgument, 308, "md5Digest: the argument, or the crypto library gave no digest") \
  X(kRuntimeMedian, 309, "median: its numbers") \
  X(kRuntimeMergeArgument, 310, "merge: the argument") \
  X(kRuntimeMinusArray, 311, "\"-\": the arithmetic on an array") \
  X(kRuntimeMinusLeft, 312, "\"-\": the left operand is no number") \
  X(kRuntimeMinusRight, 313, "\"-\": the right operand is no number") \
  X(kRuntimeMinusRightArray, 314, "\"-\": an array on the right only") \
  X(kRuntimeMinusOverflow, 315, "\"-\": the difference overflows") \
  X(kRuntimeMin, 316, "min: its numbers") \
  X(kRuntimeModArray, 317, "mod: the arithmetic on an array") \
  X(kRuntimeModLeft, 318, "mod: the left operand is no number") \
  X(kRuntimeModRight, 319, "mod: the right operand is no number") \
  X(kRuntimeModRightArray, 320, "mod: an array on the right only") \
  X(kRuntimeModOverflow, 321, "mod: the result overflows") \
  X(kRuntimeModByZero, 322, "mod: by zero") \
  X(kRuntimeMouseArgument, 323, "mouse: the button number is no number") \
  X(kRuntimeMoveInterrupted, 324, "move: interrupted") \
  X(kRuntimeMoveObject, 325, "move: no such object") \
  X(kRuntimeMoveDestination, 326, "move: the destination") \
  X(kRuntimeMoveDuration, 327, "move: the time") \
  X(kRuntimeMoveDurationNumber, 328, "move: the time is no number") \
  X(kRuntimeMoveNotPoints, 329, "move: the destination is no point or list of points; the source is the text") \
  X(kRuntimeMoveStart, 330, "move: the start point") \
  X(kRuntimeMoveStartNotPoint, 331, "move: the start is no point; the source is the text") \
  X(kRuntimeMultiplyArray, 332, "multiply: the arithmetic on an array") \
  X(kRuntimeMultiplyDestination, 333, "multiply: the destination is no number or no container") \
  X(kRuntimeMultiplyValue, 334, "multiply: the value is no number") \
  X(kRuntimeMultiplyStore, 335, "multiply: the product cannot be stored") \
  X(kRuntimeMultiplyArrayValue, 336, "multiply: by an array, a destination that is none") \
  X(kRuntimeMultiplyOverflow, 337, "multiply: the product overflows") \
  X(kRuntimeNotEqualOperands, 338, "\"<>\": an operand") \
  X(kRuntimeNotOperand, 339, "not: the operand") \
  X(kRuntimeBitNotOperand, 340, "bitNot: the operand") \
  X(kRuntimeNumToCharArgument, 341, "numToChar: the argument fails or is no number") \
  X(kRuntimeBadAlignment, 342, "a text alignment that is none") \
  X(kRuntimeBadColor, 343, "a colour of an object that does not parse") \
  X(kRuntimeBadColorList, 344, "an object's list of colours that does not parse") \
  X(kRuntimeCantRelayer, 345, "the object cannot move to that layer") \
  X(kRuntimeBadTextStyle, 346, "a text style that is none") \
  X(kRuntimeCantDelete, 347, "the object cannot be deleted") \
  X(kRuntimeNoSuchGetProperty, 348, "the object has no such property to get") \
  X(kRuntimeBadLayer, 349, "a layer that is no number") \
  X(kRuntimeBadMouseLoc, 350, "the screen point to move the pointer to") \
  X(kRuntimeBadMargin, 351, "margins that are no number or four numbers") \
  X(kRuntimeBadBoolean, 352, "an object's flag is neither true nor false") \
  X(kRuntimeHandlerFailed, 353, "a handler of the object failed; the source is the object's full id") \
  X(kRuntimeBadInteger, 354, "an object's number property is given no integer") \
  X(kRuntimeBadPoint, 355, "an object's point property is given no point") \
  X(kRuntimeBadRect, 356, "a rectangle property is given no rectangle") \
  X(kRuntimeBadPixel, 358, "a pixel value that is no integer") \
  X(kRuntimeBadPattern, 359, "a pattern that is no number") \
  X(kRuntimeScriptRunning, 360, "the script of a running handler cannot change") \
  X(kRuntimeNoSuchSetProperty, 361, "the object has no such property to set") \
  X(kRuntimeBadLineHeight, 362, "a text height that is no number") \
  X(kRuntimeBadTextSize, 363, "a text size that is no number") \
  X(kRuntimeChunkOffsetSkip, 364, "offset and the chunk offsets: the number of chunks to skip is no number") \
  X(kRuntimeChunkOffsetTarget, 365, "offset and the chunk offsets: the text to find") \
  X(kRuntimeChunkOffsetText, 366, "offset and the chunk offsets: the text to search") \
  X(kRuntimeOpenMessage, 367, "open: the message") \
  X(kRuntimeStreamName, 368, "open or read: the stream's name; the encryption commands: the cipher name, key, password, salt, IV or passphrase, or a key length that is no number") \
  X(kRuntimeOpenRestricted, 369, "open, launch, rename and record: refused in restricted mode") \
  X(kRuntimeOrLeft, 370, "or: the left operand") \
  X(kRuntimeOrRight, 371, "or: the right operand") \
  X(kRuntimeBitOrLeft, 372, "bitOr: the left operand") \
  X(kRuntimeBitOrRight, 373, "bitOr: the right operand") \
  X(kRuntimeDivideArray, 374, "\"/\": the arithmetic on an array") \
  X(kRuntimeDivideLeft, 375, "\"/\": the left operand is no number") \
  X(kRuntimeDivideRight, 376, "\"/\": the right operand is no number") \
  X(kRuntimeDivideRightArray, 377, "\"/\": an array on the right only") \
  X(kRuntimeDivideOverflow, 378, "\"/\": the quotient overflows") \
  X(kRuntimeDivideByZero, 379, "\"/\": by zero") \
  X(kRuntimeParameter, 380, "an argument of a command, handler or list-function call") \
  X(kRuntimeParamValue, 381, "param: the parameter's value cannot be given; the source is its text") \
  X(kRuntimeParamArgument, 382, "param: the argument is no number") \
  X(kRuntimePeerAddressArgument, 385, "peerAddress: the argument") \
  X(kRuntimePlaceRefused, 386, "place: the card is of another stack, or shows the group already") \
  X(kRuntimePlaceNoGroup, 387, "place: no such group") \
  X(kRuntimePlaceNoCard, 388, "place: no such card") \
  X(kRuntimePlaceNotGroup, 389, "place: the object is no group on a card or stack") \
  X(kRuntimePlaceNotCard, 390, "place: the object is no card") \
  X(kRuntimePlayName, 391, "play and prepare: the stack, or the name of what to play") \
  X(kRuntimePlayLocation, 392, "play and prepare: a movie's location is no point; the source is its text") \
  X(kRuntimePlayOptions, 393, "play and prepare: a movie's options") \
  X(kRuntimePlusLeft, 394, "\"+\": the left operand is no number") \
  X(kRuntimePlusRight, 395, "\"+\": the right operand is no number") \
  X(kRuntimePlusOverflow, 396, "\"+\": the sum overflows") \
  X(kRuntimePopStore, 397, "pop: the container cannot take the card's id") \
  X(kRuntimePostDestination, 398, "post: the destination") \
  X(kRuntimePostData, 399, "post: the data") \
  X(kRuntimePowerLeft, 400, "\"^\": the left operand is no number") \
  X(kRuntimePowerRight, 401, "\"^\": the right operand is no number") \
  X(kRuntimePowerOverflow, 402, "\"^\": the power overflows") \
  X(kRuntimePrintAreaCorner, 403, "print: a corner of the area") \
  X(kRuntimePrintCount, 404, "print: the number of cards is no number") \
  X(kRuntimePrintDestination, 405, "print: the rectangle on the page") \
  X(kRuntimePrintAreaPoint, 408, "print: a corner of the area is no point") \
  X(kRuntimePrintDestinationRect, 409, "print: the rectangle on the page is no rectangle") \
  X(kRuntimePrintNotCard, 410, "print: the object is no card or stack") \
  X(kRuntimePrintStackClosed, 411, "print: the stack is not open") \
  X(kRuntimePrintNoStack, 412, "print: no such card or stack") \
  X(kRuntimeBadArcAngle, 413, "arcAngle: no number") \
  X(kRuntimeBadBlinkRate, 414, "blinkRate: no number") \
  X(kRuntimeBadColorSetting, 415, "an engine colour setting that does not parse") \
  X(kRuntimeBadPlatformText, 416, "platformText64: refused by the window system") \
  X(kRuntimeCountFailed, 418, "the number of objects or chunks could not be counted") \
  X(kRuntimeBadDragSpeed, 419, "dragSpeed: no number") \
  X(kRuntimeBadGlobalNumber52, 420, "globalNumber52: no number") \
  X(kRuntimeBadGlobalNumber63, 421, "globalNumber63: no number") \
  X(kRuntimePropertyKeyFailed, 422, "the key of a property") \
  X(kRuntimeBadGridSize, 423, "gridSize: no number") \
  X(kRuntimeBadIdleRate, 424, "idleRate, idleTicks or qtIdleRate: no number") \
  X(kRuntimeBadLineSize, 425, "lineSize, penWidth or penHeight: no number") \
  X(kRuntimeBadGlobalNumber23, 426, "globalNumber23: no number") \
  X(kRuntimeBadMultiSpace, 427, "multiSpace: no number") \
  X(kRuntimeBadPolySides, 428, "polySides: no number") \
  X(kRuntimeBadGlobalNumber49, 429, "globalNumber49: no number") \
  X(kRuntimeBadSelectionInterval, 430, "selectionInterval: no number") \
  X(kRuntimeBadDragDelta, 431, "dragDelta: no number") \
  X(kRuntimeBadGlobalNumber56, 432, "globalNumber56: no number") \
  X(kRuntimeBadRoundRadius, 433, "roundRadius: no number") \
  X(kRuntimeBadSlices, 434, "slices: no number") \
  X(kRuntimeBadStartAngle, 435, "startAngle: no number") \
  X(kRuntimeBadTraceDelay, 436, "traceDelay or traceNumber77: no number") \
  X(kRuntimeNoTraceStack, 437, "traceStack: no such stack") \
  X(kRuntimeBadPrintSetting, 438, "a print setting that does not parse") \
  X(kRuntimeBadRepeatRate, 439, "repeatRate: no number") \
  X(kRuntimeBadGlobalNumber340, 440, "globalNumber340: no number") \
  X(kRuntimeBadTypeRate, 441, "typeRate: no number") \
  X(kRuntimeBadGlobalNumber283, 442, "globalNumber283: no number") \
  X(kRuntimeBadPlatformNumber, 443, "platformNumber35, 36 or 37: no number") \
  X(kRuntimeBadToolCursor, 444, "brush, eraser or spray: no number") \
  X(kRuntimeNoToolCursorImage, 445, "brush, eraser or spray: no such image") \
  X(kRuntimeBadBrushPattern, 446, "brushPattern: no number") \
  X(kRuntimeNoBrushPatternImage, 447, "brushPattern: no such image") \
  X(kRuntimeNeedsObject, 448, "a property that needs an object used without one; a get-only property set") \
  X(kRuntimeObjectRefusedSet, 449, "the object refused the property; also a flag command's object") \
  X(kRuntimeBadCursor, 450, "cursor or defaultCursor: no number") \
  X(kRuntimeNoCursorImage, 451, "cursor or defaultCursor: no such cursor") \
  X(kRuntimeBadBooleanSetting, 452, "an engine flag is neither true nor false") \
  X(kRuntimeBadNumberSetting, 453, "an engine number setting is given no number") \
  X(kRuntimeNoDefaultStack, 454, "defaultStack: no such stack") \
  X(kRuntimeNoMenuGroup, 455, "defaultMenuBar: no such group") \
  X(kRuntimeObjectRefusedGet, 456, "the object, or the engine, refused to give the property") \
  X(kRuntimeBadCenturyCutoff, 457, "centuryCutoff: no number") \
  X(kRuntimeBadPenPattern, 458, "penPattern: no number") \
  X(kRuntimeNoPenPatternImage, 459, "penPattern: no such image") \
  X(kRuntimeBadRandomSeed, 460, "randomSeed: no number") \
  X(kRuntimeBadSocketTimeout, 461, "socketTimeoutInterval: no number") \
  X(kRuntimeBadSystemNumber127, 462, "systemNumber127: no number") \
  X(kRuntimePushNotCard, 463, "push: the object is no card; also a tool name that is not one of the tools") \
  X(kRuntimePushNoObject, 464, "push: no such object") \
  X(kRuntimePutValue, 465, "put: the value") \
  X(kRuntimePutStore, 466, "put: the destination cannot take the value") \
  X(kRuntimePutMessageBox, 467, "put: the message box cannot take the value") \
  X(kRuntimeQueryRegistryKey, 468, "queryRegistry: the key path") \
  X(kRuntimeRandomArgument, 469, "random: the argument is no number from 1 to 4294967295") \
  X(kRuntimeReadInterrupted, 470, "read: the wait for data was interrupted") \
  X(kRuntimeReadPosition, 471, "read: the position; the encryption commands: the data") \
  X(kRuntimeReadClause, 472, "read: no count, terminator or message") \
  X(kRuntimeReadTimeout, 473, "read: the time-out") \
  X(kRuntimeReadTimeoutNumber, 475, "read: the time-out is no number") \
  X(kRuntimeReadTerminator, 476, "read: the terminating text") \
  X(kRuntimeReadCount, 478, "read: the count is no number") \
  X(kRuntimeRecordPath, 480, "record: the file") \
  X(kRuntimeBadRecordCompression, 481, "recordCompression: not four characters") \
  X(kRuntimeBadRecordInput, 482, "recordInput: not four characters") \
  X(kRuntimeRemoveNoObject, 483, "remove: no such object or card") \
  X(kRuntimeRemoveNotGroup, 484, "remove: the object is no group") \
  X(kRuntimeRemoveNotCard, 485, "remove: the object is no card") \
  X(kRuntimeRenameOld, 486, "rename: the old path") \
  X(kRuntimeRenameNew, 487, "rename: the new path") \
  X(kRuntimeRepeatAborted, 488, "repeat: stopped by the user") \
  X(kRuntimeRepeatCount, 489, "repeat: the count or the value to go through") \
  X(kRuntimeRepeatBody, 490, "repeat: a statement of the body") \
  X(kRuntimeRepeatUntil, 491, "repeat until: the condition") \
  X(kRuntimeRepeatWhile, 492, "repeat while: the condition") \
  X(kRuntimeRepeatEndValue, 493, "repeat with: the end value") \
  X(kRuntimeRepeatStartValue, 494, "repeat with: the start value") \
  X(kRuntimeRepeatStep, 495, "repeat with: the step is no number or 0") \
  X(kRuntimeRepeatVariable, 496, "repeat: the loop variable") \
  X(kRuntimeReplaceStore, 497, "replace: putting the text back") \
  X(kRuntimeReplacePattern, 498, "replace: the pattern fails, is an array or is empty") \
  X(kRuntimeReplaceWith, 499, "replace: the replacement fails or is an array") \
  X(kRuntimeReplaceContainer, 500, "replace: the container's value") \
  X(kRuntimeReplaceTextPattern, 501, "replaceText: the pattern fails or does not compile; the source is the matcher's text") \
  X(kRuntimeReplaceTextValue, 502, "replaceText: the text or the replacement") \
  X(kRuntimeReplyKeyword, 503, "reply: the keyword") \
  X(kRuntimeReplyValue, 504, "reply: the reply") \
  X(kRuntimeRequestData, 505, "request event: the event data") \
  X(kRuntimeRequestItem, 506, "request: the item") \
  X(kRuntimeRequestProgram, 507, "request: the program") \
  X(kRuntimeRequestRestricted, 508, "request: refused in restricted mode") \
  X(kRuntimeResourceArgument, 509, "copyResource, deleteResource, getResource, getResources and setResource: an argument, a type that is not four characters, or setResource without a name or id") \
  X(kRuntimeResourceRestricted, 510, "copyResource, deleteResource, getResource, getResources and setResource: restricted mode") \
  X(kRuntimeReturnValue, 511, "return: a value") \
  X(kRuntimeRevertFirstStack, 512, "revert: the first stack cannot be reverted") \
  X(kRuntimeRotateNoImage, 513, "rotate: no such image") \
  X(kRuntimeRotateNotImage, 514, "rotate: not an image, or one linked to its file") \
  X(kRuntimeRotateAngle, 515, "rotate: the angle is no number") \
  X(kRuntimeRoundArguments, 516, "round: an argument is no number") \
  X(kRuntimeSavePath, 517, "save: the path") \
  X(kRuntimeSaveRestricted, 518, "save: refused in restricted mode") \
  X(kRuntimeSaveNoObject, 519, "save: no such object") \
  X(kRuntimeSaveNotStack, 520, "save: the object is no stack") \
  X(kRuntimeSeekName, 521, "seek: the file name") \
  X(kRuntimeSeekPosition, 522, "seek: the position, or the file refused the move; the source is the position") \
  X(kRuntimeSeekNotOpen, 523, "seek: the file is not open; the source is the name") \
  X(kRuntimeSelectFailed, 524, "select: a chunk or object could not be selected") \
  X(kRuntimeSelectionObject, 525, "selectedChunk, selectedLine, selectedLoc and selectedText: the object is not found or is no button or field") \
  X(kRuntimeSelectedButtonFamily, 526, "selectedButton: the family number fails or is no number") \
  X(kRuntimeSelectedButtonObject, 527, "selectedButton: the object is not found or is no card or stack") \
  X(kRuntimeSendMessage, 529, "send and call: the message, its handler failed, or only direct calls reach it; the source is its name") \
  X(kRuntimeSendDelay, 530, "send: the delay is no number") \
  X(kRuntimeSendProgram, 531, "send to a program: the program's name") \
  X(kRuntimeSendTarget, 532, "send and call: no such object") \
  X(kRuntimeSendRestricted, 533, "send to a program: refused in restricted mode") \
  X(kRuntimeSetValue, 534, "set: the value") \
  X(kRuntimeSetRefused, 535, "set: the property refused the value; also a text that is no number format") \
  X(kRuntimeRegistryRestricted, 536, "queryRegistry, setRegistry, deleteRegistry and listRegistry: restricted mode") \
  X(kRuntimeRegistryArgument, 537, "setRegistry, deleteRegistry and listRegistry: an argument") \
  X(kRuntimeKillInterrupted, 538, "kill: the wait for the process to end was interrupted") \
  X(kRuntimeShellStart, 539, "shell: the command could not be started") \
  X(kRuntimeShellArgument, 540, "shell: the argument") \
  X(kRuntimeShellRestricted, 541, "shell: restricted mode") \
  X(kRuntimeShortFilePathArgument, 542, "shortFilePath: the argument") \
  X(kRuntimeShowEffect, 543, "show: the visual effect failed; the handler goes on") \
  X(kRuntimeShowPositionRefused, 544, "show: the object refused the position; the source is the position") \
  X(kRuntimeShowCount, 545, "show: the number of cards is no number") \
  X(kRuntimeShowPosition, 546, "show: the position") \
  X(kRuntimeShowObject, 547, "show: the object") \
  X(kRuntimeSinArgument, 548, "sin: the argument is no number") \
  X(kRuntimeSinDomain, 549, "sin: no result for the argument") \
  X(kRuntimeSortContainer, 550, "sort: the container's value") \
  X(kRuntimeSortTarget, 551, "sort: a target that cannot be sorted this way, or the sort failed") \
  X(kRuntimeSortNothing, 552, "sort: nothing to sort") \
  X(kRuntimeSpecialFolderPathArgument, 553, "specialFolderPath: the argument") \
  X(kRuntimeSqrtArgument, 554, "sqrt: the argument is no number") \
  X(kRuntimeSqrtDomain, 555, "sqrt: no result for the argument") \
  X(kRuntimeBadDecorations, 556, "decorations: a word that names no decoration; the source is the value") \
  X(kRuntimeStackIdTooLow, 557, "id of a stack: below the ids it has given; the source is the value") \
  X(kRuntimeWrongPassword, 558, "passKey: not the stack's password (the attempt is never recorded)") \
  X(kRuntimeNoSuchSubstack, 559, "substacks: a name that is no substack; the source is the name") \
  X(kRuntimeCantMoveStack, 560, "mainStack: the stack cannot move under that main stack") \
  X(kRuntimeBadIcon, 561, "icon: no number") \
  X(kRuntimeBadWindowSize, 563, "a window size limit: no 16-bit number; the source is the value") \
  X(kRuntimeScriptLocked, 564, "the stack's scripts are protected") \
  X(kRuntimeNoSuchMainStack, 565, "mainStack: no stack of that name; the source is the name") \
  X(kRuntimeNotMainStack, 566, "a property of main stacks set on a substack, or a main stack that is none") \
  X(kRuntimeStartNoObject, 568, "start and stop: no such object, or no such stack, or one whose script does not compile") \
  X(kRuntimeStartEditingRefused, 569, "start editing: the group's stack cannot be modified") \
  X(kRuntimeStartNotPlayerOrGroup, 570, "start: the object is neither a player nor a group") \
  X(kRuntimeDispatchParameter, 572, "dispatch: a parameter") \
  X(kRuntimeSendStatement, 573, "send and call: a message nobody handled failed as a statement; the source is its name") \
  X(kRuntimeStdDev, 574, "stdDev: its numbers") \
  X(kRuntimeStopNoObject, 575, "stop: no such object, or none where one is needed") \
  X(kRuntimeStopEditingNotGroup, 576, "stop editing: the object is no group") \
  X(kRuntimeSubtractArray, 577, "subtract: the arithmetic on an array") \
  X(kRuntimeSubtractDestination, 578, "subtract: the destination is no number or no container") \
  X(kRuntimeSubtractValue, 579, "subtract: the value is no number") \
  X(kRuntimeSubtractStore, 580, "subtract: the difference cannot be stored") \
  X(kRuntimeSubtractArrayValue, 581, "subtract: an array from a destination that is none") \
  X(kRuntimeWindowModeArgument, 582, "window-mode commands: the stack, the parent or the point; a popup of the calling object's own stack") \
  X(kRuntimeWindowModeButton, 583, "window-mode commands: a button outside popup, or while the pointer is in no window of the program") \
  X(kRuntimeSum, 584, "sum: its numbers") \
  X(kRuntimeSwitchExpression, 585, "switch: the value") \
  X(kRuntimeSwitchCase, 586, "switch: a case value") \
  X(kRuntimeSwitchStatements, 587, "switch: a statement of the chosen case") \
  X(kRuntimeTanArgument, 588, "tan: the argument is no number") \
  X(kRuntimeTanDomain, 589, "tan: no result for the argument") \
  X(kRuntimeTextHeightSumObject, 590, "textHeightSum: no such object") \
  X(kRuntimeThereIsPath, 591, "there is a file or folder: the path") \
  X(kRuntimeThrowExpression, 592, "throw: the value") \
  X(kRuntimeTimesArray, 593, "\"*\": the arithmetic on an array") \
  X(kRuntimeTimesLeft, 594, "\"*\": the left operand is no number") \
  X(kRuntimeTimesRight, 595, "\"*\": the right operand is no number") \
  X(kRuntimeTimesOverflow, 596, "\"*\": the product overflows") \
  X(kRuntimeToLowerArgument, 597, "toLower: the argument") \
  X(kRuntimeTopStackIndex, 598, "topStack: the index is no number") \
  X(kRuntimeToUpperArgument, 599, "toUpper: the argument") \
  X(kRuntimeTransposeArgument, 600, "transpose: the argument") \
  X(kRuntimeTranspose, 601, "transpose: the array is no matrix") \
  X(kRuntimeTruncArgument, 602, "trunc: the argument is no number") \
  X(kRuntimeTry, 603, "try: the catch or finally part failed, or the error was passed on") \
  X(kRuntimeTypeInterrupted, 604, "type: interrupted") \
  X(kRuntimeTypeText, 605, "type: the text") \
  X(kRuntimeUngroupNoObject, 606, "ungroup: no such object") \
  X(kRuntimeUngroupNotGroup, 607, "ungroup: the object is no group, or nothing is selected") \
  X(kRuntimeFromTwoByteCharset, 608, "uniDecode: the character set failed or is not one the conversion knows") \
  X(kRuntimeFromTwoByteText, 609, "uniDecode: the text") \
  X(kRuntimeToTwoByteCharset, 610, "uniEncode: the character set failed or is not one the conversion knows") \
  X(kRuntimeToTwoByteText, 611, "uniEncode: the text") \
  X(kRuntimeUnloadName, 612, "unload: the resource of a request") \
  X(kRuntimeUnlockEffect, 613, "unlock: the visual effect failed; the handler goes on") \
  X(kRuntimeUrlDecodeArgument, 614, "urlDecode: the argument") \
  X(kRuntimeUrlEncodeArgument, 615, "urlEncode: the argument") \
  X(kRuntimeUrlStatusArgument, 616, "urlStatus: the argument") \
  X(kRuntimeValueExpression, 617, "value: the expression") \
  X(kRuntimeValueText, 618, "value: the text is no expression, or it failed; the source is the text") \
  X(kRuntimeValueObject, 619, "value: no such object") \
  X(kRuntimeBadDelimiter, 621, "a delimiter that is not one character") \
  X(kRuntimeNotANumber, 622, "a value that must be a number is none; the source is the value") \
  X(kRuntimeWaitInterrupted, 624, "wait: interrupted, or the memory reserve was given up") \
  X(kRuntimeWaitValue, 625, "wait: the value or the condition") \
  X(kRuntimeWaitNotNumber, 626, "wait: the time is no number") \
  X(kRuntimeWithinFunctionObject, 627, "within: no such object") \
  X(kRuntimeWithinFunctionPoint, 628, "within: the point is not two integers; the source is its text") \
  X(kRuntimeWriteValue, 629, "write: the data, the name or the position") \
  X(kRuntimeBitXorLeft, 630, "bitXor: the left operand") \
  X(kRuntimeBitXorRight, 631, "bitXor: the right operand") \
  X(kRuntimeBadStackFileVersion, 632, "stackFileVersion: no version this engine writes") \
  X(kRuntimeExternalFailed, 634, "an external command or function reported an error; the source is its text") \
  X(kRuntimeExportNoSnapshot, 635, "export: no snapshot could be taken") \
  X(kRuntimeSnapshotObject, 636, "import or export: the object could not be drawn into a snapshot") \
  X(kRuntimeBadDragAction, 637, "dragAction or allowableDragActions: a word that is none") \
  X(kRuntimeBadDragOffset, 638, "dragImageOffset: no point") \
  X(kRuntimeBadGlobalNumber116, 639, "globalNumber116: no number") \
  X(kRuntimeCopyTextAmongObjects, 640, "copy and cut: a text chunk among several targets") \
  X(kRuntimeCopyChunk, 641, "copy and cut: no such chunk of a field") \
  X(kRuntimeWrapArray, 642, "wrap: the arithmetic on an array") \
  X(kRuntimeWrapLeft, 643, "wrap: the left operand is no number") \
  X(kRuntimeWrapRight, 644, "wrap: the right operand is no number") \
  X(kRuntimeWrapRightArray, 645, "wrap: an array on the right only") \
  X(kRuntimeWrapOverflow, 646, "wrap: the result overflows") \
  X(kRuntimeWrapByZero, 647, "wrap: by zero") \
  X(kRuntimeBeginsEndsRight, 648, "begins with or ends with: the right operand") \
  X(kRuntimeBeginsEndsLeft, 649, "begins with or ends with: the left operand") \
  X(kRuntimeLibraryLoad, 652, "load library: the module did not load") \
  X(kRuntimeLibraryEntryMissing, 653, "load library: the start or the end entry point is missing") \
  X(kRuntimeLibraryStartFailed, 654, "load library: the start entry point answered false") \
  X(kRuntimeLibraryEndFailed, 655, "unload library: the end entry point answered false") \
  X(kRuntimeLibraryInUse, 656, "unload library: the library is in use") \
  X(kRuntimeGradientBoolean, 658, "a gradient's mirror or wrap is neither true nor false") \
  X(kRuntimeBadFillRule, 659, "fillRule: none of the fill rules") \
  X(kRuntimeGradientKind, 660, "a gradient kind that is none") \
  X(kRuntimeGradientRamp, 661, "a gradient ramp that does not parse") \
  X(kRuntimeGradientPoint, 662, "a gradient point that is no point") \
  X(kRuntimeGradientQuality, 663, "a gradient quality that is none") \
  X(kRuntimeGradientKey, 664, "a gradient key that is none, or an array that is no gradient") \
  X(kRuntimeBadLineCap, 665, "lineCap: none of the cap styles") \
  X(kRuntimeBadLineJoin, 666, "lineJoin: none of the join styles") \
  X(kRuntimeByteToNumArgument, 667, "byteToNum: the argument fails or is not one byte") \
  X(kRuntimeNumToByteArgument, 668, "numToByte: the argument fails or is no number") \
  X(kRuntimeArrayEncodeArgument, 669, "arrayEncode: the argument") \
  X(kRuntimeArrayEncodeFailed, 670, "arrayEncode: the array cannot be encoded (memory, or past 4 GiB)") \
  X(kRuntimeArrayDecodeArgument, 671, "arrayDecode: the argument") \
  X(kRuntimeArrayDecodeFailed, 672, "arrayDecode: the text is no encoded array") \
  X(kRuntimeBadBorrowedScript, 673, "borrowedScript: no button other than the object, or one leading back to it") \
  X(kRuntimeDispatchMessage, 674, "dispatch: the message") \
  X(kRuntimeDispatchFailed, 675, "dispatch: the handler failed; the source is the message's name") \
  X(kRuntimeDispatchTarget, 676, "dispatch: no such object") \
  X(kRuntimeQueryRegistryType, 677, "queryRegistry: the second argument names no container")

// The codes of this system's own, which have no number in the fixed lists. 900 is recorded,
// compile and run time, by the statement, function and operator nodes whose parse, execute or
// evaluate is not built yet, so that using them fails visibly, never silently.
#define XK_ENGINE_ERROR_CODES(X) \
  X(kErrorNotBuiltYet, 900, "both lists: a statement, function or operator whose part is not built yet") \
  X(kCompileVariableKeyFailed, 901, "compile: the key in square brackets after a variable name") \
  X(kCompileVariableKeyNotClosed, 902, "compile: the key is not closed by a square bracket") \
  X(kRuntimeVariableNotRunning, 903, "run time: a variable of a handler that is not running") \
  X(kRuntimeVariableKeyFailed, 904, "run time: the key of a variable's element") \
  X(kRuntimeJoinArray, 905, "run time: \"put ... before\" or \"after\" an array, or of an array") \
  X(kCompileNestedTooDeep, 906, "compile: the text nests deeper than the parser allows (kMaxParseNesting)") \
  X(kRuntimeBadTraceAction, 907, "run time: traceAction set to a word that names no way to resume") \
  X(kRuntimeCreateNoTemplate, 910, "run time: create: the object word has no template to copy") \
  X(kRuntimePopCardFailed, 920, "run time: pop: there is no card, or the card or its window did not open") \
  X(kRuntimeGoClauseKey, 921, "run time: go: a card or stack clause whose key it cannot follow") \
  X(kRuntimeGoNotReached, 922, "run time: go: the card could not be made current or its window could not open") \
  X(kRuntimeMemoryReserveUsed, 923, "run time: go and the popup windows: memory ran short while the window opened") \
  X(kCompileVisualEffect, 930, "compile: visual: the effect, its direction, speed or ending") \
  X(kRuntimeVisualEffectValue, 931, "run time: visual: the expression that names the effect") \
  X(kRuntimeVisualEffectName, 932, "run time: visual: the text names no effect; the source is the text") \
  X(kRuntimeVisualEffectQueue, 933, "run time: visual: no room for one more queued effect")

// Turns one list row into one constant and drops the meaning, so X(kCompileAbsArgument, 3, ...)
// becomes inline constexpr uint32_t kCompileAbsArgument = 3. Being inline, the constants can be
// defined in a header that many files include. A name used twice with different numbers does not
// compile, but a number used twice under different names does, so a repeated number has to be
// caught by other means.
#define XK_ERROR_CODE_CONSTANT(name, code, meaning) inline constexpr uint32_t name = code;
// Each list becomes a run of constants in the global namespace. The value holds no trace of its
// list: kCompileAbsArgument and kRuntimeAbsArgument are both 3, so a number can be understood only
// together with the list it was recorded in. The engine's own codes start at 900, above the last
// compile code, 480, and the last run-time code, 677, and so clash with neither. Constants take
// the number written in the row and not its position, so gaps such as compile code 2 do not shift
// later codes. The list macros stay defined for files that include this header.
XK_COMPILE_ERROR_CODES(XK_ERROR_CODE_CONSTANT)
XK_RUNTIME_ERROR_CODES(XK_ERROR_CODE_CONSTANT)
XK_ENGINE_ERROR_CODES(XK_ERROR_CODE_CONSTANT)
#undef XK_ERROR_CODE_CONSTANT
// clang-format on
