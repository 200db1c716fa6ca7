// The data-transfer objects over the window-system layer's selections, and the drag data.
#include "objects/DataTransfer.h"

#include "platform/Platform.h"

namespace {

// One row ties a script name to a format code and to the layer's format. Name lookup, code lookup
// and the listing all walk the same rows, so a new row reaches all three.
struct FormatName {
  const char* name;
  int format;
  TransferFormat layer;
};

// The row order is the order listFormatNames reports. BMP has no row: it shares the image code and
// is handled in findCode and layerFormatOf.
constexpr FormatName kFormats[] = {
    {"text", kTransferText, TransferFormat::Text},
    {"styledText", kTransferStyledText, TransferFormat::StyledText},
    {"image", kTransferImage, TransferFormat::Png},
    {"files", kTransferFiles, TransferFormat::FileList},
    {"private", kTransferPrivate, TransferFormat::Private},
    {"objects", kTransferObjects, TransferFormat::Pickle},
};

}  // namespace

int DataTransfer::formatFromName(StringRef name) {
  for (const FormatName& f : kFormats)
    if (name.equalsNoCase(StringRef::fromCString(f.name))) return f.format;
  return kTransferNoFormat;
}

// On false, out keeps whatever it held, so callers must test the result before using it.
bool DataTransfer::layerFormat(int format, TransferFormat& out) {
  for (const FormatName& f : kFormats)
    if (f.format == format) {
      out = f.layer;
      return true;
    }
  return false;
}

// --- Reading ---

bool DataTransfer::open() {
  // Dropping the earlier answers makes each open fetch afresh. Opening a drag checks that there is
  // data; nothing is fetched from the layer yet.
  fetched_.clear();
  opened_ = false;
  if (kind_ == kDrag) {
    if (!incoming_ && held_.items.empty()) return false;
  } else if (!gPlatform) {
    return false;
  }
  opened_ = true;
  return true;
}

void DataTransfer::close() {
  opened_ = false;
  fetched_.clear();
}

// The pointer leads into this object's own storage and may be invalid after the next read, since a
// growing fetched_ moves its entries. Copy the bytes at once, as getData does.
const std::string* DataTransfer::find(TransferFormat format) {
  if (kind_ == kDrag) {
    const TransferItems& data = incoming_ ? *incoming_ : held_;
    const TransferItem* item = data.find(format);
    return item ? &item->bytes : nullptr;
  }
  // Absent formats are remembered too, so the layer is not asked again for something it did not
  // have.
  for (const Fetched& f : fetched_)
    if (f.format == format) return f.present ? &f.bytes : nullptr;
  if (!gPlatform) return nullptr;
  Fetched f{format, false, {}};
  f.present = gPlatform->getSelection(selectionKind(), format, f.bytes);
  // Outside open the answer is not kept: the owner may change before the next read.
  if (!opened_) {
    scratch_ = std::move(f);
    return scratch_.present ? &scratch_.bytes : nullptr;
  }
  fetched_.push_back(std::move(f));
  return fetched_.back().present ? &fetched_.back().bytes : nullptr;
}

const std::string* DataTransfer::findCode(int format) {
  TransferFormat layer;
  if (!layerFormat(format, layer)) return nullptr;
  const std::string* found = find(layer);
  if (!found && format == kTransferImage) found = find(TransferFormat::Bmp);
  return found;
}

// The test fetches the data itself; between open and close a following getData then uses the kept
// copy.
bool DataTransfer::hasFormat(int format, bool) { return findCode(format) != nullptr; }

std::string DataTransfer::listFormatNames() {
  std::string names;
  for (const FormatName& f : kFormats)
    if (findCode(f.format)) {
      if (!names.empty()) names += '\n';
      names += f.name;
    }
  return names;
}

bool DataTransfer::getData(int format, std::string& bytes) {
  bytes.clear();
  const std::string* found = findCode(format);
  if (!found) return false;
  bytes = *found;
  return true;
}

bool DataTransfer::getText(std::string& text) { return getData(kTransferText, text); }

// --- Writing ---

void DataTransfer::clear() {
  held_.items.clear();
  building_ = true;
  placed_ = false;
}

bool DataTransfer::layerFormatOf(int format, StringRef bytes, TransferFormat& out) {
  if (!layerFormat(format, out)) return false;
  // A BMP file starts with the bytes "BM". The length is tested first so that shorter data is not
  // read past its end.
  if (format == kTransferImage && bytes.length >= 2 && bytes.pointer[0] == 'B' && bytes.pointer[1] == 'M')
    out = TransferFormat::Bmp;
  return true;
}

bool DataTransfer::setData(int format, StringRef bytes) {
  TransferFormat layer;
  if (!layerFormatOf(format, bytes, layer)) return false;
  if (kind_ != kDrag && !building_ && !(gPlatform && gPlatform->ownsSelection(selectionKind())))
    held_.items.clear();  // another program's data is there now
  if (format == kTransferImage && !building_) {
    // New image data outside a clear: the other image form would be an older picture.
    const TransferFormat other = layer == TransferFormat::Bmp ? TransferFormat::Png : TransferFormat::Bmp;
    // Walking backwards keeps the remaining indexes valid while items are erased.
    for (size_t i = held_.items.size(); i-- > 0;)
      if (held_.items[i].format == other) held_.items.erase(held_.items.begin() + static_cast<long>(i));
  }
  std::string data(bytes.view());
  bool replaced = false;
  // Setting a format again overwrites its item, so a format appears at most once in the list.
  for (TransferItem& item : held_.items)
    if (item.format == layer) {
      item.bytes = std::move(data);
      replaced = true;
      break;
    }
  if (!replaced) held_.items.push_back(TransferItem{layer, std::move(data)});
  // Data kept from earlier reads may no longer match what is about to be offered.
  fetched_.clear();
  if (kind_ == kDrag) return placed_ = true;
  // The whole list is handed over, not just the new item: text followed by an image makes the
  // second call offer both.
  placed_ = gPlatform && gPlatform->setSelection(selectionKind(), held_);
  return placed_;
}

bool DataTransfer::commit() {
  building_ = false;
  return placed_ && !held_.items.empty();
}

// --- Drags ---

uintptr_t DataTransfer::hasDragData() const {
  return held_.items.empty() ? 0 : reinterpret_cast<uintptr_t>(&held_);
}

int DataTransfer::setDropAccepted(uintptr_t data) {
  // The address is stored, not the data, so the items must stay alive until endDrag or resetDrag.
  incoming_ = reinterpret_cast<const TransferItems*>(data);
  return 1;
}

int DataTransfer::endDrag() {
  incoming_ = nullptr;
  return 1;
}

void DataTransfer::resetDrag() {
  held_.items.clear();
  incoming_ = nullptr;
  placed_ = false;
}
