// Images: the control that shows a picture, kept in a stored form and decoded while shown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/Control.h"
#include "platform/Bitmap.h"
#include "platform/Pixmap.h"

class FileStream;
class ScriptValue;
struct CursorData;
struct UndoRecord;
struct WindowRegion;
class NativeWindow;

// Bits of the flags word that images use besides the base ones.
inline constexpr uint32_t kImageNoAlpha = 0x40;          // set by drawing while there is no alpha bitmap
inline constexpr uint32_t kImageNoDither = 0x4000;       // quantising to the colour cube diffuses no error
inline constexpr uint32_t kImageTrueColor = 0x8000;      // own packing of 32-bit pixels
inline constexpr uint32_t kImageLinked = 0x10000;        // the picture is the file of the source path
inline constexpr uint32_t kImageStorageMask = 0x460000;  // the kind of a stored codec block
inline constexpr uint32_t kImageGif = 0x20000;
inline constexpr uint32_t kImageJpeg = 0x40000;
inline constexpr uint32_t kImagePng = 0x60000;
inline constexpr uint32_t kImagePicture = 0x400000;     // metafile or picture bytes kept as they came
inline constexpr uint32_t kImageWideIndices = 0x80000;  // 16 and 256 colours with 8- and 16-bit indices
inline constexpr uint32_t kImageRepeatSaved = 0x100000;
inline constexpr uint32_t kImagePalindrome = 0x200000;
inline constexpr uint32_t kImagePixelSizeSaved = 0x800000;
inline constexpr uint32_t kImageKeepDecoded = 0x1000000;
inline constexpr uint32_t kImageFirstFrameMask = 0x2000000;
inline constexpr uint32_t kImageRotationSaved = 0x4000000;
inline constexpr uint32_t kImageRectLocked = 0x8000000;  // decoded pictures scale to the rectangle
// The storage bits whose presence makes the image a single block (not planes).
inline constexpr uint32_t kImageSingleBlockBits = kImageTrueColor | kImageStorageMask;

// Bits of the state word that images use besides the base and control ones.
inline constexpr uint32_t kImageMovingSelection = 0x1000;     // a drag moves the paint selection
inline constexpr uint32_t kImageSelectionHasPixels = 0x2000;  // the selection floats in its own buffers
inline constexpr uint32_t kImageMagnified = 0x4000;
inline constexpr uint32_t kImagePaintTracking = 0x8000;    // a paint gesture is in progress
inline constexpr uint32_t kImageLinkUnreadable = 0x10000;  // drawn as a grey placeholder
inline constexpr uint32_t kImagePolygonDrawn = 0x20000;
inline constexpr uint32_t kImageHasSelection = 0x40000;
inline constexpr uint32_t kImageDrawnAsIcon = 0x80000;
inline constexpr uint32_t kImageMaskBorrowed = 0x100000;
inline constexpr uint32_t kImageEdited = 0x400000;  // the pixmaps are newer than the stored data
inline constexpr uint32_t kImageUsesCube = 0x800000;
inline constexpr uint32_t kImageBackwards = 0x1000000;
inline constexpr uint32_t kImageArmTimer = 0x2000000;
inline constexpr uint32_t kImagePixmapBorrowed = 0x8000000;

// The most blocks an image stores: one plane per colour of a 1- to 8-colour image.
inline constexpr int kImageMaxBlocks = 8;

// One decoded frame of an animation.
struct ImageFrame {
  Bitmap* maskBits = nullptr;  // null: opaque
  Pixmap mask = nullptr;
  Pixmap image = nullptr;
  uint16_t delay = 1;  // hundredths of a second, at least 1
};

class Image : public Control {
 public:
  // Every field empty, the hot spot (1, 1), no border and no focus.
  Image();
  // The stored form, hot spot, pixel size, rotation, repeat count, scaling quality and source
  // path are copied; the copy holds nothing decoded and has no listeners.
  Image(const Image& other);
  // Closes while open and frees the stored and decoded forms.
  ~Image() override;
  ObjectType getType() const override { return kImageType; }
  const char* getTypeName() const override { return "image"; }
  // Commits the source's edits first (a copy holds the newest pixels).
  BaseObject* clone(bool sendNewMessage, int position) override;

  // --- Record (ImageRecord.cpp) ---
  // The tag-14 record: options bit 1 drops ids, bit 2 forces the extended block. 0 or the first
  // stream error.
  int save(FileStream* stream, uint32_t options) override;
  int saveExtendedData(BlockWriter& writer, bool dropIds) override;
  // Reads the record after its tag; a failed size read answers its error, a failed block read 2,
  // and the blocks not read stay empty.
  int load(FileStream* stream, const char* versionText) override;
  int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) override;

  // --- Lifecycle (Image.cpp) ---
  // The first open decodes at once when gKeepImagesDecoded or keepDecoded is set.
  void open() override;
  // The last close frees the decoded form (unless it is borrowed).
  void close() override;
  // Reads a linked file, decodes and fits the rectangle to the pixel size (centred) or, with the
  // rectangle locked, keeps the rectangle. Nothing decoded when the stored form cannot be read.
  void decompress();
  // Commits edits and frees everything decoded that is the image's own.
  void releaseDecoded();
  // Closes and reopens the image as often as it is open, decoding at once; with forgetKind the
  // storage bits are cleared first. The colour table is dropped (rebuilt by the decode).
  void reload(bool forgetKind);
  bool isDecoded() const { return imagePixmap != nullptr; }
  // Whether the image holds no stored picture (no blocks, not linked).
  bool hasNoData() const;

  // --- The decoded picture (for the cache, cursors and patterns; stable) ---
  // Decodes when the image has no pixels yet (the image stays decoded until it is released),
  // then gives the shown pixels as a pixmap of the screen's depth (32-bit 0xAARRGGBB words at
  // 24 and 32 bits, alpha forced to 0xFF), the 1-deep mask pixmap (1 = opaque) and its bitmap,
  // and the 8-bit alpha bitmap; each of the last three null when the picture has none. False,
  // every output null, when the image has no pixels (empty, undecodable, a picture kept as
  // bytes). The image keeps ownership of all four.
  bool getDecodedPicture(Pixmap& image, Pixmap& mask, const Bitmap*& maskBitmap, const Bitmap*& alphaBitmap);

  // --- Stored form (ImageStorage.cpp) ---
  // Stores the pixels of a 32-bit bitmap: palette indices for a palette image, 0xAARRGGBB words
  // with kImageTrueColor. With adoptSize the pixel size (and, unless locked, the rectangle's
  // size) becomes the bitmap's, the palette is emptied and true colour set. The mask comes from
  // the mask bitmap. forcePng stores PNG whatever the paint encoding, and takes the words as
  // premultiplied (screen snapshots). True when stored; false (the old stored form kept) when an
  // encoder failed.
  bool compress(const Bitmap& bitmap, bool adoptSize, bool forcePng);
  // Re-encodes edited pixels of an open image; nothing when not edited. When the encoder fails
  // the stored form, palette and flags stay as they were and the image stays edited.
  void commitEdits();
  // Reads the image pixmap back and rebuilds the palette: at most 256 colours (255 when
  // checkTransparency finds a transparent pixel) give a 32-bit bitmap of indices, more give
  // true colour (kImageTrueColor set, the bitmap holding 0x00RRGGBB words). With wantIndices
  // false and a screen of 16 bits or more, no table is built and null is answered. Null when
  // the image has no pixmap or memory ran out. The caller destroys the bitmap.
  Bitmap* readBackPixels(bool wantIndices, bool checkTransparency);
  // The colour-table scan of readBackPixels over a bitmap of pixel values (direct: 0x00RRGGBB
  // words). Answers the index bitmap, or the colour bitmap itself (converted to direct colour)
  // on overflow with makeIndices; null without makeIndices.
  Bitmap* buildColorTable(Bitmap* colors, bool makeIndices, uint16_t limit, bool direct);
  // Writes the image as GIF (4), JPEG (5), PNG (7) or PPM (any other) into the file, or, without
  // one, into the value. A mask file gets the mask. 0, or 2 when nothing could be written.
  int exportAs(FileStream* file, FileStream* maskFile, ScriptValue& value, int format);
  // The bytes that stand for the image in transfers: the stored block of a codec or picture
  // image, else a PNG export. False (bytes empty) when there is nothing to give.
  bool getTransferData(std::string& bytes);
  // Replaces the picture with a text of bytes (the text property): recognises GIF, PNG, JPEG,
  // placeable and enhanced metafiles and version-2 pictures (dropping a 512-byte preamble of
  // zeros), and decodes a BMP file's picture (setFromDib) into stored pixels. False, the image left empty,
  // for bytes of no known kind.
  bool setStoredBytes(StringRef bytes);
  // Frees the palette's colours and names (count 0, colour slots unmarked); patterns stay.
  void freePalette();
  // Frees the stored blocks, the packed mask and (with alsoLink) the source path and link bit.
  void releaseStoredData(bool alsoLink);
  // The stored size: the sum of the block sizes.
  uint32_t getStoredSize() const;
  // Marks the colour slots that a palette of `count` entries fills (the mask-word table).
  void markPaletteSlots();
  // Whether the stored form has one block per colour (1 to 8 colours, no storage bit).
  bool storesPlanes() const;

  // --- Transfer forms and window shapes (ImageTransferForms.cpp) ---
  // The outgoing forms read the decoded pixels (a closed image is decoded for it and given up
  // again); each is false, bytes empty, when the image has no pixels.
  // A 24-bit bottom-up DIB: a 40-byte information header, then rows of blue, green, red padded
  // to 4 bytes. With alpha a pixel is composited over white, with only a mask a transparent one
  // is white.
  bool makeClipboardDib24(std::string& bytes);
  // That DIB behind a 14-byte file header: the bytes of a BMP file.
  bool makeClipboardBmp(std::string& bytes);
  // The picture as PNG bytes: a stored PNG block as it is, else the pixels exported as PNG.
  bool getClipboardPng(std::string& bytes);
  // Metafile pictures: this platform has none, so always false with bytes empty.
  bool makeClipboardMetafile(std::string& bytes);
  // A 32-bit top-down DIB with the 124-byte header (height negative, channel masks, the
  // Windows colour space): 0xAARRGGBB words with straight colour, alpha from the alpha bitmap,
  // else 0 or 255 by the mask, else 255.
  bool makeDib32(std::string& bytes);
  // Replaces the picture with a DIB in memory (its header first, no file header): the header's
  // own size (40 or larger), a negative height for top-down rows, 1 to 16 bits as indices into
  // the colour table (an index past it gives black), 24 and 32 bits as blue, green, red. The
  // pixels get a palette of at most 256 colours, else true colour, and are stored; an open image
  // shows them at once. False, the image unchanged, for a header or size it does not take
  // (compression other than bit fields at 32 bits, a picture past isPictureSizeAllowed, data
  // shorter than the header says), checked before anything is allocated; false also when the
  // pixels could not be stored.
  bool setFromDib(const uint8_t* bytes, size_t size);
  // A copy of the 8-bit alpha bitmap for a window shaped by the image's alpha; null without an
  // alpha bitmap, on a screen of 14 bits or less, or when memory runs out. The caller deletes it
  // (deleteBitmap).
  Bitmap* copyAlphaPlane();
  // The mask's opaque pixels as a window region; null without a mask pixmap. The caller frees it
  // (Platform::destroyRegion).
  WindowRegion* makeMaskRegion();

  // --- File import (ImageImport.cpp) ---
  // Reads a picture file from the stream's position. GIF, PNG and JPEG files, metafiles and
  // pictures are kept as their bytes; BMP, PBM/PGM/PPM, XBM and XPM files are decoded and stored
  // (a mask stream gives a PBM/PGM/PPM picture its mask from a PBM file of its size). Then the
  // rectangle takes the pixel size unless locked, and an unnamed image takes the path's text
  // after its last slash as its name. 0, or 2 when a stream cannot be read or the file is of no
  // known kind or refused by its reader; the image then keeps what the reader set (hot spot,
  // name) but no new stored data.
  int importFile(StringRef path, FileStream* stream, FileStream* maskStream);
  // Reads the file of the source path (next to the stack's file, else as a resource when the
  // path has a colon; restricted mode refuses a resource with error 205). Until it has been read
  // the image shows its placeholder at the rectangle's size.
  void loadLinkedFile();
  // Adopts bytes from allocateMemory as the stored GIF block (the image frees them) and takes id
  // 1; nothing for null bytes.
  void setGifData(uint8_t* bytes, uint32_t size);

  // --- Decoding (ImageDecoding.cpp) ---
  // Makes the decoded form. With outputs the image's own pixmaps stay as they are and the new
  // ones go to the outputs (a 1-bit picture in the image output). False when nothing decoded.
  bool decode(Pixmap* maskOut = nullptr, Pixmap* imageOut = nullptr, Bitmap** maskBitsOut = nullptr);
  // Frees the decoded pixmaps, bitmaps and frames that the image owns.
  void releaseDecodedBuffers();

  // --- Rotation and scaling (ImageTransforms.cpp) ---
  // Shows the decoded picture turned by the rotation, rebuilt from the unrotated pixels (kept as
  // the source buffers); an unlocked rectangle takes the turned size about its centre, a locked
  // one keeps its size and the turned picture is resampled into it. A rotation of 0 does
  // nothing unless forced, when the unrotated buffers come back. False, the image as it was,
  // when the turned picture would pass the picture size limit or memory ran out. Animations and
  // borrowed pixmaps are shown as they are.
  bool applyRotation(bool force);
  // With a rotation, applyRotation; otherwise the picture resampled by the scaling quality to the
  // rectangle less the focus border, or the unscaled buffers again at their own size. False, the
  // image as it was, when memory ran out.
  bool applyRotationAndScale();
  // The shown pixels become the picture to paint on: kept source buffers are freed, the pixel
  // size takes the shown pixmap's size and the rotation becomes 0 (the turn is in the pixels
  // now). Nothing when no sources are kept.
  void releaseSourceBuffers();

  // --- Drawing (ImageDraw.cpp) ---
  void draw(DrawContext* context, const Rect& clip, bool inLayer) override;
  // Draws the source rectangle (image coordinates) of the pixels at the destination.
  void drawPixels(DrawContext* context, int16_t sx, int16_t sy, uint16_t width, uint16_t height, int16_t dx,
                  int16_t dy);
  // The floating selection's pixels and the marquee around the paint selection.
  void drawPaintSelection(DrawContext* context);
  // The whole image centred on (x, y) with its own ink and blend level, without border,
  // grabbers, magnifier outline or selection (button icons, images in text).
  void drawCentredAt(DrawContext* context, int16_t x, int16_t y, bool flag);

  // --- Properties (ImageProperties.cpp) ---
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;

  // --- Animation (Image.cpp) ---
  // Shows frame `index`. Past either end the repeats left decide: 0 keeps the current frame;
  // otherwise palindrome frames turn round (to 1 or count - 2), others wrap to the other end,
  // and a positive count drops by one (the frame is not taken when it reaches 0). Nothing
  // without frames or for the current frame.
  void nextFrame(int16_t index);
  // timerTick steps a visible animation with repeats left and arms itself for the next frame's
  // delay; other messages go to Control.
  void deliverTimedMessage(StringRef name, Parameter* parameters) override;
  // Arms timerTick after the current frame's delay (ten times its hundredths, in milliseconds).
  void armFrameTimer();

  // --- Input (ImageInput.cpp) ---
  // Browse and edit tools act as for every control. Under a paint tool the image takes presses
  // and moves inside its rectangle (whatever its mask) and hands them to the paint entry points;
  // while a polygon is drawn, presses add vertices or end it and releases do not end it. Any
  // tool but select drops a paint selection the pointer moves over.
  bool mouseMove(int16_t x, int16_t y) override;
  bool mouseDown(uint16_t button) override;
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // A paint record exchanges the pixels, mask and alpha with the undo copies (so a second undo
  // redoes); others go to Control. Nothing while a polygon is drawn.
  void applyUndo(UndoRecord* record) override;

  // --- Painting (paint/PaintTools.cpp) ---
  // The press of the paint tool in force at the last pointer point: makes the image the painted
  // one with pixels to paint on, records the undo step (not while a command drives the pointer)
  // and starts the tool's gesture. Nothing when the image has no pixels to paint on.
  void paintMouseDown();
  // A pointer move during a gesture: redraws the shape, stamps the stroke, extends the curve or
  // moves the selection.
  void paintMouseStillDown();
  // Ends the gesture: the final shape, the curve or polygon's fill and stroke, the selection's
  // release; frees the gesture's buffers.
  void paintMouseUp();
  // Ends a gesture that must end without a release.
  void finishPaintGesture();
  // A polygon's press away from its first vertex: the pointer becomes a vertex and the segments
  // drawn so far stay.
  void addPolygonVertex();
  // Makes the mask bitmap say what the mask pixmap holds.
  void readBackMask();
  // Records the undo step of a paint action: the undo copies take the pixels, mask and alpha.
  void recordPaintUndo();

  // --- Paint selection (paint/PaintSelection.cpp) ---
  // The select tool's press, drag and release (from the paint entry points).
  void selectMouseDown();
  void selectMouseStillDown();
  void selectMouseUp();
  // Copies the selected area into the floating buffers, clearing it with deleteOriginal.
  void liftSelection(bool deleteOriginal);
  // Draws the floating selection onto the image at its rectangle.
  void stampSelection();
  // Merges a floating selection, frees its buffers and ends the selection. Nothing without one.
  void dropSelection();
  // Forgets the selection and frees its buffers without merging or redrawing (the image goes).
  void abandonSelection();
  // Makes the selected pixels transparent white.
  void clearSelectionArea();
  // The editing keys and commands. Each is false (nothing done) when the image holds no
  // selection; copy puts a PNG of the selection (its size) on the clipboard.
  bool copySelection();
  bool cutSelection();
  bool deleteSelection();
  // Makes the other image's pixels a floating selection centred on the selection or the image.
  // False when either has no pixels.
  bool pasteAsSelection(Image& other);
  // Selects the whole image (not floating) with an undo step and the select tool.
  void selectAll();
  // Mirrors the selected pixels left to right (horizontal) or top to bottom.
  void flipSelection(bool horizontal);
  // Rotates the selected pixels by the angle (degrees, counter-clockwise), smoothed by the scaling
  // quality. An unlocked image grows to hold the turned area about the selection's centre (moving
  // its rectangle when it grows up or to the left); a locked image, or a floating selection,
  // keeps the size and the turned area is cut to it about the centre. The turned pixels replace
  // the selection; the corners they leave keep what was there. An image holding the turned
  // selection (not floating) and an unlocked rectangle is then cut to its opaque pixels. False, nothing
  // changed, when the turn or the growth would pass the picture size limit or 16-bit coordinates, or memory
  // ran out.
  bool rotateSelection(int16_t angle);
  // Resizes the pixels to the rectangle (card coordinates), keeping the pixels under it, and
  // moves the image there; null crops to the image's own rectangle. False when memory ran out
  // (the image unchanged).
  bool crop(const Rect* area);
  // The bounding box, in card coordinates, of the pixels whose alpha exceeds the threshold (of
  // the mask's opaque pixels without alpha); the whole pixel area at (0, 0) without either. An
  // image with no such pixel gives an empty box at its top-left.
  Rect getContentBounds(uint8_t threshold);
  // Crops the image to getContentBounds(0); false as crop is.
  bool cropToContent();

  // --- The magnifier (paint/Magnifier.cpp) ---
  // Shows a region of the image enlarged in the magnifier stack: the stack is sized to the
  // image's size times the zoom at most and to 32 card pixels times the zoom at the start, the
  // region (the stack's size over the zoom) is centred on the point (image coordinates) and kept
  // on the part of the image the card shows, and the stack's window opens beside the image's
  // stack. Another magnified image stops being magnified. False, nothing changed, when there is
  // no magnifier stack.
  bool openMagnifier(int16_t x, int16_t y);
  // Ends magnifying (nothing when the image is not magnified); with closeStack the magnifier
  // stack's window closes too.
  void closeMagnifier(bool closeStack);
  // The magnifier view redraws what shows the card rectangle; nothing when it shows none of it.
  void refreshMagnifier(const Rect& area);
  // Draws the view's area (the magnifier's card coordinates): the image's card over the region,
  // each of its pixels a block of the zoom's size.
  void drawMagnified(DrawContext* context, const Rect& area);
  // The animated frame around the region on the card: eight one-pixel rings, striped by the
  // marquee's phase.
  void drawMagnifierFrame(DrawContext* context);
  // The pointer in the view (coordinates relative to the view): the image's pointer goes to the
  // pixel under it and a gesture under way goes on.
  bool magnifierMouseMove(int16_t x, int16_t y);
  // A press in the view: the eyedropper picks the view's colour there, the control key closes
  // the magnifier, button 2 paints nothing, and the others paint as a press on the image would.
  bool magnifierMouseDown(uint16_t button);
  bool magnifierMouseUp();
  // A polygon's double press is swallowed and its double release ends it.
  bool magnifierDoubleDown(uint16_t button);
  bool magnifierDoubleUp(uint16_t button);
  // repeatTick of a magnified image: a creation or edit tool closes the magnifier, others step
  // the frame's stripes on and arm the next tick.
  void magnifierTick();
  // Redraws as every control does, and refreshes the magnifier where it shows the area.
  void redrawRect(const Rect& area, bool force) override;

  // --- Geometry and hit tests (Image.cpp) ---
  // An animated image only moves; otherwise the decoded picture follows a new size.
  void setRect(const Rect& newRect) override;
  // Larger than one pixel: the rectangle; a single point: the mask bit there, unless the image
  // is selected, has no mask or shows a borrowed pixmap with its own mask.
  bool hitTest(const Rect& area) override;

  // --- Paint buffers, the image cache and cursors (paint/ImageBuffers.cpp, paint/ImageCursors.cpp) ---
  // A copy of the picture for the image cache: a new pixmap of the rectangle's size holding the
  // pixels (cleared where there are none), and a new array of the palette's colours, each
  // allocated. The pixmap is null for an empty rectangle or when memory runs out.
  void renderForCache(Pixmap& pixmap, Color*& colorArray, uint16_t& count);
  // Frees the alpha bitmap and the unscaled alpha when the image has an alpha bitmap.
  void releaseAlpha();
  // Gives the image pixels to paint on: without an image pixmap a white one of the rectangle's
  // size (the pixel size becomes the rectangle's), and without a mask pixmap one of the pixel
  // size with its bitmap, transparent for a new picture and opaque otherwise. A picture kept as
  // bytes is drawn into the new pixels, opaque. Nothing is made when memory runs out.
  void ensurePixmaps();
  // Which part of the pixels an unscaled image shows in its rectangle, during and after an
  // edit-mode resize: the rectangle shown and the pixel at its top-left.
  void getVisiblePart(Rect& shown, int16_t& sourceX, int16_t& sourceY) const;
  // Copies the pixels and the mask into the targets (each only when both exist), centred on the
  // target rectangle's size.
  void copyCentredInto(Pixmap imageTarget, Pixmap maskTarget, const Rect& target);
  // A snapshot of the screen's rectangle (of the window, when given) becomes the picture. False,
  // the image unchanged, when the window system gives no pixels or they cannot be stored.
  bool setFromSnapshot(const Rect& area, NativeWindow* window);
  // Appends the object to the listeners (an object may be listed more than once); false when
  // memory runs out.
  bool addListener(BaseObject* object);
  // Removes the first occurrence of the object, keeping the others' order; false when absent.
  bool removeListener(BaseObject* object);
  // Whether no palette colour is black (true for an empty palette).
  bool hasNoBlackColor() const;
  // The cursor of cursor id 254, 259 or 272 (brush, eraser, spray shape) or another id: made from
  // the picture with the image's hot spot; for the three shape ids the tool's stamp becomes the
  // mask and the cursor replaces the shape cursor of its tool. Null, with the stamp and cursor
  // unchanged, when the image has no picture.
  CursorData* makeCursor(uint32_t cursorId);
  // A window-system cursor from the picture, its mask and hot spot, in the image's colours; null
  // when the image has no picture. The caller releases it.
  CursorData* makeCursorFromImage();
  // A new cursor from the picture that replaces the last one made here (gLastImageCursor, which
  // is released). Null when the image has no picture.
  CursorData* useAsCursor();

  // --- Fields ---
  uint8_t* blocks[kImageMaxBlocks] = {};  // the stored picture (owned, allocateMemory)
  uint32_t blockSizes[kImageMaxBlocks] = {};
  uint8_t* packedMask = nullptr;  // the 1-bit mask in the byte packing, own-packing images only
  uint32_t packedMaskSize = 0;
  Bitmap* maskBitmap = nullptr;   // decoded mask, 1 = opaque; null = fully opaque
  Bitmap* alphaBitmap = nullptr;  // 8-bit alpha; null without partial transparency
  Pixmap maskPixmap = nullptr;    // 1-deep
  Pixmap imagePixmap = nullptr;   // the decoded pixels at the pixel size; null while not decoded
  Pixmap sourceMask = nullptr;    // unscaled mask and pixels kept while the shown ones are scaled
  Pixmap sourceImage = nullptr;
  Bitmap* sourceAlpha = nullptr;
  ImageFrame* frames = nullptr;  // animation frames (owned array of frameCount)
  int16_t hotSpotX = 1;
  int16_t hotSpotY = 1;
  uint16_t rotation = 0;
  uint16_t pixelWidth = 0;
  uint16_t pixelHeight = 0;
  uint16_t listenerCount = 0;
  int16_t frameCount = 0;
  int16_t currentFrame = 0;
  int16_t repeatCount = 0;
  int16_t repeatsLeft = 0;
  uint8_t scalingQuality = 0;        // 0 nearest, 1 bilinear, 2 box average
  BaseObject** listeners = nullptr;  // objects showing the image (owned array of listenerCount)
  char* sourcePath = nullptr;        // the file of a linked image (owned)

 private:
  // Helpers of the rotation and scaling (ImageTransforms.cpp).
  // The unrotated pixels premultiplied by their alpha (the alpha bitmap, the mask, or opaque) in
  // a new 32-bit bitmap; null without 32-bit pixels or memory.
  Bitmap* unrotatedPixels() const;
  // Frees the shown buffers when source buffers are kept, else makes the shown ones the sources.
  void keepSourceBuffers();
  // The kept source buffers become the shown ones again; nothing when none are kept.
  void restoreSourceBuffers();
  // Shows premultiplied pixels: an opaque image pixmap, with withAlpha an alpha bitmap and with
  // withMask a mask of the alpha above the threshold. False, nothing changed, without memory.
  bool showPixels(const Bitmap& pixels, bool withAlpha, bool withMask, uint8_t threshold);
  // Whether the decoded picture may be rebuilt: one frame of the image's own pixmaps.
  bool canTransform() const;
  // The shown buffers set aside while the kept sources stand in for them.
  struct ShownCopy {
    Pixmap image = nullptr;
    Pixmap mask = nullptr;
    Bitmap* maskBits = nullptr;
    Bitmap* alpha = nullptr;
    Rect rect;
    bool held = false;
  };
  // The stored forms and the pixel properties read the unturned, unscaled picture: while a turned
  // or scaled copy is shown, the kept sources take the shown buffers' places (with a mask bitmap
  // read back from the source mask) and the shown ones wait in the copy. Nothing when no sources
  // are kept.
  ShownCopy putSourcesInPlace();
  // Undoes putSourcesInPlace: the shown buffers and the rectangle come back.
  void putShownBack(ShownCopy& shown);
  // Forgets a borrowed pixmap that its owner has freed since (the layer no longer knows its
  // number), so that nothing draws from or frees it; with all set, forgets every borrowed one.
  void dropBorrowedPixmaps(bool all);
  // Frees the animation: every frame's pixmaps and mask except those the image shows, which stay
  // its own; the timer is cancelled and the frame count becomes 0.
  void freeFrames();
  // imagePixmapHandle and maskPixmapHandle: a live pixmap of the layer of the image's depth (1
  // for the mask) is borrowed; empty gives a borrowed one back. 1, or 0 after error 254 or 258.
  int setPixmapHandle(bool mask, ScriptValue& value);
  // pixelBytes, alphaBytes and maskBytes from rows of bytes; empty does nothing.
  int setPixelBytes(int code, ScriptValue& value);

  // The layer's numbers of the borrowed pixmaps (numbers are never given twice).
  uint32_t borrowedImageNumber_ = 0;
  uint32_t borrowedMaskNumber_ = 0;
  // Tells the image's stack to redraw the union of two rectangles.
  void redrawBoth(const Rect& before);
};

// Images decode when opened, and keep their decoded form while hidden, when this is set.
extern bool gKeepImagesDecoded;
// The stored form of committed pixels: 4 GIF, 5 JPEG, 6 own packing, 7 PNG (others act as GIF).
extern uint8_t gPaintEncoding;
