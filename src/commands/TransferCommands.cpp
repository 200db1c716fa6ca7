// Import and export: images from files and snapshots onto cards, audio clips from sound files into
// the default stack, images to files and containers.
#include "commands/TransferCommands.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "commands/CommandClauses.h"
#include "images/Image.h"
#include "import/ImportStackFile.h"
#include "media/AudioClip.h"
#include "media/VideoClip.h"
#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The flag an image made by import or export carries: it stays decoded while it lives.
constexpr uint32_t kTransferredImageFlag = kImageKeepDecoded;

// The text of an expression; false when it does not evaluate.
bool evaluateText(Expression* expression, ScriptValue& context, std::string& out) {
  ScriptValue value(context);
  if (!expression || !expression->evaluate(value) || !value.ensureText()) return false;
  out.assign(value.getText().view());
  return true;
}

// Records a run-time error whose source is a path.
ExecStatus failWithPath(const Statement& statement, uint32_t code, const std::string& path) {
  ScriptValue::recordError(code, statement.line, statement.column,
                           StringRef(path.data(), static_cast<uint32_t>(path.size())));
  return kExecError;
}

// The area, window and display of a snapshot, read from their expressions.
struct SnapshotPlace {
  Rect area;
  bool hasArea = false;
  NativeWindow* window = nullptr;
};

// Reads the rectangle (left, top, right and bottom; a negative extent counts as 0) and the window
// number; the display is evaluated and otherwise unused (one display is open). False when one
// does not evaluate or is no rectangle or number.
bool readSnapshotPlace(Expression* rectangle, Expression* window, Expression* display, ScriptValue& context,
                       SnapshotPlace& place) {
  std::string text;
  if (display && !evaluateText(display, context, text)) return false;
  if (rectangle) {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    if (!evaluateText(rectangle, context, text) ||
        !parseRect(StringRef(text.data(), static_cast<uint32_t>(text.size())), left, top, right, bottom))
      return false;
    place.area = Rect{left, top, static_cast<uint16_t>(right > left ? right - left : 0),
                      static_cast<uint16_t>(bottom > top ? bottom - top : 0)};
    place.hasArea = true;
  }
  if (window) {
    int32_t number = 0;
    if (!evaluateText(window, context, text) ||
        !parseInteger(StringRef(text.data(), static_cast<uint32_t>(text.size())), number))
      return false;
    if (gPlatform) (void)gPlatform->findWindowByNumber(static_cast<uint32_t>(number), place.window);
  }
  // Without a rectangle the snapshot takes the whole window, or the main screen.
  if (!place.hasArea && gPlatform) {
    if (place.window) {
      Rect frame;
      gPlatform->getWindowRect(place.window, frame);
      place.area = Rect{0, 0, frame.width, frame.height};
    } else {
      place.area = Rect{0, 0, gPlatform->getScreenWidth(), gPlatform->getScreenHeight()};
    }
  }
  return true;
}

// A copy of the template image holding a snapshot of the object (of the area when given, else
// of the object's rectangle), or of the screen. Null when nothing could be taken.
Image* takeSnapshot(BaseObject* object, const SnapshotPlace& place) {
  if (object) {
    const Rect area = place.hasArea                    ? place.area
                      : object->getType() == kCardType ? Rect{0, 0, object->rect.width, object->rect.height}
                                                       : object->rect;
    return object->renderToImage(area);
  }
  Image* image = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
  if (image && !image->setFromSnapshot(place.area, place.window)) {
    delete image;
    return nullptr;
  }
  return image;
}

// Parses the snapshot's clauses: an optional "from", the rectangle clause, and "of" with a window
// (and its display) or an object. 1 ok; 0 after recording `code` for a part that did not parse.
ScanStatus parseSnapshotClauses(Scanner& scanner, Expression*& rectangle, Expression*& window,
                                Expression*& display, ObjectRef*& object, uint32_t code) {
  (void)scanner.expectKeyword(kCategoryExpression, kWordFrom, 0);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyRectangle) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, rectangle))
    return failParse(code, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken) return kScanToken;
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectStack) == kScanToken) {
    if (!scanner.parseExpression(kOneOperand, kCommaJoins, window)) return failParse(code, scanner);
    (void)scanner.expectKeyword(kCategoryExpression, kWordOf, 0);
    if (nextWordOf(scanner, kCategoryImportKind) == kImportDisplay &&
        !scanner.parseExpression(kWholeExpression, kCommaJoins, display))
      return failParse(code, scanner);
    return kScanToken;
  }
  object = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!object || !object->parse(scanner, kNoArticle)) return failParse(code, scanner);
  return kScanToken;
}

// "with mask" and the mask file's path: 1 ok (nothing read without "with"), 0 after recording the
// code for a missing mask word or path.
ScanStatus parseMaskClause(Scanner& scanner, Expression*& mask, uint32_t wordCode, uint32_t pathCode) {
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken) return kScanToken;
  if (nextWordOf(scanner, kCategoryImportKind) < 0) return failParse(wordCode, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, mask)) return failParse(pathCode, scanner);
  return kScanToken;
}

// A file written beside its final path and renamed onto it when complete, so that a failure
// leaves an older file whole.
class ReplacedFile {
 public:
  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  ~ReplacedFile() { abandon(); }

  // Opens the new file beside `path`; false when its folder takes no file.
  bool open(const std::string& path) {
    path_ = path;
    temporary_ = path + ".xk-XXXXXX";
    const int descriptor = mkstemp(temporary_.data());
    if (descriptor < 0) return false;
    stream_ = FileStream::openDescriptorForWriting(descriptor);
    if (!stream_) ::unlink(temporary_.c_str());
    return stream_ != nullptr;
  }
  FileStream* stream() const { return stream_; }
  // Closes the new file and puts it in the final path's place; false (the new file removed, the
  // old one untouched) when writing it out or renaming fails.
  bool commit() {
    if (!stream_) return false;
    const bool written = stream_->close() == 0;
    delete stream_;
    stream_ = nullptr;
    if (written && std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
    ::unlink(temporary_.c_str());
    return false;
  }
  // Closes and removes the new file.
  void abandon() {
    if (!stream_) return;
    (void)stream_->close();
    delete stream_;
    stream_ = nullptr;
    ::unlink(temporary_.c_str());
  }

 private:
  std::string path_;
  std::string temporary_;
  FileStream* stream_ = nullptr;
};

// The image export takes without a reference: the first selected object, else the last image
// of the default stack's current card.
BaseObject* defaultExportObject() {
  if (gObjectSelection && gObjectSelection->first()) return gObjectSelection->first();
  Card* card = gDefaultStack ? gDefaultStack->currentCard : nullptr;
  if (!card || !card->entries) return nullptr;
  ControlEntry* e = card->entries->prevAs<ControlEntry>();
  for (;;) {
    Control* control = e->getControl();
    if (control && control->getType() == kImageType) return control;
    if (e == card->entries) return nullptr;
    e = e->prevAs<ControlEntry>();
  }
}

}  // namespace

// --- Import --------------------------------------------------------------------------------------

ImportCommand::~ImportCommand() {
  delete fileOrRectangle;
  delete maskOrWindow;
  delete display;
  delete destination;
}

ScanStatus ImportCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  const int word = nextWordOf(scanner, kCategoryImportKind);
  if (word == -2) return failParse(kCompileImportNothing, scanner);
  if (word < 0) return failParse(kCompileImportKind, scanner);
  kind = static_cast<uint32_t>(word);
  if (kind == kImportSnapshot)
    return parseSnapshotClauses(scanner, fileOrRectangle, maskOrWindow, display, destination,
                                kCompileImportExpression);
  if (scanner.expectKeyword(kCategoryExpression, kWordFrom, 0) != kScanToken)
    return failParse(kCompileImportNoFrom, scanner);
  if (nextWordOf(scanner, kCategoryStreamKind) < 0) return failParse(kCompileImportFileWord, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, fileOrRectangle))
    return failParse(kCompileImportExpression, scanner);
  if (!parseMaskClause(scanner, maskOrWindow, kCompileImportMaskWord, kCompileImportMaskName))
    return kScanError;
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) == kScanToken ||
      scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectInto) == kScanToken) {
    destination = new (std::nothrow) ObjectRef(kReferenceObject);
    if (!destination || !destination->parse(scanner, kNoArticle))
      return failParse(kCompileCreateContainer, scanner);
  }
  return kScanToken;
}

ExecStatus ImportCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeImportCantOpen);
  if (kind != kImportStack && gDefaultStack && gDefaultStack->hasFlagBit18())
    return failRun(kRuntimeImportCantModify);

  if (kind == kImportSnapshot) {
    SnapshotPlace place;
    if (!readSnapshotPlace(fileOrRectangle, maskOrWindow, display, context, place))
      return failRun(kRuntimeImportExpression);
    BaseObject* object = nullptr;
    if (destination && !(object = resolveObject(destination, context))) return kExecError;
    Image* image = takeSnapshot(object, place);
    if (!image) return object ? failRun(kRuntimeSnapshotObject) : kExecContinue;
    image->placeAfterCreation(kPlaceCentredWhenUnplaced);
    return kExecContinue;
  }

  std::string path, maskPath;
  if (!evaluateText(fileOrRectangle, context, path) ||
      (maskOrWindow && !evaluateText(maskOrWindow, context, maskPath)))
    return failRun(kRuntimeImportExpression);
  // The running object's stack shows the busy cursor while the file is read.
  beginBusy(context.target ? context.target->getStack() : nullptr, 1);
  FileStream* file = FileStream::open(path.c_str(), "rb");
  if (!file) {
    endBusyBeforeWait();
    return failWithPath(*this, kRuntimeImportCantOpen, path);
  }
  ExecStatus status = kExecContinue;
  FileStream* mask = nullptr;
  BaseObject* owner = nullptr;
  if (kind == kImportAudioClip) {
    AudioClip* clip = new (std::nothrow) AudioClip();
    if (!clip || !clip->loadFromFile(StringRef(path.data(), static_cast<uint32_t>(path.size())), file)) {
      delete clip;
      status = failWithPath(*this, kRuntimeImportFailed, path);
    } else {
      clip->addToDefaultStack();
    }
  } else if (kind == kImportVideoClip) {
    VideoClip* clip = new (std::nothrow) VideoClip();
    if (!clip || !clip->loadFromFile(StringRef(path.data(), static_cast<uint32_t>(path.size())), file)) {
      delete clip;
      status = failWithPath(*this, kRuntimeImportFailed, path);
    } else {
      clip->addToDefaultStack();
    }
  } else if (kind == kImportStack) {
    Stack* imported = nullptr;
    if (importStackFile(path.c_str(), file, imported) != 0 || !imported) {
      status = failWithPath(*this, kRuntimeImportFailed, path);
    } else {
      imported->open();
    }
  } else if (kind != kImportPaint && kind != kImportGif && kind != kImportJpeg && kind != kImportPng &&
             kind != kImportMask && kind != kImportDisplay) {
    // Waiting: EPS objects are read by their subsystem's loader, which a later step builds; until
    // then such a file is not imported.
    status = failWithPath(*this, kRuntimeImportFailed, path);
  } else if (destination && (!(owner = resolveObject(destination, context)) ||
                             (owner->getType() != kCardType && owner->getType() != kGroupType))) {
    status = owner ? failRun(kRuntimeCreateContainer) : kExecError;
  } else if (maskOrWindow && !(mask = FileStream::open(maskPath.c_str(), "rb"))) {
    status = failWithPath(*this, kRuntimeImportCantOpen, maskPath);
  } else {
    Image* image = gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : new (std::nothrow) Image();
    if (!image) {
      status = failWithPath(*this, kRuntimeImportFailed, path);
    } else {
      image->owner = owner;
      image->flags |= kTransferredImageFlag;
      if (image->importFile(StringRef(path.data(), static_cast<uint32_t>(path.size())), file, mask) != 0) {
        delete image;
        status = failWithPath(*this, kRuntimeImportFailed, path);
      } else {
        image->placeAfterCreation(kPlaceCentredWhenUnplaced);
      }
    }
  }
  if (mask) {
    (void)mask->close();
    delete mask;
  }
  (void)file->close();
  delete file;
  endBusyBeforeWait();
  return status;
}

// --- Export --------------------------------------------------------------------------------------

ExportCommand::~ExportCommand() {
  delete rectangle;
  delete window;
  delete display;
  delete file;
  delete maskFile;
  delete image;
  delete destination;
}

ScanStatus ExportCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  const int word = nextWordOf(scanner, kCategoryImportKind);
  if (word == -2) return failParse(kCompileExportNothing, scanner);
  if (word >= 0) {
    kind = static_cast<uint32_t>(word);
  } else {
    image = new (std::nothrow) ObjectRef(kReferenceObject);
    if (!image || !image->parse(scanner, kNoArticle)) return failParse(kCompileExportImage, scanner);
  }
  if (kind == kImportSnapshot &&
      !parseSnapshotClauses(scanner, rectangle, window, display, image, kCompileExportImage))
    return kScanError;
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
    return failParse(kCompileExportNoTo, scanner);
  if (nextWordOf(scanner, kCategoryStreamKind) >= 0) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, file))
      return failParse(kCompileExportFileName, scanner);
  } else {
    destination = new (std::nothrow) ObjectRef(kReferenceContainer);
    if (!destination || !destination->parse(scanner, kNoArticle))
      return failParse(kCompileExportContainer, scanner);
  }
  if (!parseMaskClause(scanner, maskFile, kCompileExportMaskWord, kCompileExportMaskName)) return kScanError;
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAs) == kScanToken) {
    const int formatWord = nextWordOf(scanner, kCategoryImportKind);
    if (formatWord < 0) return failParse(kCompileExportImage, scanner);
    format = static_cast<uint32_t>(formatWord);
  }
  return kScanToken;
}

ExecStatus ExportCommand::execute(ScriptValue& context) {
  BaseObject* object = nullptr;
  if (image && !(object = resolveObject(image, context))) return failRun(kRuntimeExportNoImage);
  Image* snapshot = nullptr;
  if (kind == kImportSnapshot) {
    SnapshotPlace place;
    if (!readSnapshotPlace(rectangle, window, display, context, place)) return failRun(kRuntimeExportNoImage);
    snapshot = takeSnapshot(object, place);
    if (!snapshot) return failRun(object ? kRuntimeSnapshotObject : kRuntimeExportNoSnapshot);
    snapshot->flags |= kTransferredImageFlag;
    snapshot->open();
    object = snapshot;
  } else if (!object) {
    object = defaultExportObject();
    if (!object || !object->openCount) return failRun(kRuntimeExportNoImage);
  }
  if (object->getType() != kImageType) return failRun(kRuntimeExportNotImage);
  Image* picture = static_cast<Image*>(object);
  // The snapshot is deleted whichever way the export ends.
  struct SnapshotHolder {
    Image* image;
    ~SnapshotHolder() {
      if (!image) return;
      image->close();
      delete image;
    }
  } holder{snapshot};

  ReplacedFile out, maskOut;
  if (file) {
    std::string path, maskPath;
    if (!evaluateText(file, context, path)) return failRun(kRuntimeExportPath);
    if (gRestrictedMode || !out.open(path)) return failWithPath(*this, kRuntimeExportCantWrite, path);
    if (maskFile) {
      if (!evaluateText(maskFile, context, maskPath)) return failRun(kRuntimeExportPath);
      if (!maskOut.open(maskPath)) return failWithPath(*this, kRuntimeExportCantWrite, maskPath);
    }
  }
  ScriptValue value(context);
  value.clear();
  // An image without a picture exports nothing: an empty value, or an empty file.
  if (!picture->rect.isEmpty() && !picture->hasNoData() &&
      picture->exportAs(out.stream(), maskOut.stream(), value, static_cast<int>(format)) != 0)
    return failRun(kRuntimeExportFailed);
  if (file) {
    if (!out.commit() || (maskFile && !maskOut.commit())) return failRun(kRuntimeExportFailed);
    return kExecContinue;
  }
  if (!destination->putValue(value, kPutInto)) return failRun(kRuntimeExportFailed);
  return kExecContinue;
}
