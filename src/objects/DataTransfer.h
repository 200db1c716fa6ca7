// The data-transfer objects: the clipboard, the data of a drag and the primary text selection.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TransferItems.h"
#include "values/StringRef.h"

// The formats scripts and the editing code name by number.
enum TransferFormatCode : int {
  kTransferNoFormat = 0,
  kTransferText = 1,        // host text
  kTransferStyledText = 3,  // a field's styled text
  kTransferImage = 6,       // image data (GIF, JPEG, PNG, a BMP file or an image's stored picture data)
  kTransferFiles = 7,       // file references, one per line
  kTransferPrivate = 8,     // data of a script's own
  kTransferObjects = 9,     // object pickles
};

// Left in the result by the clipboard and drag data properties: the format is unknown or not
// held; the data cannot be read at all.
inline constexpr char kTransferNoSuchFormatText[] = "no data in that format";
inline constexpr char kTransferCantReadText[] = "can't read the data";

// One of gClipboard, gDragData and gSelectionTransfer. The clipboard and the selection live in
// the window-system layer (the windowless binding keeps them in the process, the X11 binding
// owns and reads CLIPBOARD and PRIMARY); the drag data is what a drag of this program carries,
// or what a drag over one of its windows offers.
class DataTransfer {
 public:
  enum Kind : uint8_t { kClipboard, kDrag, kSelection };
  explicit DataTransfer(Kind kind) : kind_(kind) {}
  DataTransfer(const DataTransfer&) = delete;
  DataTransfer& operator=(const DataTransfer&) = delete;

  // --- Reading ---
  // Starts reading: what is read until close is fetched from the layer once. False when there
  // is nothing to read (no window-system layer; a drag with no data).
  bool open();
  void close();
  // The text (format 1); false when there is none.
  bool getText(std::string& text);
  // Whether the data is there in the format. The layer converts text at the edge; no other
  // conversion is made, so allowConversion changes nothing.
  bool hasFormat(int format, bool allowConversion);
  // The data in the format; false (bytes empty) when there is none or the format is unknown.
  bool getData(int format, std::string& bytes);
  // The names of the formats held (as formatFromName reads them), one per line in the order of
  // the format codes; empty when none is held.
  std::string listFormatNames();
  bool hasObjects() { return hasFormat(kTransferObjects, false); }
  bool hasImage() { return hasFormat(kTransferImage, true); }
  bool hasText() { return hasFormat(kTransferText, true); }

  // --- Writing ---
  // Starts new contents: the data set until commit replaces what the object held.
  void clear();
  // Puts the data on in the format, beside the other formats set since clear or, outside a
  // clear, beside what the program last put there while it is still the program's (image data
  // set outside a clear replaces both image forms, PNG and BMP). The
  // clipboard and the selection are offered to other programs at once. False when the format
  // is unknown or the layer refused the data.
  bool setData(int format, StringRef bytes);
  // Ends the contents begun by clear; true when the object now holds them.
  bool commit();

  // The format a name gives ("text", "styledText", "image", "files", "private", "objects",
  // in any case); 0 when unknown.
  static int formatFromName(StringRef name);

  // --- Drags (gDragData) ---
  // The handle of the data this program's drag carries (a `const TransferItems*`), 0 for none.
  uintptr_t hasDragData() const;
  // A drag entered a window: its data (a handle as hasDragData gives, or the layer's for a drag
  // from another program; 0 for none) is what reads give until endDrag. Answers 1.
  int setDropAccepted(uintptr_t data);
  // The drag left or dropped: reads give the program's own drag data again. Answers 1.
  int endDrag();
  // Forgets the data of the last drag (before a new one, after one started or was refused).
  void resetDrag();

 private:
  struct Fetched {
    TransferFormat format;
    bool present;
    std::string bytes;
  };
  SelectionKind selectionKind() const {
    return kind_ == kSelection ? SelectionKind::Primary : SelectionKind::Clipboard;
  }
  // The layer's format for a format code; false for an unknown code.
  static bool layerFormat(int format, TransferFormat& out);
  // The bytes in the layer's format; null when absent.
  const std::string* find(TransferFormat format);
  // The bytes of a format code; image data is read as PNG, else as a BMP file. Null when absent.
  const std::string* findCode(int format);
  // The layer's format that bytes set in a format code go to: a BMP file as image data is a
  // form of its own. False for an unknown code.
  static bool layerFormatOf(int format, StringRef bytes, TransferFormat& out);

  Kind kind_;
  TransferItems held_;                       // what the program put on (a drag: what it drags)
  const TransferItems* incoming_ = nullptr;  // the data of a drag over a window
  bool building_ = false;                    // between clear and commit
  bool placed_ = false;                      // the layer took the last data set
  bool opened_ = false;
  std::vector<Fetched> fetched_;                      // what was read since open
  Fetched scratch_{TransferFormat::Text, false, {}};  // the last read outside open
};
