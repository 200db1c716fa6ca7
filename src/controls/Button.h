// Buttons: push buttons, check boxes, radio buttons and menus.
#pragma once
#include "objects/Control.h"

class CardData;
class Field;
class Image;

// Bits of the flags word a button uses besides the base ones.
inline constexpr uint32_t kButtonAutoArm = 0x4000;
inline constexpr uint32_t kButtonAutoHilite = 0x8000;
inline constexpr uint32_t kButtonSharedHilite = 0x10000;
inline constexpr uint32_t kButtonShowIcon = 0x20000;
inline constexpr uint32_t kButtonShowLabel = 0x40000;
inline constexpr uint32_t kButtonDefault = 0x80000;
inline constexpr uint32_t kButtonMarksOnlyWhenHilited = 0x100000;
inline constexpr uint32_t kButtonHasLabel = 0x200000;
inline constexpr uint32_t kButtonDefaultMargins = 0x400000;
inline constexpr uint32_t kButtonHasMenuText = 0x800000;
inline constexpr uint32_t kButtonHasLabelWidth = 0x1000000;
inline constexpr uint32_t kButtonHasIcons = 0x2000000;
inline constexpr uint32_t kButtonHasMenuListLines = 0x4000000;
inline constexpr uint32_t kButtonArmFill = 0x10000000;
inline constexpr uint32_t kButtonArmBorder = 0x20000000;
inline constexpr uint32_t kButtonHiliteFill = 0x40000000;
inline constexpr uint32_t kButtonHiliteBorder = 0x80000000u;
// A new button: centred, focusable, autoHilite, sharedHilite, showLabel and the arm and hilite
// looks.
// The most a label, menu text or shortcut text holds: its record's 16-bit count holds the
// length and the terminator.
inline constexpr uint32_t kButtonMaxTextLength = UINT16_MAX - 1;
inline constexpr uint32_t kButtonNewFlags = 0xE005A200u;
// The create command's menu kind: a rectangle with fill, bevel, label and arm border.
inline constexpr uint32_t kButtonPresetFlags = 0x20142947u;

// Bits of the state word a button uses besides the base ones.
inline constexpr uint32_t kButtonHilited = 0x40;
inline constexpr uint32_t kButtonArmed = 0x2000;
inline constexpr uint32_t kButtonMenuShown = 0x4000;
inline constexpr uint32_t kButtonRingShown = 0x10000;
inline constexpr uint32_t kButtonPressPassedOn = 0x20000;
inline constexpr uint32_t kButtonMenuScrolls = 0x40000;
inline constexpr uint32_t kButtonPickDelivered = 0x80000;
inline constexpr uint32_t kButtonMixedHilite = 0x100000;
inline constexpr uint32_t kButtonSettingTextStyle = 0x20000000;
inline constexpr uint32_t kButtonVisited = 0x400000;

// The styles (the low three bits of the flags word).
enum ButtonStyle : uint32_t {
  kButtonStyleStandard = 0,
  kButtonStyleRoundRect = 1,
  kButtonStyleStandardToo = 2,  // no keyword: handled like the standard style
  kButtonStyleCheckBox = 3,
  kButtonStyleRadio = 4,
  kButtonStyleMenu = 5,
  kButtonStyleOval = 6,
  kButtonStyleRectangle = 7,
};

// The menu modes of a menu-style button; 0 and 2-6 have no keyword and behave like pulldowns.
enum ButtonMenuMode : uint8_t {
  kMenuModeNone = 0,
  kMenuModeTabs = 1,
  kMenuModePulldown = 7,
  kMenuModePopup = 8,
  kMenuModeOption = 9,
  kMenuModeCascade = 10,
  kMenuModeCombo = 11,
};

// The icon slots (1-6) and the shown image (0) of the icon block.
enum ButtonIconSlot : int {
  kIconShown = 0,
  kIconArmed = 1,
  kIconDisabled = 2,
  kIconHilited = 3,
  kIconNormal = 4,
  kIconVisited = 5,
  kIconHover = 6,
};
inline constexpr int kIconWords = 7;

// The tab row's extra height and the defaults (the marks' size is kMarkSize of ButtonMarks.h).
inline constexpr int16_t kTabRowExtra = 8;
inline constexpr uint16_t kDefaultMenuListLines = 5;
inline constexpr int16_t kRoundRectRadius = 15;

// Pointer state of button input (ButtonInput.cpp).
extern uint8_t gDragHiliteState;  // the hilite the last press gave (check boxes: pressed look)
extern int16_t gHoverTabIndex;    // the tab under the pointer of a tabs button, -1 for none
extern int16_t gPressedTabIndex;  // the tab a press landed on, -1 for none

class Button;

// The shown menus (ButtonMenuTracking.cpp): how many are open (each opening stores the count in
// its button's menuDepth), the first button whose menu opened while none was, the time (ms) the
// press that opened an option or combo list came, where the pointer was when the last menu
// opened, and whether a grabbing menu also raises its stack.
extern uint8_t gMenuNestingDepth;
extern Button* gMenuButtonGrabber;
extern uint32_t gMenuOpenTicks;
extern Point gDragAnchor;
extern uint8_t gMenusRaiseStack;
// The run-time state of a pulldown released once over its own button: it stays open.
inline constexpr uint32_t kButtonStickyPulldown = 0x800000;

// The width and height of the option menu's arrow (ButtonProperties.cpp).
extern uint16_t gOptionArrowSize[2];

// Engine-wide values of button drawing (ButtonDraw.cpp): the mnemonic underline's distance below
// the baseline, and the light colour of look-4 edges.
extern uint16_t gMnemonicUnderlineOffset;
extern Color gHighlightColor;

// A line of the menu text: where it starts in the text and its length.
struct MenuLine {
  uint32_t offset;
  uint32_t length;
};

// Replaces a byte block and its length by a copy of the text (at most kButtonMaxTextLength
// bytes); empty text frees it. False, nothing changed, when memory ran out.
bool replaceButtonText(char*& bytes, uint16_t& length, StringRef text);

class Button : public Control {
 public:
  // Centred, focusable, hilites shared, the label shown; menu line 1, five list lines, menu
  // mouse button 1.
  Button();
  // Copies the texts, icons (nothing shown), menu settings and every per-card hilite; an open
  // source's focus border and default ring are not part of the copy's rectangle. The text
  // field, the menu window and the menu lines are not copied.
  Button(const Button& other);
  ~Button() override;
  Button& operator=(const Button&) = delete;
  ObjectType getType() const override { return kButtonType; }
  const char* getTypeName() const override { return "button"; }
  // The copy has the text typed into a combo box's field as its label.
  BaseObject* clone(bool sendNewMessage, int position) override {
    (void)takeTextBack();
    return cloneControl(*this, sendNewMessage, position);
  }

  // --- Per-card hilites (Button.cpp) ---
  // The hilite (0 or 1) of the card's entry: the current card's for 0, the shared entry with
  // sharedHilite. The entry moves to the front of the ring; a missing one reads 0.
  bool getHilite(uint32_t cardId);
  // Stores the state (0 off, 1 on, 2 mixed, stored as on) for the card and, when the button is
  // open and the card is the shown one, sets the hilite bits. Answers whether the bits changed.
  bool setHiliteState(uint32_t cardId, int state);
  // setHiliteState, then the icon and a redraw when it changed.
  void setHilite(uint32_t cardId, int state);
  // The card's entry handed out (a CardData): with copy or for the shared entry a copy, else
  // the entry itself, unlinked; a new empty entry when there is none. Null when memory ran out.
  void* takeCardState(uint32_t cardId, bool copy) override;
  // Installs the first entry of the list (a CardData ring by address) as the card's entry,
  // replacing the old one; an open button shows it.
  void restoreCardState(void* states, uint32_t cardId) override;
  // A pasted button's card id 0 entries take the card's id (not with sharedHilite).
  void stampCardStates(uint32_t cardId);
  // Keeps only the first entry, given the current card's id unless shared.
  void remapFontToStack(Stack* fromStack) override;
  // The card id the hilite of a card is kept under: 0 with sharedHilite, the current card's
  // for 0.
  uint32_t hiliteCardId(uint32_t cardId);

  // --- Lifecycle ---
  void open() override;
  void close() override;
  // The menu stack or the icon image going away is no longer used.
  void forgetObject(BaseObject* object) override;
  uint16_t getFocusBorderWidth() const override;
  void setRect(const Rect& newRect) override;
  BaseObject* findByNumber(int type, uint32_t& counter) override;
  BaseObject* findByName(int type, StringRef key) override;
  bool countUpTo(int type, BaseObject* target, uint32_t& counter) override;
  // The button tool tests only the tab row of a tabs button.
  bool hitTest(const Rect& area) override;

  // --- What the card, the stack and the keyboard use ---
  uint16_t getFamily() const { return family; }
  uint8_t getMenuMode() const { return menuMode; }
  bool isMenu() const { return getStyle() == kButtonStyleMenu; }
  bool isTabs() const { return isMenu() && menuMode == kMenuModeTabs; }
  bool isPulldown() const { return isMenu() && menuMode == kMenuModePulldown; }
  bool isCheckOrRadio() const {
    return getStyle() == kButtonStyleCheckBox || getStyle() == kButtonStyleRadio;
  }
  bool isHilited() const { return (stateFlags & kButtonHilited) != 0; }
  bool isArmed() const { return (stateFlags & kButtonArmed) != 0; }
  // The effective label: the label when set, else the name (a text field's text is taken back
  // first).
  StringRef getLabel();
  // Replaces the flags word by the create command's menu preset.
  void setPresetFlags() { flags = kButtonPresetFlags; }
  // Clears the hilite of the other hilited buttons of the same family and owner on the card.
  void unhiliteFamily(uint32_t cardId);
  // Shows or hides the default ring: the rectangle grows (shrinks) by 1 in look 5 and 4
  // otherwise, and the larger rectangle is redrawn.
  void setDefaultRing(bool on);
  // The icon slot's id, 0 when none.
  uint32_t getIconId(int slot) const { return icons && slot > 0 && slot < kIconWords ? icons[slot] : 0; }
  // Chooses the icon of the button's state (only while open and with icons) and shows it.
  void pickIcon();

  // --- Pointer and keyboard input (ButtonInput.cpp) ---
  // In the flat look only a button that shows the default ring, arms on hover or has a text
  // field takes part; then it accepts the focus as any object does.
  bool focusNext(bool fromStart) override;
  bool focusPrevious(bool fromEnd) override;
  // Focused and armed; a push button with a border takes the card's default ring (the default
  // button gives it up) and becomes the card's ring holder. Sends the focus message.
  void receiveFocus() override;
  // Unfocused and disarmed; a ring taken by focus goes back. Sends the focus-lost message.
  void loseFocus() override;
  // Space, and Return or Enter on an armed button or one showing the ring, activate it (not
  // with alt); true then. Other keys only send their messages.
  bool keyDown(const char* text, uint32_t keysym) override;
  // The text field takes the release; else the release messages, then a shown menu.
  bool keyUp(const char* text, uint32_t keysym) override;
  // Arming on hover, the hilite following the pointer while pressed, the hover icon.
  bool mouseMove(int16_t x, int16_t y) override;
  void mouseLeave() override;
  // The press message; button 1 in the browse tool toggles autoHilite buttons (check boxes and
  // radio buttons outside the plain look only on release), a menu press goes to the menu. A
  // second press before the release sends nothing (autoArm buttons: the press message).
  bool mouseDown(uint16_t button) override;
  // Ends the press: check boxes toggle and radio buttons hilite on a release inside, other
  // styles lose the pressed hilite; the family is cleared; a chosen tab sends the line chosen
  // message; then the release message, or its outside form for a release outside.
  bool mouseUp(uint16_t button) override;
  bool mouseDoubleDown(uint16_t button) override;
  bool mouseDoubleUp(uint16_t button) override;
  // Presses the button as a click would (a shortcut key or the return key): radio buttons
  // hilite (clearing their group and family), check boxes toggle, other autoHilite styles
  // flash; visited; the release message. 0 for a disabled button. A menu button's menu takes it
  // instead (activateMenu): 1 when it did.
  int activate(int how, uint32_t key);
  // Enters the label's mnemonic character (lower case) with the button in its stack's table;
  // only for an open, enabled button whose mnemonicIndex lies within the label.
  void registerMnemonic();
  void unregisterMnemonic();
  // Enters (removes) the button's shortcut for the stack in the open stacks' shortcut table.
  void registerShortcuts(Stack* stack);
  void unregisterShortcuts(Stack* stack);
  // Whether focus in the plain look grows the rectangle by the focus border: a button that
  // draws its border or does not arm on hover, shows a focus border and is no tabs menu.
  bool growsByFocusBorder() const {
    return ((flags & kDrawsBorder) || !(flags & kButtonAutoArm)) && showsFocusBorder() && !isTabs();
  }

  // --- The combo box's text field (ButtonComboField.cpp) ---
  // An open combo box (menu mode 11) makes its editable part: a field cloned from the template,
  // set up as the button's text with the stored label, opened and placed by setRect. Nothing
  // for other buttons, a closed one or one that has its field; none when memory ran out.
  void makeTextField();
  // The field's plain text becomes the label (hasLabel set). False, the label kept, when the
  // text is longer than the label holds or memory ran out; true without a field.
  bool takeTextBack();
  // Takes the text back, then closes and deletes the field (its undo records dropped).
  void dropTextField();
  // Where the field goes: the rectangle inside the border, left of the arrow box.
  Rect textFieldRect() const;

  // --- Menu lines and the chosen line (ButtonMenuText.cpp) ---
  // Selects the 1-based line of the menu as menuHistory, updates the label and redraws. 1 on
  // success, 0 for a line outside the menu.
  int selectMenuLine(uint32_t line);
  // An option button shows its chosen line as the label. Answers whether the label changed.
  bool updateLabelFromMenu();
  // The text of the chosen line without its markup; empty when none.
  StringRef getSelectedText();
  // The chosen line as a line expression ("line 2 of button 3") and as a character range of the
  // menu text ("char 7 to 11 of button 3"; "char 1 to 0" for a line beyond the text).
  void formatSelectedLine(ScriptValue& value);
  void formatSelectedChunk(ScriptValue& value);
  // The menu text split at line ends into menuLines (tabs and building). False without memory.
  bool splitMenuLines();
  uint32_t getMenuLineCount() const { return menuLineCount; }
  StringRef getMenuLine(uint32_t index) const;
  // The width of tab `index` (its line's text in the effective font and the tab's edges).
  int32_t getTabWidth(uint32_t index);
  // The width of the whole tab row.
  int32_t getTabsWidth();
  // The tab (0-based) under the x position, counting from the button's left edge + 2; the
  // line count (no tab) beyond the last one.
  uint32_t tabAtPoint(int32_t x);
  // Chooses a tab: menuHistory becomes its number (1-based), a forced redraw, and the line
  // chosen message with the new and the old number. False, nothing done, for no tab, a
  // disabled tab (its line begins with "(") or the current one.
  bool chooseTab(uint32_t index);
  // --- The shown menu: opening, tracking and the pick (ButtonMenuTracking.cpp) ---
  // Shows the menu window over or beside the button in its menu mode (below a pulldown, at the
  // pointer for a popup, over the chosen line for an option menu, right of a cascade item):
  // armed and menuShown set, one menu deeper. With grab (never for an autoArm cascade item) the
  // window system grabs the pointer and keys and the button becomes the event grabber; a refused
  // grab closes the menu again with no pick. 0, nothing shown, for a closed button, no stack
  // under the pointer, no menu or a refused grab.
  int openMenu(bool grab);
  // Closes the shown menu (nested submenus first): the grab and the event grabber let go, with
  // redraw the armed look cleared; chosen tells the menu window it lost the focus. An edit-mode
  // drag or a popup tracking of the button ends as BaseObject's. 0 when no menu was shown.
  int endTracking(bool chosen, bool redraw) override;
  // The chosen item's pick text reaches scripts: menuLineChosen with it, pointerReleased when
  // nobody handled that. From a cascade item the path of labels ("A|B|item") is posted to the
  // button of the outermost menu, to arrive after the current event.
  void deliverPick(StringRef pick);
  // The events while the menu is shown (menuShown): the button's pointer and key operations
  // hand over to these.
  bool menuMouseMove(int16_t x, int16_t y);
  bool menuMouseDown(uint16_t button);
  bool menuMouseUp(uint16_t button);
  bool menuKeyDown(const char* text, uint32_t keysym);
  // Activating a menu button: the item whose shortcut is the key with the held modifiers sends
  // its pick (a disabled one nothing); with none and alt held the menu opens. False when the
  // button has no menu, true when the menu took the activation.
  bool activateMenu(uint32_t key);

  // --- The menu window (ButtonMenus.cpp) ---
  // Makes the menu window ready: a named menu stack (menuStackName, resolved from the button's
  // stack, the button one of its menu clients), the list menu of a combo box (and of an option
  // menu in look 5), or the item buttons of the menu text (MenuBuilder). A tabs button only
  // splits its lines. False when there is no window: no such stack, no menu text, not a menu,
  // tabs, or memory ran out.
  bool buildMenu();
  // Drops the menu window, except while it is shown: a named stack's use ends (its shortcuts
  // for the button's stack removed); a built one (only with menu text, or with force) is deleted
  // with its shortcut entries.
  void releaseMenu(bool force);
  // Enters the shortcuts of a named menu stack's buttons for the button's stack.
  void registerMenuStackShortcuts();
  // The menu stack (a client's) is being deleted: the button no longer has it.
  void menuStackGone(Stack* stack);

  // --- The record (ButtonRecord.cpp) ---
  // Writes tag 8, the common record (with the extended block when there is a hover icon or
  // options bit 2 asks), the button's fields and its per-card hilites: every entry, or with
  // gSavedCardId only that card's, as card id 0 (none with sharedHilite). 0 or the first error.
  int save(FileStream* stream, uint32_t options) override;
  int saveExtendedData(BlockWriter& writer, bool dropIds) override;
  // Reads the record after its tag, older icon and layout forms by the version text, and the
  // per-card hilites that follow; the first other tag is left for the next reader. 0 or the
  // first error (an entry that fails is deleted).
  int load(FileStream* stream, const char* versionText) override;
  int loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) override;
  // Deletes the per-card hilites of cards that no longer hold the button (with sharedHilite
  // every entry but the shared one).
  void purgeCardStates();
  void groupForwardedOperation() override { purgeCardStates(); }

  // --- Properties (ButtonProperties.cpp) ---
  int getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) override;
  int setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                  bool raw) override;
  // The width and height the label, the icon shown and a mark need, margins included; a tabs
  // button's width is its tab row's.
  int32_t getContentWidth();
  int32_t getContentHeight();

  // --- Drawing (ButtonDraw.cpp) ---
  // Paints the button in the look (2, 4 or 5): its fill, default ring and frame (the menu mode's
  // decoration for menus), the label lines with the shortcut text and mnemonic, the icon, and
  // the marks of check boxes and radio buttons. Nested drawing (inside a group's layer) skips
  // the layer of the button's ink and blend level.
  void draw(DrawContext* context, const Rect& clip, bool nested) override;

  // --- Fields (in the order of the record's description) ---
  CardData* cardStates = nullptr;  // one entry per card with a hilite; the front one used last
  uint32_t* icons = nullptr;       // kIconWords words: word 0 unused, then the ids of slots 1-6
  Image* iconImage = nullptr;      // the icon shown (not owned; the button listens to it)
  uint32_t iconImageId = 0;
  char* label = nullptr;
  uint16_t labelLength = 0;
  uint16_t menuTextLength = 0;
  char* menuStackName = nullptr;
  char* menuText = nullptr;
  Field* textField = nullptr;  // the combo box's editable part
  Stack* menuWindow = nullptr;
  char* acceleratorText = nullptr;
  uint16_t acceleratorTextLength = 0;
  MenuLine* menuLines = nullptr;
  uint32_t menuLineCount = 0;
  uint16_t menuHistory = 1;
  uint16_t menuListLines = kDefaultMenuListLines;
  uint16_t acceleratorKey = 0;
  int16_t labelWidth = 0;
  uint16_t family = 0;
  uint8_t menuDepth = 0;
  uint8_t menuMouseButton = 1;
  uint8_t menuMode = 0;
  uint8_t acceleratorModifiers = 0;
  uint8_t mnemonicIndex = 0;
  uint8_t menuItemKind = 0;
  uint8_t menuUsesTags = 0;
  uint8_t hovering = 0;

 private:
  void freeMenuLines();
  // The list menu: one list field of the lines in a stack owned by the button. False when
  // memory ran out.
  bool buildListMenu(StringRef text, bool twoByte);
  // Shows the image of the id as the icon (none for 0 or an id no image has).
  void showIcon(uint32_t imageId);
  CardData* findCardState(uint32_t cardId, bool create);

  // --- Property setters (ButtonProperties.cpp); each answers 1, or 0 after recording an error ---
  int setStyleWord(StringRef word);
  int setMenuModeWord(StringRef word);
  int setHiliteProperty(uint32_t cardId, ScriptValue& value);
  int setIconSlot(int slot, StringRef text);
  int setMenuTextProperty(StringRef text);
  int setLabelProperty(StringRef text);
  int setShortcutKey(StringRef text);
  int setShortcutModifiers(ScriptValue& value);
  void setDefaultFlag(bool on);
  // A menu-bar group rebuilds the menu bar after its button's menu or looks changed.
  void menuChanged();
};
