// Embedded PostScript objects: the document's text, bounding box, scales and pages.
#pragma once
#include "objects/Control.h"

class Image;
struct PostScriptPage;

// Flags of an EPS object besides the base ones.
inline constexpr uint32_t kEpsHasPreview = 0x4000;
inline constexpr uint32_t kEpsOption = 0x8000;
inline constexpr uint32_t kEpsSeparateScales = 0x10000;

// Holds an Encapsulated PostScript document and sizes itself from its bounding box, its scales
// and the screen's resolution. The text always has a zero byte after its textLength bytes.
// A preview image read with a stored object rides along: it is saved again but not drawn.
class EpsObject : public Control {
 public:
  // Defaults (a US-letter box at half scale), the option flag set, the rectangle sized from them.
  EpsObject();
  // Copies every field; the texts, page offsets and preview are duplicated.
  EpsObject(const EpsObject& other);
  ~EpsObject() override;
  ObjectType getType() const override { return kEpsObjectType; }
  const char* getTypeName() const override { return "eps"; }
  int save(FileStream* stream, uint32_t options) override;
  // Refuses (kStreamReadFailed) a preview that is no image record, and page offsets that do
  // not name ascending positions inside the text.
  int load(FileStream* stream, const char* versionText) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  // A new width or height refits the scales.
  void setRect(const Rect& newRect) override;
  // The document's text, prolog, box, scales, rotation and pages; other codes go to Control.
  // The current page and the page count read as at least 1.
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  // A scale must be a positive number and a current page is kept between 1 and the page count
  // (kRuntimeBadInteger for what is no number); a box side that is not positive becomes 1. A new
  // text, box size, border or focus setting refits the scales; a scale keeps the rectangle.
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

  // Reads the whole stream as the text, names the object after the path's last part, parses the
  // header and sizes the rectangle. False when the read fails or the header is refused (the
  // object then keeps its text unparsed). Waiting: the import command calls it once it is built.
  bool loadFromFile(const char* path, FileStream* stream);
  // Takes the PostScript section of a DOS binary header, drops a preview section, reads the
  // bounding box and the page offsets. False, with only the box reset, for a DOS header shorter
  // than its 30 bytes or naming bytes outside the text. Never reads past textLength.
  bool parseHeader();
  // Replaces the text with a copy of the bytes (a zero byte appended). False when memory ran out.
  bool setText(const char* bytes, uint32_t length);
  // The scales that show the bounding box in the rectangle (without its borders); a zero box
  // keeps them.
  void fitScaleToRect();
  // The rectangle's size from the box, the scales and the screen resolution.
  void sizeToBox();
  // The rectangle inside the focus border it holds and the border when shown: where the
  // document is drawn and what the scales fit.
  Rect documentRect() const;
  // Everything of the page to show but its position and text style: with two or more pages the
  // current page's slice of the text, else the whole text.
  void fillPage(PostScriptPage& page) const;

  uint32_t textLength = 0;
  char* psText = nullptr;
  char* psProlog = nullptr;
  double xScale = 0.5;
  double yScale = 0.5;
  int16_t rotation = 0;
  int16_t boxLeft = 0;
  int16_t boxBottom = 0;
  uint16_t boxWidth = 612;
  uint16_t boxHeight = 792;
  uint16_t currentPage = 1;
  uint16_t pageCount = 0;
  uint32_t* pageOffsets = nullptr;  // 1-based positions of the page comments in the text
  Image* preview = nullptr;         // owned, its owner this object; saved with the record
};

// PostScript points per screen pixel, horizontally and vertically (set by every construction).
extern double gPointsPerPixelX;
extern double gPointsPerPixelY;
