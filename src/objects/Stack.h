// A stack: the document object behind one window, holding its cards, every control and group
// the cards show, its clips, a font table, the window's settings and, for a main stack, its
// substacks.
#pragma once
#include <cstdint>

#include "objects/BaseObject.h"

class AudioClip;
class Button;
class Control;
class ExternalsLibrary;
class VideoClip;

// An entry of the font table: the font handle (resolved on first use), name, size and style.
struct FontEntry {
  void* font = nullptr;
  char* name = nullptr;  // owned; null for the default face
  uint16_t size = 0;
  uint16_t style = 0;
};

// A stack-file reference: a stack name and the file it is found in (both owned).
struct FileReference {
  char* name = nullptr;
  char* path = nullptr;
};

// The stack's own link colours: links, pressed links, visited links, and the underline flag.
struct LinkColors {
  Color colors[3];
  char* names[3] = {nullptr, nullptr, nullptr};  // owned; null when given as numbers
  uint8_t underline = 1;
};

struct ShortcutButton {
  uint8_t key;
  Button* button;
};

// Bits of the flags word as the stack uses them.
enum StackFlagBits : uint32_t {
  kStackDeletionLocked = 0x4000,
  kStackHasMenuGroup = 0x20000,
  kStackCantModify = 0x40000,
  kStackCustomDecorations = 0x200000,
  kStackHasTitle = 0x2000000,
  kStackDestroyWindowOnClose = 0x10000000,
  kStackReleaseWhenClosed = 0x20000000,
  kStackHasFileReferences = 0x80000000u,
};
inline constexpr uint32_t kDefaultStackFlags = 0x1000840;

// Bits of the second flags word (BaseObject::stateFlags) as the stack uses them.
enum StackSecondFlagBits : uint32_t {
  kStackPlacedExplicitly = 0x2000,
  kStackUnlocked = 0x100000,
  kStackBeingDeleted = 0x1000000,
};

// Bits of the stack's own state word.
enum StackStateBits : uint32_t {
  kStackSharedScriptBound = 0x800000,
  kStackFullScreen = 0x1000000,
  kStackInProgramFile = 0x20000000,  // loaded from a stack stored in the program file
};

// Default window size unit (a new stack is 32 units square) and the minimum window size.
inline constexpr uint16_t kDefaultSizeUnit = 12;
inline constexpr uint16_t kDefaultMinimumSize = 32;

using IdleCallback = void (*)(Stack*);

class Stack : public BaseObject {
 public:
  Stack();
  // A copy of the stack with copies of its controls, cards and clips (same ids); its window,
  // substacks and file name are not copied. An unnamed copy is named from the time.
  Stack(const Stack& other);
  ~Stack() override;

  ObjectType getType() const override { return kStackType; }
  const char* getTypeName() const override { return "stack"; }
  bool acceptVisitor(int, Visitor&) override { return true; }
  // Writes the stack record and its contents (see docs/stack-file.md).
  int save(FileStream* stream, uint32_t options) override;
  void redrawRect(const Rect&, bool) override {}
  bool deleteObject() override;
  Stack* getStack() override { return this; }
  void afterEdits() override;
  BaseObject* findByName(int type, StringRef key) override;
  BaseObject* findById(int type, uint32_t key, bool alsoAlternate) override;

  // Reads the stack record that follows its tag (3 or 22). 0, or an error code.
  int loadRecord(FileStream* stream, const char* versionText, uint8_t tag);
  // Reads the stack's objects and, for a main stack, its substacks; stops before the byte that
  // ends the file, which stays unread. 0, or an error code (a reason may be left in the result
  // variable).
  int loadContents(FileStream* stream, const char* versionText, bool inProgramFile);
  // Post-load step for shared-script references. Waiting: shared scripts come later.
  void finishLoad() {}

  uint32_t newObjectId() { return ++id; }
  bool isMainStack() const;
  Stack* getMainStack();
  // This stack when its name or file path matches; else a substack of the main stack by
  // number (1-based) or by name or file path.
  Stack* findStackByName(StringRef key);
  // Adopts a substack (appended to the ring, owned by this stack).
  void addSubstack(Stack* substack);

  bool deleteObjectAllowed() const;
  void releaseIfUnused();
  void realizeShared();
  void releaseShared();
  // Stores the names as the substack list. Waiting: the messages it sends and the copies of
  // named stacks come with message sending; names of existing substacks reorder the ring.
  int setSubstacks(StringRef names);

  // Font table.
  uint16_t findOrAddFont(const char* fontName, uint16_t size, uint16_t style);
  void getFontSpec(uint16_t index, const char*& fontName, uint16_t& size, uint16_t& style) const;

  // External code libraries named in externalFiles. In restricted mode nothing is loaded and
  // run-time error 205 is recorded.
  int loadExternals();
  void unloadExternals();
  int callExternals(StringRef message, Parameter* parameters, ScriptValue* context, int flag);

  void setIdleCallback(IdleCallback callback);
  void runIdleCallback();

  void addShortcutButton(Button* button, uint8_t key);
  void removeShortcutButton(Button* button);
  Button* findShortcutButton(uint8_t key) const;
  void addMenuClient(Button* button);
  void removeMenuClient(Button* button);

  // Takes the buffer (allocateMemory) as the stack's script and compiles it. True when a
  // compiled script with a handler results. Waiting: scripts do not compile yet, so it
  // reports that on standard error and answers false.
  bool installScript(char* text);
  // Parses a placement text into the stack's rectangle; true when accepted.
  bool applyPlacement(StringRef geometry);
  // Saves the main stack to the path. Waiting: the save-request message comes with message
  // sending; the save runs as when no handler takes it.
  int requestSave(StringRef path);

  void* window = nullptr;
  void* iconWindow = nullptr;
  uint32_t windowCursor = 0;
  Stack* substacks = nullptr;
  Card* cards = nullptr;
  Card* currentCard = nullptr;
  Control* controls = nullptr;
  BaseObject* editedGroup = nullptr;
  Card* savedCurrentCard = nullptr;
  Card* savedCards = nullptr;
  Control* savedControls = nullptr;
  AudioClip* audioClips = nullptr;
  VideoClip* videoClips = nullptr;
  Rect dirtyRect;
  uint32_t countScope = 0;
  uint32_t windowMode = 0;
  uint32_t placementA = 0;
  uint32_t placementB = 0;
  char* passwordSalt = nullptr;
  char* passwordDigest = nullptr;  // never printed or logged
  ShortcutButton* shortcutButtons = nullptr;
  Button** menuClients = nullptr;
  char* title = nullptr;  // UTF-8
  char* shownTitle = nullptr;
  uint32_t iconImageId = 0;
  uint32_t windowShapeId = 0;
  FontEntry* fontTable = nullptr;
  uint16_t fontCount = 0;
  uint16_t minWidth = kDefaultMinimumSize;
  uint16_t minHeight = kDefaultMinimumSize;
  uint16_t maxWidth = 65535;
  uint16_t maxHeight = 65535;
  uint16_t decorations = 0;
  uint16_t shortcutCount = 0;
  uint16_t menuItemOffset = 0;
  uint16_t menuClientCount = 0;
  uint16_t fileReferenceCount = 0;
  int16_t contentScroll = 0;
  uint16_t fullHeight = 0;
  uint8_t autoScrollState = 0;
  uint8_t appliedBlendLevel = 100;
  FileReference* fileReferences = nullptr;
  LinkColors* linkColors = nullptr;
  char* externalFiles = nullptr;
  char* filePath = nullptr;
  char* menuGroupName = nullptr;
  IdleCallback idleCallback = nullptr;
  void* alphaPlane = nullptr;
  void* offscreenCache = nullptr;
  uint32_t stackStateFlags = 0;
  uint32_t shapeRegion = 0;
  void* parentWindowRef = nullptr;
  ExternalsLibrary** externals = nullptr;
  uint32_t externalCount = 0;
  uint8_t isMenuStack = 0;
  uint8_t cursorHeld = 0;
  Rect restoreRect;

 private:
  int readStackFields(FileStream* stream);
  int writeStackFields(FileStream* stream);
  int loadObjects(FileStream* stream, const char* versionText);
  int saveObjects(FileStream* stream, uint32_t options);
  void freeFontTable();
  void freeFileReferences();
  void freeLinkColors();
};

// Run-time error of commands and functions refused in restricted mode.
inline constexpr uint32_t kRestrictedModeError = 205;

// The stack that paste targets and that replaces a deleted home stack; the stack whose window
// has the focus; the stack under the pointer.
extern Stack* gTopStack;
extern Stack* gActiveStack;
extern Stack* gPointerStack;
