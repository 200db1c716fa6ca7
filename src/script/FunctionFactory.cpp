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


Expression* makeFunction(int code) {
  switch (code) {
    case 1: return new (std::nothrow) AbsFunction();
    case 2: return new (std::nothrow) ArcCosFunction();
    case 3: return new (std::nothrow) PlatformServiceEFunction();
    case 4: return new (std::nothrow) SystemTextAFunction();
    case 5: return new (std::nothrow) AnnuityFunction();
    case 6: return new (std::nothrow) ArcSinFunction();
    case 7: return new (std::nothrow) ArcTanFunction();
    case 8: return new (std::nothrow) ArcTan2Function();
    case 9: return new (std::nothrow) AverageFunction();
    case 10: return new (std::nothrow) InsertedScriptsFunction(0);
    case 11: return new (std::nothrow) BaseConvertFunction();
    case 12: return new (std::nothrow) TextToBytesFunction();
    case 13: return new (std::nothrow) BytesToTextFunction();
    case 14: return new (std::nothrow) BinaryDecodeFunction();
    case 15: return new (std::nothrow) BinaryEncodeFunction();
    case 16: return new (std::nothrow) ConstantNumberFunction();
    case 17: return new (std::nothrow) ModifierBit7Function();
    case 18: return new (std::nothrow) CipherNamesFunction();
    case 19: return new (std::nothrow) ByteToNumberFunction();
    case 20: return new (std::nothrow) CharToNumberFunction();
    case 21: return new (std::nothrow) MessageQueryFunction();
    case 22: return new (std::nothrow) ClickCharFunction();
    case 23: return new (std::nothrow) ClickCharChunkFunction();
    case 24: return new (std::nothrow) ClickWordChunkFunction();
    case 25: return new (std::nothrow) ClickFieldFunction();
    case 26: return new (std::nothrow) ClickXFunction();
    case 27: return new (std::nothrow) ClickLineFunction();
    case 28: return new (std::nothrow) ClickLocationFunction();
    case 29: return new (std::nothrow) ClickStackFunction();
    case 30: return new (std::nothrow) ClickWordFunction();
    case 31: return new (std::nothrow) ClickYFunction();
    case 32: return new (std::nothrow) ClipboardKindFunction();
    case 33: return new (std::nothrow) PlatformReportAFunction();
    case 34: return new (std::nothrow) ModifierBit1Function();
    case 35: return new (std::nothrow) CommandWordsFunction();
    case 36: return new (std::nothrow) CompoundFunction();
    case 37: return new (std::nothrow) CompressFunction();
    case 38: return new (std::nothrow) ConstantNamesFunction();
    case 39: return new (std::nothrow) ModifierBit1SecondFunction();
    case 40: return new (std::nothrow) CopyEntryFunction();
    case 41: return new (std::nothrow) CosFunction();
    case 42: return new (std::nothrow) DateFunction();
    case 43: return new (std::nothrow) DateFormatFunction();
    case 44: return new (std::nothrow) DecompressFunction();
    case 45: return new (std::nothrow) DeleteEntryFunction();
    case 46: return new (std::nothrow) FileListFunction();
    case 47: return new (std::nothrow) SystemNumberFunction();
    case 48: return new (std::nothrow) SystemFillFunction();
    case 49: return new (std::nothrow) DragDestinationFunction();
    case 50: return new (std::nothrow) DragSourceFunction();
    case 51: return new (std::nothrow) SystemQueryAFunction();
    case 52: return new (std::nothrow) SystemQueryBFunction();
    case 53: return new (std::nothrow) DropChunkFunction();
    case 54: return new (std::nothrow) ScrambleFunction();
    case 55: return new (std::nothrow) EnvironmentFunction();
    case 56: return new (std::nothrow) ObjectExistsFunction();
    case 57: return new (std::nothrow) ExpFunction();
    case 58: return new (std::nothrow) ExpMinusOneFunction();
    case 59: return new (std::nothrow) PowerOfBaseFunction();
    case 60: return new (std::nothrow) PowerOfTwoFunction();
    case 61: return new (std::nothrow) ArrayShapeFunction();
    case 62: return new (std::nothrow) FolderListFunction();
    case 63: return new (std::nothrow) NamedPlatformActionFunction();
    case 64: return new (std::nothrow) FocusedObjectFunction();
    case 65: return new (std::nothrow) FontCharsetFunction();
    case 66: return new (std::nothrow) FontListFunction();
    case 67: return new (std::nothrow) FontDetailsFunction();
    case 68: return new (std::nothrow) FontDetailsAtSizeFunction();
    case 69: return new (std::nothrow) FormatFunction();
    case 70: return new (std::nothrow) FoundChunkFunction();
    case 71: return new (std::nothrow) FoundFieldFunction();
    case 72: return new (std::nothrow) FoundLineFunction();
    case 73: return new (std::nothrow) FoundLocationFunction();
    case 74: return new (std::nothrow) FoundTextFunction();
    case 75: return new (std::nothrow) InsertedScriptsFunction(1);
    case 76: return new (std::nothrow) FunctionWordsFunction();
    case 77: return new (std::nothrow) GetEntryFunction();
    case 78: return new (std::nothrow) ListEntriesFunction();
    case 79: return new (std::nothrow) WindowToScreenPointFunction();
    case 80: return new (std::nothrow) GlobalNamesFunction();
    case 81: return new (std::nothrow) CanAllocateFunction();
    case 82: return new (std::nothrow) ConstantTextFunction();
    case 83: return new (std::nothrow) SocketLocalAddressFunction();
    case 84: return new (std::nothrow) HostNameOfAddressFunction();
    case 85: return new (std::nothrow) LocalHostNameFunction();
    case 86: return new (std::nothrow) HostAddressesFunction();
    case 87: return new (std::nothrow) HostFlagFunction();
    case 88: return new (std::nothrow) ObjectsIntersectFunction();
    case 89: return new (std::nothrow) IsNumberFunction();
    case 90: return new (std::nothrow) MacToHostTextFunction();
    case 91: return new (std::nothrow) ChunkOffsetFunction(62);
    case 92: return new (std::nothrow) ArrayKeysFunction();
    case 93: return new (std::nothrow) PlatformFillAFunction();
    case 94: return new (std::nothrow) LengthFunction();
    case 95: return new (std::nothrow) FalseOfTwoFunction();
    case 96: return new (std::nothrow) FalseOfOptionalFunction();
    case 97: return new (std::nothrow) ChunkOffsetFunction(61);
    case 98: return new (std::nothrow) LnFunction();
    case 99: return new (std::nothrow) LnOnePlusFunction();
    case 100: return new (std::nothrow) ScreenToWindowPointFunction();
    case 101: return new (std::nothrow) LocalNamesFunction();
    case 102: return new (std::nothrow) LogOfBaseFunction();
    case 103: return new (std::nothrow) LogOfTwoFunction();
    case 104: return new (std::nothrow) PlatformServiceCFunction();
    case 105: return new (std::nothrow) FileToHostTextFunction();
    case 106: return new (std::nothrow) LoadedStacksFunction();
    case 107: return new (std::nothrow) MovieNamesFunction();
    case 108: return new (std::nothrow) PatternMatchFunction(1);
    case 109: return new (std::nothrow) PatternMatchFunction(0);
    case 110: return new (std::nothrow) TwoArrayFunction();
    case 111: return new (std::nothrow) Statistic111Function();
    case 112: return new (std::nothrow) MciCommandFunction();
    case 113: return new (std::nothrow) Md5DigestFunction();
    case 114: return new (std::nothrow) ContextObjectFunction();
    case 115: return new (std::nothrow) MedianFunction();
    case 116: return new (std::nothrow) TrackedObjectNameFunction();
    case 117: return new (std::nothrow) EmptyFunction();
    case 118: return new (std::nothrow) MergeFunction();
    case 119: return new (std::nothrow) FineTimeFunction();
    case 120: return new (std::nothrow) Statistic120Function();
    case 121: return new (std::nothrow) MonthNamesFunction();
    case 122: return new (std::nothrow) MouseButtonFunction();
    case 123: return new (std::nothrow) MouseCharFunction();
    case 124: return new (std::nothrow) MouseCharChunkFunction();
    case 125: return new (std::nothrow) MouseWordChunkFunction();
    case 126: return new (std::nothrow) MouseClickFunction();
    case 127: return new (std::nothrow) MouseColorFunction();
    case 128: return new (std::nothrow) MouseControlFunction();
    case 129: return new (std::nothrow) MouseXFunction();
    case 130: return new (std::nothrow) MouseLineFunction();
    case 131: return new (std::nothrow) MouseLocationFunction();
    case 132: return new (std::nothrow) MouseStackFunction();
    case 133: return new (std::nothrow) MouseWordFunction();
    case 134: return new (std::nothrow) MouseYFunction();
    case 135: return new (std::nothrow) PlatformReportCFunction();
    case 136: return new (std::nothrow) SoundCompressorsFunction();
    case 137: return new (std::nothrow) NumberToCharFunction();
    case 138: return new (std::nothrow) NumberToByteFunction();
    case 139: return new (std::nothrow) ChunkOffsetFunction(65);
    case 140: return new (std::nothrow) OpenFilesFunction();
    case 141: return new (std::nothrow) OpenProcessesFunction();
    case 142: return new (std::nothrow) OpenProcessIdsFunction();
    case 143: return new (std::nothrow) OpenSocketsFunction();
    case 144: return new (std::nothrow) OpenStackWindowsFunction();
    case 145: return new (std::nothrow) ModifierBit2Function();
    case 146: return new (std::nothrow) ParentNameFunction();
    case 147: return new (std::nothrow) SocketPeerAddressFunction();
    case 148: return new (std::nothrow) ParamFunction();
    case 149: return new (std::nothrow) ParamCountFunction();
    case 150: return new (std::nothrow) HandlerCallTextFunction();
    case 151: return new (std::nothrow) GlobalTextFunction();
    case 152: return new (std::nothrow) SystemTextBFunction();
    case 153: return new (std::nothrow) ProcessIdFunction();
    case 154: return new (std::nothrow) PlatformReportBFunction();
    case 155: return new (std::nothrow) PropertyWordsFunction();
    case 156: return new (std::nothrow) MovieEffectsFunction();
    case 157: return new (std::nothrow) MovieLibraryVersionFunction();
    case 158: return new (std::nothrow) SettingQueryFunction();
    case 159: return new (std::nothrow) RandomFunction();
    case 160: return new (std::nothrow) ResultFunction();
    case 161: return new (std::nothrow) PlatformServiceFFunction();
    case 162: return new (std::nothrow) PatternReplaceFunction();
    case 163: return new (std::nothrow) PlatformFillBFunction();
    case 164: return new (std::nothrow) RoundFunction();
    case 165: return new (std::nothrow) ScreenColorsFunction();
    case 166: return new (std::nothrow) ScreenDepthFunction();
    case 167: return new (std::nothrow) ScreenCentreFunction();
    case 168: return new (std::nothrow) PlatformInfoTextFunction();
    case 169:
    case 170: return new (std::nothrow) ScreenRectsFunction(code == 170);
    case 171: return new (std::nothrow) PlatformKindFunction();
    case 172: return new (std::nothrow) SoundInputLevelFunction();
    case 173: return new (std::nothrow) ScriptLimitsFunction();
    case 174: return new (std::nothrow) SecondsFunction();
    case 175: return new (std::nothrow) FamilyHiliteFunction();
    case 176: return new (std::nothrow) SelectedChunkFunction();
    case 177: return new (std::nothrow) SelectedFieldFunction();
    case 178: return new (std::nothrow) SelectedImageFunction();
    case 179: return new (std::nothrow) SelectedLineFunction();
    case 180: return new (std::nothrow) SelectedLocationFunction();
    case 181: return new (std::nothrow) SelectedTextFunction();
    case 182: return new (std::nothrow) SelectedObjectsFunction();
    case 183: return new (std::nothrow) SettingStoreFunction();
    case 184: return new (std::nothrow) SetEntryFunction();
    case 185: return new (std::nothrow) PlatformServiceAFunction();
    case 186: return new (std::nothrow) ModifierKeyFunction();
    case 187: return new (std::nothrow) PlatformServiceDFunction();
    case 188: return new (std::nothrow) SinFunction();
    case 189: return new (std::nothrow) PlayingSoundFunction();
    case 190: return new (std::nothrow) PlatformServiceBFunction();
    case 191: return new (std::nothrow) SqrtFunction();
    case 192: return new (std::nothrow) OpenStackFilesFunction();
    case 193: return new (std::nothrow) FixedTextFunction();
    case 194: return new (std::nothrow) StandardDeviationFunction();
    case 195: return new (std::nothrow) RoundHalfEvenFunction();
    case 196: return new (std::nothrow) Statistic196Function();
    case 197: return new (std::nothrow) SystemErrorFunction();
    case 198: return new (std::nothrow) PlatformTextFunction();
    case 199: return new (std::nothrow) TanFunction();
    case 200: return new (std::nothrow) TargetFunction();
    case 201: return new (std::nothrow) TemporaryFileNameFunction();
    case 215: return new (std::nothrow) ContentHeightFunction();
    case 216: return new (std::nothrow) ScaledClockFunction();
    case 217: return new (std::nothrow) CurrentTimeFunction();
    case 218: return new (std::nothrow) FoldedCaseFunction();
    case 219: return new (std::nothrow) OtherCaseFunction();
    case 220: return new (std::nothrow) OpenStackNameFunction();
    case 221: return new (std::nothrow) OneArrayFunction();
    case 222: return new (std::nothrow) TruncateFunction();
    case 223: return new (std::nothrow) FromTwoByteFunction();
    case 224: return new (std::nothrow) ToTwoByteFunction();
    case 225: return new (std::nothrow) TextTransformAFunction();
    case 226: return new (std::nothrow) TextTransformBFunction();
    case 227: return new (std::nothrow) MessageArgumentQueryFunction();
    case 228: return new (std::nothrow) ValueFunction();
    case 229: return new (std::nothrow) VariableNamesFunction();
    case 230: return new (std::nothrow) VersionFunction();
    case 231: return new (std::nothrow) ShortStatusFunction();
    case 232: return new (std::nothrow) WeekdayNamesFunction();
    case 234: return new (std::nothrow) WithinFunction();
    case 235: return new (std::nothrow) ChunkOffsetFunction(63);
    case 236: return new (std::nothrow) SettingPathFunction();
    case 237: return new (std::nothrow) SettingKeyFunction();
    case 238: return new (std::nothrow) ProxyAutoConfigFunction();
    case 239: return new (std::nothrow) ArrayDecodeFunction();
    case 240: return new (std::nothrow) ArrayEncodeFunction();
    default: return new (std::nothrow) Expression();  // 202-214, 233 and codes outside the table
  }
}
