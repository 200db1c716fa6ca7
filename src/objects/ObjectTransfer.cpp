// Objects on the clipboard: writing their pickles into one transfer and parking what a cut took.
#include "objects/ObjectTransfer.h"

#include <memory>
#include <string>

#include "images/Image.h"
#include "objects/BaseObject.h"
#include "objects/DataTransfer.h"
#include "objects/ObjectType.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "script/ScriptGlobals.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "values/Variable.h"

namespace {

bool refuse() {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kClipboardRefusedText));
  return false;
}

}  // namespace

bool putObjectsOnClipboard(const std::vector<TransferredObject>& objects) {
  if (objects.empty()) return false;
  std::unique_ptr<FileStream> stream(FileStream::openMemoryWriter());
  if (!stream) return refuse();
  // A write that fails leaves a pickle no reader takes: nothing goes on the clipboard.
  for (const TransferredObject& entry : objects)
    if (writePickle(stream.get(), entry.object, entry.cardId) != kStreamOk) return refuse();
  const std::string pickles(reinterpret_cast<const char*>(stream->bytes()), stream->size());
  stream.reset();
  if (!gClipboard) return refuse();

  gClipboard->clear();
  bool placed =
      gClipboard->setData(kTransferObjects, StringRef(pickles.data(), static_cast<uint32_t>(pickles.size())));
  BaseObject* only = objects.size() == 1 ? objects.front().object : nullptr;
  if (placed && only && only->getType() == kImageType) {
    // Other programs read image data as PNG or as a BMP file: each form the image can give.
    Image* image = static_cast<Image*>(only);
    std::string picture;
    if (image->getClipboardPng(picture))
      placed = gClipboard->setData(kTransferImage,
                                   StringRef(picture.data(), static_cast<uint32_t>(picture.size())));
    if (placed && image->makeClipboardBmp(picture))
      placed = gClipboard->setData(kTransferImage,
                                   StringRef(picture.data(), static_cast<uint32_t>(picture.size())));
  }
  if (!gClipboard->commit() || !placed) return refuse();
  return true;
}

std::vector<BaseObject*> parkCutObjects(const std::vector<TransferredObject>& objects) {
  std::vector<BaseObject*> parked;
  for (const TransferredObject& entry : objects) {
    BaseObject* object = entry.object;
    if (!object->deleteObject()) continue;
    if (object->getType() == kStackType && gStacksToRelease)
      gStacksToRelease->remove(static_cast<Stack*>(object));
    object->appendTo(gDeferredDeletions);
    parked.push_back(object);
  }
  return parked;
}
