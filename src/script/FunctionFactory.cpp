// The function factory: one case per function code, building its class with its constants.
#include "script/FunctionFactory.h"

#include <new>

#include "functions/ArrayFunctions.h"
#include "functions/BinaryFunctions.h"
#include "functions/CharacterFunctions.h"
#include "functions/ChunkOffsetFunction.h"
#include "functions/CompressFunctions.h"
#include "functions/DateFunctions.h"
#include "functions/EvaluationFunctions.h"
#include "functions/FontFunctions.h"
#include "functions/FormatFunction.h"
#include "functions/MathFunctions.h"
#include "functions/MciCommandFunction.h"
#include "functions/Md5DigestFunction.h"
#include "functions/NetworkFunctions.h"
#include "functions/ObjectQueryFunctions.h"
#include "functions/PatternFunctions.h"
#include "functions/PlatformServiceFunctions.h"
#include "functions/PointerFunctions.h"
#include "functions/ProxyAutoConfigFunction.h"
#include "functions/RoundingFunctions.h"
#include "functions/RuntimeFunctions.h"
#include "functions/ScreenFunctions.h"
#include "functions/ScriptFunctions.h"
#include "functions/SelectionFunctions.h"
#include "functions/SettingsFunctions.h"
#include "functions/StatisticsFunctions.h"
#include "functions/SystemFunctions.h"
#include "functions/TextConversionFunctions.h"
#include "script/VocabularyCodes.h"

// Turns a function code into a new expression node through one switch, so the pairing of code and
// class is decided in this single place. The node is built from the code alone: no arguments come
// in, and nothing here attaches operands to it. A few classes serve several codes and get a
// constructor argument that tells them apart; the others are built with none. Nothing here keeps
// the pointer, so the node belongs to the caller. Null means that the allocation failed, while a
// code without a case still yields a plain Expression.
Expression* makeFunction(int code) {
  // The order of the cases has no effect on the result, and two labels with the same value would
  // not compile. A new code needs its own case here; without one it silently takes the default
  // branch and yields a bare Expression.
  switch (code) {
    // With std::nothrow a failed allocation gives null instead of an exception, so callers have to
    // test the pointer before using it. New cases should keep this form, or running out of memory
    // would leave the function in two different ways.
    case kFunctionAbs: return new (std::nothrow) AbsFunction();
    case kFunctionAcos: return new (std::nothrow) ArcCosFunction();
    // Six classes differ only in a letter, and the letters do not follow the order of the cases: A
    // is built for kFunctionShell, B for kFunctionSpecialFolderPath, C for kFunctionLongFilePath,
    // D for kFunctionShortFilePath, E here and F for kFunctionSystemAppearance. Exchanging two of
    // them would still compile, since they all convert to Expression*, and the wrong node would
    // show up only when a script runs.
    case kFunctionAliasReference: return new (std::nothrow) PlatformServiceEFunction();
    // SystemTextAFunction belongs to this code and SystemTextBFunction to kFunctionPlatform, far
    // below; neither is told which code asked for it.
    case kFunctionAlternateLanguages: return new (std::nothrow) SystemTextAFunction();
    case kFunctionAnnuity: return new (std::nothrow) AnnuityFunction();
    case kFunctionAsin: return new (std::nothrow) ArcSinFunction();
    case kFunctionAtan: return new (std::nothrow) ArcTanFunction();
    case kFunctionAtan2: return new (std::nothrow) ArcTan2Function();
    case kFunctionAverage: return new (std::nothrow) AverageFunction();
    case kFunctionBackScripts:
      // One class serves two codes, and this constant is all that separates them: kBack here,
      // kFront for kFunctionFrontScripts. The choice is stored or used by the constructor, since
      // the code itself is not passed on.
      return new (std::nothrow) InsertedScriptsFunction(InsertedScriptsFunction::kBack);
    case kFunctionBaseConvert: return new (std::nothrow) BaseConvertFunction();
    // The class names give the direction of the conversion rather than the encoding: decoding
    // pairs with TextToBytesFunction and encoding with BytesToTextFunction. Check the direction
    // when editing either line, because both versions compile.
    case kFunctionBase64Decode: return new (std::nothrow) TextToBytesFunction();
    case kFunctionBase64Encode: return new (std::nothrow) BytesToTextFunction();
    case kFunctionBinaryDecode: return new (std::nothrow) BinaryDecodeFunction();
    case kFunctionBinaryEncode: return new (std::nothrow) BinaryEncodeFunction();
    // No number is passed, so the value this node gives is settled in its class and cannot be
    // changed from here.
    case kFunctionBuildNumber: return new (std::nothrow) ConstantNumberFunction();
    // The modifier keys use five separate classes instead of one class with a bit argument: bit 7
    // here, bit 1 for kFunctionCommandKey, a second bit 1 class for kFunctionControlKey, bit 2 for
    // kFunctionOptionKey, and ModifierKeyFunction for kFunctionShiftKey.
    case kFunctionCapsLockKey: return new (std::nothrow) ModifierBit7Function();
    case kFunctionCipherNames: return new (std::nothrow) CipherNamesFunction();
    // Bytes and characters have separate classes in both directions, four in all; the two that
    // start from a number are built further down, for kFunctionNumToByte and kFunctionNumToChar.
    case kFunctionByteToNum: return new (std::nothrow) ByteToNumberFunction();
    case kFunctionCharToNum: return new (std::nothrow) CharToNumberFunction();
    // The counterpart for kFunctionUrlStatus is MessageArgumentQueryFunction, a class of its own,
    // so a change to one of these two lines leaves the other code unaffected.
    case kFunctionCachedUrls: return new (std::nothrow) MessageQueryFunction();
    case kFunctionClickChar: return new (std::nothrow) ClickCharFunction();
    case kFunctionClickCharChunk: return new (std::nothrow) ClickCharChunkFunction();
    // The plain chunk and text codes go to the word classes: kFunctionClickChunk to
    // ClickWordChunkFunction and kFunctionClickText to ClickWordFunction. The mouse codes below
    // follow the same pattern, with kFunctionMouseChunk and kFunctionMouseText, while character
    // and line codes have classes named after them.
    case kFunctionClickChunk: return new (std::nothrow) ClickWordChunkFunction();
    case kFunctionClickField: return new (std::nothrow) ClickFieldFunction();
    case kFunctionClickH: return new (std::nothrow) ClickXFunction();
    case kFunctionClickLine: return new (std::nothrow) ClickLineFunction();
    case kFunctionClickLoc: return new (std::nothrow) ClickLocationFunction();
    case kFunctionClickStack: return new (std::nothrow) ClickStackFunction();
    case kFunctionClickText: return new (std::nothrow) ClickWordFunction();
    case kFunctionClickV: return new (std::nothrow) ClickYFunction();
    case kFunctionClipboard: return new (std::nothrow) ClipboardKindFunction();
    // PlatformReportBFunction is built for kFunctionProcessor and PlatformReportCFunction for
    // kFunctionMonitorNames, so the three lettered classes are spread over the switch.
    case kFunctionColorNames: return new (std::nothrow) PlatformReportAFunction();
    case kFunctionCommandKey: return new (std::nothrow) ModifierBit1Function();
    case kFunctionCommandNames: return new (std::nothrow) CommandWordsFunction();
    case kFunctionCompound: return new (std::nothrow) CompoundFunction();
    case kFunctionCompress: return new (std::nothrow) CompressFunction();
    case kFunctionConstantNames: return new (std::nothrow) ConstantNamesFunction();
    case kFunctionControlKey: return new (std::nothrow) ModifierBit1SecondFunction();
    // The resource codes build classes named for entries: copy, delete, get and set pair by verb,
    // and the plural kFunctionGetResources builds ListEntriesFunction. The singular and plural
    // codes differ by one letter, so take care not to exchange them.
    case kFunctionCopyResource: return new (std::nothrow) CopyEntryFunction();
    case kFunctionCos: return new (std::nothrow) CosFunction();
    case kFunctionDate: return new (std::nothrow) DateFunction();
    case kFunctionDateFormat: return new (std::nothrow) DateFormatFunction();
    case kFunctionDecompress: return new (std::nothrow) DecompressFunction();
    case kFunctionDeleteResource: return new (std::nothrow) DeleteEntryFunction();
    case kFunctionFiles: return new (std::nothrow) FileListFunction();
    case kFunctionDiskSpace: return new (std::nothrow) SystemNumberFunction();
    case kFunctionDisplayColors: return new (std::nothrow) SystemFillFunction();
    case kFunctionDragDestination: return new (std::nothrow) DragDestinationFunction();
    case kFunctionDragSource: return new (std::nothrow) DragSourceFunction();
    case kFunctionDriverNames: return new (std::nothrow) SystemQueryAFunction();
    case kFunctionDrives: return new (std::nothrow) SystemQueryBFunction();
    case kFunctionDropChunk: return new (std::nothrow) DropChunkFunction();
    // The class is ScrambleFunction; nothing is passed, so no key or mode is chosen at this point.
    case kFunctionEncrypt: return new (std::nothrow) ScrambleFunction();
    case kFunctionEnvironment: return new (std::nothrow) EnvironmentFunction();
    case kFunctionExists: return new (std::nothrow) ObjectExistsFunction();
    case kFunctionExp: return new (std::nothrow) ExpFunction();
    case kFunctionExp1: return new (std::nothrow) ExpMinusOneFunction();
    // Bases 10 and 2 are handled by different classes here, and the same split returns for
    // kFunctionLog10 and kFunctionLog2. The base 10 classes receive no base argument, so this case
    // cannot be reused for another base by changing the call alone.
    case kFunctionExp10: return new (std::nothrow) PowerOfBaseFunction();
    case kFunctionExp2: return new (std::nothrow) PowerOfTwoFunction();
    case kFunctionExtents: return new (std::nothrow) ArrayShapeFunction();
    case kFunctionFolders: return new (std::nothrow) FolderListFunction();
    case kFunctionFlushEvents: return new (std::nothrow) NamedPlatformActionFunction();
    case kFunctionFocusedObject: return new (std::nothrow) FocusedObjectFunction();
    case kFunctionFontLanguage: return new (std::nothrow) FontCharsetFunction();
    case kFunctionFontNames: return new (std::nothrow) FontListFunction();
    case kFunctionFontSizes: return new (std::nothrow) FontDetailsFunction();
    case kFunctionFontStyles: return new (std::nothrow) FontDetailsAtSizeFunction();
    case kFunctionFormat: return new (std::nothrow) FormatFunction();
    case kFunctionFoundChunk: return new (std::nothrow) FoundChunkFunction();
    case kFunctionFoundField: return new (std::nothrow) FoundFieldFunction();
    case kFunctionFoundLine: return new (std::nothrow) FoundLineFunction();
    case kFunctionFoundLoc: return new (std::nothrow) FoundLocationFunction();
    case kFunctionFoundText: return new (std::nothrow) FoundTextFunction();
    case kFunctionFrontScripts:
      return new (std::nothrow) InsertedScriptsFunction(InsertedScriptsFunction::kFront);
    case kFunctionFunctionNames: return new (std::nothrow) FunctionWordsFunction();
    case kFunctionGetResource: return new (std::nothrow) GetEntryFunction();
    case kFunctionGetResources: return new (std::nothrow) ListEntriesFunction();
    case kFunctionGlobalLoc: return new (std::nothrow) WindowToScreenPointFunction();
    case kFunctionGlobalNames: return new (std::nothrow) GlobalNamesFunction();
    case kFunctionHasMemory: return new (std::nothrow) CanAllocateFunction();
    case kFunctionHeapSpace: return new (std::nothrow) ConstantTextFunction();
    case kFunctionHostAddress: return new (std::nothrow) SocketLocalAddressFunction();
    case kFunctionHostAddressToName: return new (std::nothrow) HostNameOfAddressFunction();
    case kFunctionHostName: return new (std::nothrow) LocalHostNameFunction();
    case kFunctionHostNameToAddress: return new (std::nothrow) HostAddressesFunction();
    case kFunctionInterrupt: return new (std::nothrow) HostFlagFunction();
    case kFunctionIntersect: return new (std::nothrow) ObjectsIntersectFunction();
    case kFunctionIsNumber: return new (std::nothrow) IsNumberFunction();
    case kFunctionMacToIso: return new (std::nothrow) MacToHostTextFunction();
    // Four codes share ChunkOffsetFunction and differ only in the chunk constant: item here, then
    // line, character and word. The character version is the one without a chunk in its code name,
    // kFunctionOffset. A further chunk kind would need another code and case, not another class.
    case kFunctionItemOffset: return new (std::nothrow) ChunkOffsetFunction(kChunkItem);
    case kFunctionKeys: return new (std::nothrow) ArrayKeysFunction();
    // PlatformFillBFunction is built for kFunctionDisplayGamma; the two letters mark different
    // classes, not two settings of one.
    case kFunctionKeysDown: return new (std::nothrow) PlatformFillAFunction();
    case kFunctionLength: return new (std::nothrow) LengthFunction();
    // Two codes with similar names build two different classes. Merging these cases would give one
    // of the codes the other's node, so keep them apart unless both classes are checked.
    case kFunctionLicensed: return new (std::nothrow) FalseOfTwoFunction();
    case kFunctionIsLicensed: return new (std::nothrow) FalseOfOptionalFunction();
    case kFunctionLineOffset: return new (std::nothrow) ChunkOffsetFunction(kChunkLine);
    case kFunctionLn: return new (std::nothrow) LnFunction();
    case kFunctionLn1: return new (std::nothrow) LnOnePlusFunction();
    case kFunctionLocalLoc: return new (std::nothrow) ScreenToWindowPointFunction();
    case kFunctionLocalNames: return new (std::nothrow) LocalNamesFunction();
    case kFunctionLog10: return new (std::nothrow) LogOfBaseFunction();
    case kFunctionLog2: return new (std::nothrow) LogOfTwoFunction();
    case kFunctionLongFilePath: return new (std::nothrow) PlatformServiceCFunction();
    case kFunctionForeignText: return new (std::nothrow) FileToHostTextFunction();
    case kFunctionMainStacks: return new (std::nothrow) LoadedStacksFunction();
    case kFunctionMovies: return new (std::nothrow) MovieNamesFunction();
    case kFunctionMatchChunk:
      // The two match codes share one class, and the constant selects what it delivers: kPositions
      // for kFunctionMatchChunk and kTexts for kFunctionMatchText. kFunctionReplaceText uses a
      // separate class.
      return new (std::nothrow) PatternMatchFunction(PatternMatchFunction::kPositions);
    case kFunctionMatchText: return new (std::nothrow) PatternMatchFunction(PatternMatchFunction::kTexts);
    // The array operations are split by class: TwoArrayFunction here and OneArrayFunction for
    // kFunctionTranspose. Neither is given an operation code.
    case kFunctionMatrixMultiply: return new (std::nothrow) TwoArrayFunction();
    // The numbers in these class names are part of the type and are not passed as arguments. Class
    // 111 is built for kFunctionMax, 120 for kFunctionMin and 196 for kFunctionSum, while the
    // average, median and standard deviation codes have classes with descriptive names.
    case kFunctionMax: return new (std::nothrow) Statistic111Function();
    case kFunctionMciSendString: return new (std::nothrow) MciCommandFunction();
    case kFunctionMd5Digest: return new (std::nothrow) Md5DigestFunction();
    case kFunctionMe: return new (std::nothrow) ContextObjectFunction();
    case kFunctionMedian: return new (std::nothrow) MedianFunction();
    case kFunctionMenuObject: return new (std::nothrow) TrackedObjectNameFunction();
    case kFunctionMenus: return new (std::nothrow) EmptyFunction();
    case kFunctionMerge: return new (std::nothrow) MergeFunction();
    case kFunctionMilliseconds: return new (std::nothrow) FineTimeFunction();
    case kFunctionMin: return new (std::nothrow) Statistic120Function();
    case kFunctionMonthNames: return new (std::nothrow) MonthNamesFunction();
    case kFunctionMouse: return new (std::nothrow) MouseButtonFunction();
    case kFunctionMouseChar: return new (std::nothrow) MouseCharFunction();
    case kFunctionMouseCharChunk: return new (std::nothrow) MouseCharChunkFunction();
    case kFunctionMouseChunk: return new (std::nothrow) MouseWordChunkFunction();
    case kFunctionMouseClick: return new (std::nothrow) MouseClickFunction();
    case kFunctionMouseColor: return new (std::nothrow) MouseColorFunction();
    case kFunctionMouseControl: return new (std::nothrow) MouseControlFunction();
    case kFunctionMouseH: return new (std::nothrow) MouseXFunction();
    case kFunctionMouseLine: return new (std::nothrow) MouseLineFunction();
    case kFunctionMouseLoc: return new (std::nothrow) MouseLocationFunction();
    case kFunctionMouseStack: return new (std::nothrow) MouseStackFunction();
    case kFunctionMouseText: return new (std::nothrow) MouseWordFunction();
    case kFunctionMouseV: return new (std::nothrow) MouseYFunction();
    case kFunctionMonitorNames: return new (std::nothrow) PlatformReportCFunction();
    case kFunctionRecordCompressionTypes: return new (std::nothrow) SoundCompressorsFunction();
    case kFunctionNumToChar: return new (std::nothrow) NumberToCharFunction();
    case kFunctionNumToByte: return new (std::nothrow) NumberToByteFunction();
    case kFunctionOffset: return new (std::nothrow) ChunkOffsetFunction(kChunkCharacter);
    case kFunctionOpenFiles: return new (std::nothrow) OpenFilesFunction();
    case kFunctionOpenProcesses: return new (std::nothrow) OpenProcessesFunction();
    case kFunctionOpenProcessIds: return new (std::nothrow) OpenProcessIdsFunction();
    case kFunctionOpenSockets: return new (std::nothrow) OpenSocketsFunction();
    case kFunctionOpenStacks: return new (std::nothrow) OpenStackWindowsFunction();
    case kFunctionOptionKey: return new (std::nothrow) ModifierBit2Function();
    case kFunctionOwner: return new (std::nothrow) ParentNameFunction();
    case kFunctionPeerAddress: return new (std::nothrow) SocketPeerAddressFunction();
    case kFunctionParam: return new (std::nothrow) ParamFunction();
    case kFunctionParamCount: return new (std::nothrow) ParamCountFunction();
    case kFunctionParams: return new (std::nothrow) HandlerCallTextFunction();
    case kFunctionPendingMessages: return new (std::nothrow) GlobalTextFunction();
    case kFunctionPlatform: return new (std::nothrow) SystemTextBFunction();
    case kFunctionProcessId: return new (std::nothrow) ProcessIdFunction();
    case kFunctionProcessor: return new (std::nothrow) PlatformReportBFunction();
    case kFunctionPropertyNames: return new (std::nothrow) PropertyWordsFunction();
    case kFunctionQtEffects: return new (std::nothrow) MovieEffectsFunction();
    case kFunctionQtVersion: return new (std::nothrow) MovieLibraryVersionFunction();
    // The registry codes build classes named for settings, and the names differ most for the last
    // two: query pairs with SettingQueryFunction, set with SettingStoreFunction, delete with
    // SettingPathFunction and list with SettingKeyFunction.
    case kFunctionQueryRegistry: return new (std::nothrow) SettingQueryFunction();
    case kFunctionRandom: return new (std::nothrow) RandomFunction();
    case kFunctionResult: return new (std::nothrow) ResultFunction();
    case kFunctionSystemAppearance: return new (std::nothrow) PlatformServiceFFunction();
    case kFunctionReplaceText: return new (std::nothrow) PatternReplaceFunction();
    case kFunctionDisplayGamma: return new (std::nothrow) PlatformFillBFunction();
    case kFunctionRound: return new (std::nothrow) RoundFunction();
    case kFunctionScreenColors: return new (std::nothrow) ScreenColorsFunction();
    case kFunctionScreenDepth: return new (std::nothrow) ScreenDepthFunction();
    case kFunctionScreenLoc: return new (std::nothrow) ScreenCentreFunction();
    case kFunctionScreenName: return new (std::nothrow) PlatformInfoTextFunction();
    case kFunctionScreenRect:
    // The only place where two labels share a body. The comparison turns the code into the
    // constructor's flag: kFunctionScreenRect gives false and kFunctionScreenRects gives true.
    // Splitting the labels would require passing the matching constant in each.
    case kFunctionScreenRects: return new (std::nothrow) ScreenRectsFunction(code == kFunctionScreenRects);
    case kFunctionScreenType: return new (std::nothrow) PlatformKindFunction();
    case kFunctionRecordLoudness: return new (std::nothrow) SoundInputLevelFunction();
    case kFunctionScriptLimits: return new (std::nothrow) ScriptLimitsFunction();
    case kFunctionSeconds: return new (std::nothrow) SecondsFunction();
    case kFunctionSelectedButton: return new (std::nothrow) FamilyHiliteFunction();
    case kFunctionSelectedChunk: return new (std::nothrow) SelectedChunkFunction();
    case kFunctionSelectedField: return new (std::nothrow) SelectedFieldFunction();
    case kFunctionSelectedImage: return new (std::nothrow) SelectedImageFunction();
    case kFunctionSelectedLine: return new (std::nothrow) SelectedLineFunction();
    case kFunctionSelectedLoc: return new (std::nothrow) SelectedLocationFunction();
    case kFunctionSelectedText: return new (std::nothrow) SelectedTextFunction();
    case kFunctionSelectedObjects: return new (std::nothrow) SelectedObjectsFunction();
    case kFunctionSetRegistry: return new (std::nothrow) SettingStoreFunction();
    case kFunctionSetResource: return new (std::nothrow) SetEntryFunction();
    case kFunctionShell: return new (std::nothrow) PlatformServiceAFunction();
    case kFunctionShiftKey: return new (std::nothrow) ModifierKeyFunction();
    case kFunctionShortFilePath: return new (std::nothrow) PlatformServiceDFunction();
    case kFunctionSin: return new (std::nothrow) SinFunction();
    case kFunctionSound: return new (std::nothrow) PlayingSoundFunction();
    case kFunctionSpecialFolderPath: return new (std::nothrow) PlatformServiceBFunction();
    case kFunctionSqrt: return new (std::nothrow) SqrtFunction();
    case kFunctionStacks: return new (std::nothrow) OpenStackFilesFunction();
    case kFunctionStackSpace: return new (std::nothrow) FixedTextFunction();
    case kFunctionStdDev: return new (std::nothrow) StandardDeviationFunction();
    case kFunctionStatRound: return new (std::nothrow) RoundHalfEvenFunction();
    case kFunctionSum: return new (std::nothrow) Statistic196Function();
    case kFunctionSysError: return new (std::nothrow) SystemErrorFunction();
    case kFunctionSystemVersion: return new (std::nothrow) PlatformTextFunction();
    case kFunctionTan: return new (std::nothrow) TanFunction();
    case kFunctionTarget: return new (std::nothrow) TargetFunction();
    case kFunctionTempName: return new (std::nothrow) TemporaryFileNameFunction();
    case kFunctionTextHeightSum: return new (std::nothrow) ContentHeightFunction();
    case kFunctionTicks: return new (std::nothrow) ScaledClockFunction();
    case kFunctionTime: return new (std::nothrow) CurrentTimeFunction();
    // Lower case pairs with FoldedCaseFunction and upper case with OtherCaseFunction. The second
    // name does not state its direction, so this line is where the pairing can be seen.
    case kFunctionToLower: return new (std::nothrow) FoldedCaseFunction();
    case kFunctionToUpper: return new (std::nothrow) OtherCaseFunction();
    case kFunctionTopStack: return new (std::nothrow) OpenStackNameFunction();
    case kFunctionTranspose: return new (std::nothrow) OneArrayFunction();
    case kFunctionTrunc: return new (std::nothrow) TruncateFunction();
    // Decoding takes the From class and encoding the To class; the names describe the two-byte
    // side of the conversion.
    case kFunctionUniDecode: return new (std::nothrow) FromTwoByteFunction();
    case kFunctionUniEncode: return new (std::nothrow) ToTwoByteFunction();
    // Only the letter separates the two URL conversions: A is built for decoding and B for
    // encoding. An accidental exchange would compile and give each script function the other's
    // node.
    case kFunctionUrlDecode: return new (std::nothrow) TextTransformAFunction();
    case kFunctionUrlEncode: return new (std::nothrow) TextTransformBFunction();
    case kFunctionUrlStatus: return new (std::nothrow) MessageArgumentQueryFunction();
    case kFunctionValue: return new (std::nothrow) ValueFunction();
    case kFunctionVariableNames: return new (std::nothrow) VariableNamesFunction();
    case kFunctionVersion: return new (std::nothrow) VersionFunction();
    case kFunctionWaitDepth: return new (std::nothrow) ShortStatusFunction();
    case kFunctionWeekdayNames: return new (std::nothrow) WeekdayNamesFunction();
    case kFunctionWithin: return new (std::nothrow) WithinFunction();
    case kFunctionWordOffset: return new (std::nothrow) ChunkOffsetFunction(kChunkWord);
    case kFunctionDeleteRegistry: return new (std::nothrow) SettingPathFunction();
    case kFunctionListRegistry: return new (std::nothrow) SettingKeyFunction();
    case kFunctionProxyForUrl: return new (std::nothrow) ProxyAutoConfigFunction();
    case kFunctionArrayDecode: return new (std::nothrow) ArrayDecodeFunction();
    case kFunctionArrayEncode: return new (std::nothrow) ArrayEncodeFunction();
    // The fallback is a real node of the base class, so callers cannot detect an unlisted code by
    // testing for null. Where the difference matters, the caller has to look at the code or at the
    // node's class; describeExpression would print such a node by its class name.
    default: return new (std::nothrow) Expression();  // templates, windows, codes outside the table
  }
}
