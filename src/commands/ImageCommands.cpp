// Commands that edit image pixels: flip, rotate and crop.
#include "commands/ImageCommands.h"

#include <algorithm>
#include <cmath>

#include "images/Image.h"
#include "images/paint/PaintState.h"
#include "objects/ObjectType.h"
#include "objects/Tools.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/TokenClass.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// An image reference, read only when the next word is the image word: 1 (read, or none there), or
// 0 after compile error `code`.
ScanStatus parseImageReference(Scanner& scanner, ObjectRef*& slot, uint32_t code) {
  int tokenClass = 0;
  const ScanStatus status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken) return kScanToken;
  const KeywordEntry* entry = nullptr;
  const bool imageWord = tokenClass == kTokenLetter &&
                         scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken &&
                         entry->kind == kWordObject && entry->code == kObjectImage;
  scanner.pushBack();
  if (imageWord && !Statement::parseReference(scanner, slot, kReferenceObject))
    return failParse(code, scanner);
  return kScanToken;
}

// The image the reference names, decoded. Null when it names nothing (found false; the
// reference's own errors are recorded), or an object that is no image or, with refuseLinked, an
// image linked to its file, whose pixels are the file's.
Image* namedImage(ObjectRef* reference, ScriptValue& context, bool refuseLinked, bool& found) {
  BaseObject* object = Statement::resolveObject(reference, context);
  found = object != nullptr;
  if (!object || object->getType() != kImageType) return nullptr;
  auto* image = static_cast<Image*>(object);
  if (refuseLinked && (image->flags & kImageLinked)) return nullptr;
  // The pixels are edited as decoded: a picture not decoded yet is decoded first.
  if (!image->isDecoded() && !(image->flags & kImagePicture)) image->decompress();
  return image;
}

// While flip or rotate works on a named image, its whole picture is the selection of the image
// being edited and the paint tool waits; the end gives the tool back and merges the selection.
void selectWholeImage(Image& image, uint16_t& savedTool) {
  savedTool = gCurrentTool;
  image.selectAll();
}

void mergeWholeImage(uint16_t savedTool) {
  gCurrentTool = savedTool;
  if (gPaintedImage) gPaintedImage->dropSelection();
}

}  // namespace

// --- Flip --------------------------------------------------------------------------------------

FlipImageCommand::~FlipImageCommand() { delete image; }

ScanStatus FlipImageCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseImageReference(scanner, image, kCompileFlipImage)) return kScanError;
  int tokenClass = 0;
  const ScanStatus status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  const KeywordEntry* entry = nullptr;
  if (status != kScanToken || tokenClass != kTokenLetter ||
      scanner.lookupKeyword(kCategoryFlipDirection, entry) != kScanToken)
    return failParse(kCompileFlipDirection, scanner);
  direction = entry->code;
  return kScanToken;
}

ExecStatus FlipImageCommand::execute(ScriptValue& context) {
  uint16_t savedTool = 0;
  if (image) {
    bool found = false;
    Image* named = namedImage(image, context, false, found);
    if (!found) return failRun(kRuntimeFlipNoImage);
    if (!named) return failRun(kRuntimeFlipNotImage);
    selectWholeImage(*named, savedTool);
  }
  if (gPaintedImage) gPaintedImage->flipSelection(direction == kFlipHorizontal);
  if (image) mergeWholeImage(savedTool);
  return kExecContinue;
}

// --- Rotate ------------------------------------------------------------------------------------

RotateImageCommand::~RotateImageCommand() {
  delete angle;
  delete image;
}

ScanStatus RotateImageCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseImageReference(scanner, image, kCompileRotateImage)) return kScanError;
  (void)scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectBy);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, angle))
    return failParse(kCompileRotateAngle, scanner);
  return kScanToken;
}

ExecStatus RotateImageCommand::execute(ScriptValue& context) {
  uint16_t savedTool = 0;
  if (image) {
    bool found = false;
    Image* named = namedImage(image, context, true, found);
    if (!found) return failRun(kRuntimeRotateNoImage);
    if (!named) return failRun(kRuntimeRotateNotImage);
    selectWholeImage(*named, savedTool);
  }
  // The image selected above stays selected when the angle is no number.
  if (!angle->evaluate(context) || context.kind == kValueArray ||
      (context.kind == kValueText && !context.parseNumber()) || !std::isfinite(context.number))
    return failRun(kRuntimeRotateAngle);
  // Rounded half away from zero; the remainder by 360 keeps the angle's sign.
  const double rounded = std::trunc(context.number + (context.number < 0 ? -0.5 : 0.5));
  const int remainder = int(std::fmod(rounded, 360.0));
  if (remainder && gPaintedImage)
    (void)gPaintedImage->rotateSelection(int16_t(remainder < 0 ? remainder + 360 : remainder));
  if (image) mergeWholeImage(savedTool);
  return kExecContinue;
}

// --- Crop --------------------------------------------------------------------------------------

CropImageCommand::~CropImageCommand() {
  delete rectangle;
  delete image;
}

ScanStatus CropImageCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseImageReference(scanner, image, kCompileCropImage)) return kScanError;
  (void)scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, rectangle))
    return failParse(kCompileCropRectangle, scanner);
  return kScanToken;
}

ExecStatus CropImageCommand::execute(ScriptValue& context) {
  if (!image) return kExecContinue;
  bool found = false;
  Image* named = namedImage(image, context, true, found);
  if (!found) return failRun(kRuntimeCropNoImage);
  if (!named) return failRun(kRuntimeCropNotImage);
  if (!rectangle->evaluate(context)) return failRun(kRuntimeCropRectangle);
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  if (!parseRect(context.getText(), left, top, right, bottom)) {
    ScriptValue::recordError(kRuntimeCropNotRectangle, line, column, context.getText());
    return kExecError;
  }
  const Rect area{left, top, uint16_t(std::max(1, right - left)), uint16_t(std::max(1, bottom - top))};
  (void)named->crop(&area);
  return kExecContinue;
}
