// The one table of ink numbers, names and operators.
#include "graphics/InkTable.h"

#include "graphics/BlendModes.h"

namespace {

// Maps an ink number to its script name and its two compositing functions through one table whose
// row position is the ink number. Lookups by number index the table directly, while the lookup by
// name scans it and returns the row it stopped at. Rows therefore cannot be reordered without
// changing what stored numbers mean. A row left out would still compile, shifting the later inks
// down and leaving null pointers in the last row, which the name scan would then read.
struct InkEntry {
  const char* name;
  CompositeOperator withAlpha;
  CompositeOperator opaque;
};

// Indexed by ink number. The opaque column reduces the Porter-Duff modes that have no operator of
// their own for an opaque destination (da = 255): destination-over to destination, source-in to
// source, source-out to clear, source-atop to source-over, destination-atop to destination-in and
// xor to destination-out.
constexpr InkEntry kInks[kInkCount] = {
    {"clear", compositeBoolClear, compositeBoolClearOpaque},
    {"srcAnd", compositeBoolAnd, compositeBoolAndOpaque},
    {"srcAndReverse", compositeBoolAndReverse, compositeBoolAndReverseOpaque},
    {"srcCopy", compositeCopy, compositeCopy},
    {"notSrcAnd", compositeBoolAndInverted, compositeBoolAndInvertedOpaque},
    {"noOp", compositeBoolNoop, compositeBoolNoopOpaque},
    {"srcXor", compositeBoolXor, compositeBoolXorOpaque},
    {"srcOr", compositeBoolOr, compositeBoolOrOpaque},
    {"notSrcAndReverse", compositeBoolNor, compositeBoolNorOpaque},
    {"notSrcXor", compositeBoolEquiv, compositeBoolEquivOpaque},
    {"reverse", compositeBoolInvert, compositeBoolInvertOpaque},
    {"srcOrReverse", compositeBoolOrReverse, compositeBoolOrReverseOpaque},
    {"notSrcCopy", compositeBoolCopyInverted, compositeBoolCopyInvertedOpaque},
    {"notSrcOr", compositeBoolOrInverted, compositeBoolOrInvertedOpaque},
    {"notSrcOrReverse", compositeBoolNand, compositeBoolNandOpaque},
    {"set", compositeBoolSet, compositeBoolSetOpaque},
    {"reserved16", compositeCopy, compositeCopy},
    {"reserved17", compositeCopy, compositeCopy},
    {"blend", compositeAverage, compositeAverageOpaque},
    {"addPin", compositeAddPin, compositeAddPinOpaque},
    {"addOver", compositeAddWrap, compositeAddWrapOpaque},
    {"subPin", compositeSubPin, compositeSubPinOpaque},
    {"transparent", compositeTransparent, compositeTransparentOpaque},
    {"addMax", compositeMax, compositeMaxOpaque},
    {"subOver", compositeSubWrap, compositeSubWrapOpaque},
    {"adMin", compositeMin, compositeMinOpaque},
    {"blendClear", compositeClear, compositeClear},
    {"blendSrc", compositeSrc, compositeSrc},
    {"blendDst", compositeDst, compositeDst},
    {"blendSrcOver", compositeSrcOver, compositeSrcOver},
    {"blendDstOver", compositeDstOver, compositeDst},
    {"blendSrcIn", compositeSrcIn, compositeSrc},
    {"blendDstIn", compositeDstIn, compositeDstIn},
    {"blendSrcOut", compositeSrcOut, compositeClear},
    {"blendDstOut", compositeDstOut, compositeDstOut},
    {"blendSrcAtop", compositeSrcAtop, compositeSrcOver},
    {"blendDstAtop", compositeDstAtop, compositeDstIn},
    {"blendXor", compositeXor, compositeDstOut},
    {"blendPlus", compositePlus, compositePlus},
    {"blendMultiply", compositeMultiply, compositeMultiplyOpaque},
    {"blendScreen", compositeScreen, compositeScreen},
    {"blendOverlay", compositeOverlay, compositeOverlayOpaque},
    {"blendDarken", compositeDarken, compositeDarkenOpaque},
    {"blendLighten", compositeLighten, compositeLightenOpaque},
    {"blendDodge", compositeDodge, compositeDodgeOpaque},
    {"blendBurn", compositeBurn, compositeBurnOpaque},
    {"blendHardLight", compositeHardLight, compositeHardLightOpaque},
    {"blendSoftLight", compositeSoftLight, compositeSoftLightOpaque},
    {"blendDifference", compositeDifference, compositeDifferenceOpaque},
    {"blendExclusion", compositeExclusion, compositeExclusionOpaque},
};

// Folds only A to Z, independent of the locale. Both sides of a comparison go through it because
// the table's own names are in mixed case.
constexpr char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

CompositeOperator compositeOperatorForInk(uint32_t ink, bool destinationIsOpaque) {
  // The index must be brought into range before either column is read; ink 50, for example,
  // becomes 3 and draws as srcCopy.
  if (ink >= kInkCount) ink = kInkCopy;
  return destinationIsOpaque ? kInks[ink].opaque : kInks[ink].withAlpha;
}

const char* inkName(uint32_t ink) { return ink < kInkCount ? kInks[ink].name : nullptr; }

// The name is delimited by its length and needs no terminator. A length of 0 matches nothing,
// since no table name is empty.
int inkFromName(const char* name, size_t length) {
  for (uint32_t ink = 0; ink < kInkCount; ++ink) {
    // The scan stops at the end of whichever text is shorter, so neither is read past its end.
    const char* candidate = kInks[ink].name;
    size_t i = 0;
    while (i < length && candidate[i] != '\0' && foldCase(candidate[i]) == foldCase(name[i])) ++i;
    // Both texts must end together, or a prefix would match: "src" with length 3 stops at i = 3
    // against "srcAnd", where the candidate still has an 'A', and the search goes on.
    if (i == length && candidate[i] == '\0') return int(ink);
  }
  return -1;
}
