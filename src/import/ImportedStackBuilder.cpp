// The second pass of HyperCard import: stacks, cards, backgrounds, fields and buttons.
#include "import/ImportedStackBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "controls/Scrollbar.h"
#include "images/Image.h"
#include "import/ImportLog.h"
#include "import/ImportedMedia.h"
#include "import/ImportedStack.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "values/ScriptValue.h"

namespace {

constexpr uint16_t kPlainStyle = 0x55;

StringRef refOf(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

// A copy of the text in a buffer from allocateMemory (a byte more for a terminator); null when
// memory ran out.
char* bufferOf(const char* bytes, uint32_t length) {
  char* buffer = static_cast<char*>(allocateMemory(length + 1));
  if (!buffer) return nullptr;
  if (length) std::memcpy(buffer, bytes, length);
  buffer[length] = '\0';
  return buffer;
}

// Appends an entry naming the control to the card's entries (bottom first).
void addEntry(Card* card, uint32_t controlId) {
  ControlEntry* entry = new (std::nothrow) ControlEntry();
  if (!entry) return;
  entry->setId(controlId);
  entry->setOwner(card);
  entry->appendTo(card->entries);
}

// Name and script from a record; the script sets the has-script flag.
void takeNameAndScript(BaseObject* object, std::string& name, std::string& script) {
  (void)object->setName(refOf(name));
  if (!script.empty()) (void)object->setScript(refOf(script));
  name.clear();
  script.clear();
}

// One white colour in the first slot: the outline style's text shows white on the fill.
void giveWhiteColour(BaseObject* object) {
  if (object->colors) return;
  object->colors = static_cast<Color*>(allocateMemory(sizeof(Color)));
  object->colorNames = static_cast<char**>(allocateMemory(sizeof(char*)));
  if (!object->colors || !object->colorNames) {
    freeMemory(object->colors);
    freeMemory(object->colorNames);
    object->colors = nullptr;
    object->colorNames = nullptr;
    return;
  }
  object->colors[0] = Color{};
  object->colors[0].red = object->colors[0].green = object->colors[0].blue = 65535;
  object->colorNames[0] = nullptr;
  object->colorCount = 1;
  object->slotMask |= 0x1;
}

// Place, ids, script and text height that fields and buttons share.
void placePart(Control* control, ImportedPart& part, BaseObject* owner) {
  control->owner = owner;
  control->alternateId = part.partId;
  control->id = ++gImportLastId;
  takeNameAndScript(control, part.name, part.script);
  control->rect = Rect{part.left, part.top, part.width, part.height};
  control->lineHeight = part.lineHeight;
}

// The font a part names, or the default font, in the stack's table: flag 0x8 and the index when
// it differs from the plain 12-point default.
void applyPartFont(Control* control, const ImportedPart& part, const ImportedStack& imported, Stack* stack,
                   bool always) {
  const char* fontName = imported.fontName(part.fontId);
  if (!always && !fontName && part.size == 12 && part.textStyle == kPlainStyle) return;
  control->flags |= kHasOwnFont;
  control->fontIndex =
      stack->findOrAddFont(fontName ? fontName : kImportedDefaultFont, part.size, part.textStyle);
}

uint32_t alignmentFlags(uint16_t alignment) {
  if (alignment == 1) return 0x200;
  if (alignment == 255) return 0x400;
  return 0;
}

// Attaches each content record of a layer to the part it belongs to; records without one go.
void attachContents(std::vector<std::unique_ptr<ImportedText>>& contents, ImportedLayer* cardLayer,
                    ImportedLayer* background) {
  for (auto& content : contents) {
    ImportedLayer* layer = content->isCardPart ? cardLayer : background;
    if (!layer) continue;
    ImportedPart* part = nullptr;
    for (auto& field : layer->fields)
      if (field->partId == content->partId) {
        part = field.get();
        break;
      }
    if (!part)
      for (auto& button : layer->buttons)
        if (button->partId == content->partId) {
          part = button.get();
          break;
        }
    if (part) part->contents.push_back(std::move(content));
  }
  contents.clear();
}

// Builds the layer's parts in block order; each control goes to `place`.
template <typename Place>
void buildParts(ImportedLayer& layer, ImportedStack& imported, Stack* stack, BaseObject* owner, Place place) {
  size_t button = 0, field = 0;
  for (int16_t kind : layer.partKinds) {
    Control* control = nullptr;
    if (kind == kImportedButtonKind && button < layer.buttons.size())
      control = buildImportedButton(*layer.buttons[button++], imported, stack, owner);
    else if (kind == kImportedFieldKind && field < layer.fields.size())
      control = buildImportedField(*layer.fields[field++], imported, stack, owner);
    if (control) place(control);
  }
}

// The picture record of a card or background shown or hidden by the flags byte's 0x20.
void setPictureVisibility(ImportedBitmap* picture, uint8_t layerFlags) {
  if (picture) picture->visible = (layerFlags & 0x20) ? 0 : 1;
}

// The cards in the page list's order, each with its mark; empty when the stack has no pages.
std::vector<std::pair<uint32_t, bool>> readCardOrder(const ImportedStack& imported) {
  std::vector<size_t> order;
  for (uint32_t pageId : imported.listedPageIds)
    for (size_t i = 0; i < imported.pageIds.size(); ++i)
      if (imported.pageIds[i] == pageId) {
        order.push_back(i);
        break;
      }
  // Pages the list does not name follow in file order.
  for (size_t i = 0; i < imported.pages.size(); ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  std::vector<std::pair<uint32_t, bool>> cards;
  const uint32_t entrySize = imported.pageEntrySize;
  if (entrySize < 5) return cards;
  for (size_t index : order) {
    ByteView page(imported.pages[index].data(), static_cast<uint32_t>(imported.pages[index].size()));
    for (uint32_t at = 0x18; page.has(at, 5); at += entrySize) {
      uint32_t cardId = page.u32(at);
      if (cardId == 0) break;
      cards.emplace_back(cardId, (page.u8(at + 4) & 0x10) != 0);
    }
  }
  return cards;
}

}  // namespace

// --- Icons ------------------------------------------------------------------------------------

uint32_t mapImportedIconId(uint32_t iconId, const ImportedStack& imported) {
  if (iconId == 0) return 0;
  for (const auto& icon : imported.icons)
    if (icon->id == iconId) return iconId;
  return builtInIconFor(iconId);
}

// --- Field text -------------------------------------------------------------------------------

CardData* buildImportedFieldText(const ImportedText& content, ImportedStack& imported, Field* field) {
  CardData* entry = new (std::nothrow) CardData(content.cardId);
  if (!entry) return nullptr;
  const std::string& text = content.text;
  const uint32_t textLength = static_cast<uint32_t>(text.size());

  // The runs as [start, end) ranges of the text: offsets that go backwards are raised to the one
  // before, and every offset is held inside the text.
  struct Run {
    uint32_t start, end;
    uint16_t styleId;
  };
  std::vector<Run> runs;
  const auto& raw = content.styleRuns;
  uint32_t previous = 0;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    uint32_t start = std::min<uint32_t>(std::max<uint32_t>(raw[i], previous), textLength);
    uint32_t end = i + 2 < raw.size() ? std::min<uint32_t>(std::max<uint32_t>(raw[i + 2], start), textLength)
                                      : textLength;
    if (i == 0) start = 0;  // the first run's style applies from the start
    runs.push_back(Run{start, end, raw[i + 1]});
    previous = start;
  }

  Paragraph* ring = nullptr;
  uint32_t paragraphStart = 0;
  for (;;) {
    size_t lineEnd = text.find('\n', paragraphStart);
    uint32_t paragraphEnd = lineEnd == std::string::npos ? textLength : static_cast<uint32_t>(lineEnd);
    // A paragraph holds at most 65535 bytes; a longer line is cut there.
    uint32_t length = std::min<uint32_t>(paragraphEnd - paragraphStart, 65535);
    Paragraph* paragraph = new (std::nothrow) Paragraph();
    char* buffer = paragraph ? bufferOf(text.data() + paragraphStart, length) : nullptr;
    if (!buffer) {
      delete paragraph;
      break;
    }
    paragraph->setField(field);
    paragraph->setText(buffer, static_cast<uint16_t>(length));
    for (const Run& run : runs) {
      uint32_t from = std::max(run.start, paragraphStart);
      uint32_t to = std::min(run.end, paragraphStart + length);
      if (from >= to) continue;
      ImportedStyleLookup style = imported.lookupStyle(run.styleId);
      auto start = static_cast<uint16_t>(from - paragraphStart);
      auto end = static_cast<uint16_t>(to - paragraphStart);
      if (style.fontName)
        paragraph->setStyleInRange(start, end, kPropertyTextFont, style.fontName, 0, 0, nullptr, nullptr, 0,
                                   false);
      if (style.size != 0xFFFF)
        paragraph->setStyleInRange(start, end, kPropertyTextSize, nullptr, style.size, 0, nullptr, nullptr, 0,
                                   false);
      if (style.style != kPlainStyle)
        paragraph->setStyleInRange(start, end, kPropertyTextStyle, nullptr, 0, style.style, nullptr, nullptr,
                                   0, false);
    }
    paragraph->appendTo(ring);
    if (lineEnd == std::string::npos) break;
    paragraphStart = paragraphEnd + 1;
  }
  entry->setParagraphs(ring);
  return entry;
}

// --- Fields -----------------------------------------------------------------------------------

Field* buildImportedField(ImportedFieldPart& part, ImportedStack& imported, Stack* stack, BaseObject* owner) {
  Field* field = gTemplateField ? new (std::nothrow) Field(*gTemplateField) : new (std::nothrow) Field();
  if (!field) return nullptr;
  placePart(field, part, owner);
  applyPartFont(field, part, imported, stack, false);
  field->flags &=
      ~uint32_t{0x1 | 0x2 | 0x4 | 0x20 | 0x40 | 0x80 | kFieldAdvanceOnReturn | kFieldExcludedFromFind |
                kFieldNoWrap | kFieldReadOnly | kFieldRuledLines | kFieldSameTextOnAllCards};
  const int16_t margin = (part.flags & 0x20) ? 14 : 8;
  field->leftMargin = field->rightMargin = field->topMargin = field->bottomMargin = margin;

  const uint16_t bits = part.flags;
  if (bits & 0x10) field->flags |= kFieldMultiLineHilite;
  if (bits & 0x80) field->flags |= kFieldListMode | kTakesFocus;
  if (bits & 0x40) field->flags |= kFieldRuledLines;
  if (bits & 0x100) {
    field->flags |= kFieldReadOnly;
    if (!(bits & 0x80)) field->flags &= ~uint32_t{kTakesFocus};
  }
  if (bits & 0x200) field->flags |= kFieldAdvanceOnReturn;
  if (bits & 0x400) field->flags &= ~uint32_t{kFieldUniformLineHeight};
  if (bits & 0x800) field->flags |= kFieldSameTextOnAllCards | kFieldReadOnly;
  if (bits & 0x1000) field->flags |= kFieldExcludedFromFind;
  if (bits & 0x2000) field->flags |= kFieldNoWrap;
  if (bits & 0x8000) field->flags &= ~uint32_t{kVisible};
  field->flags = (field->flags & ~uint32_t{kAlignmentMask}) | alignmentFlags(part.alignment);

  switch (part.style) {
    case 0: field->flags |= 0x100; break;
    case 1: field->flags |= 0x140; break;
    case 2: field->flags |= 0x160; break;
    case 4: field->flags |= 0xE0; break;
    case 7: {
      field->flags = (field->flags & ~uint32_t{kFieldRuledLines}) | 0x160;
      if (!field->verticalBar) {
        ScriptValue on;
        on.setText(StringRef::fromCString("true"));
        (void)field->setProperty(0, kPropertyVScrollbar, on, StringRef(), StringRef(), false);
        if (field->verticalBar) {
          field->verticalBar->setMessagesEnabled(false);
          field->verticalBar->flags &= ~uint32_t{kTakesFocus};
        }
        field->layoutScrollbars();
      }
      break;
    }
    default: break;
  }
  if (part.rawTextStyle & 0x800) giveWhiteColour(field);
  for (auto& content : part.contents)
    if (CardData* text = buildImportedFieldText(*content, imported, field)) text->appendTo(field->cardTexts);
  part.contents.clear();
  return field;
}

// --- Buttons ----------------------------------------------------------------------------------

Button* buildImportedButton(ImportedButtonPart& part, ImportedStack& imported, Stack* stack,
                            BaseObject* owner) {
  Button* button =
      gTemplateButton ? new (std::nothrow) Button(*gTemplateButton) : new (std::nothrow) Button();
  if (!button) return nullptr;
  placePart(button, part, owner);
  button->flags &= uint32_t{0x8 | 0x10 | 0x100 | 0x800 | 0x1000 | 0x4000} | 0x0FF80000u;

  const uint8_t second = static_cast<uint8_t>(part.flags & 0xFF);
  button->family = second & 0x0F;
  if (!(second & 0x10)) button->flags |= kButtonSharedHilite;
  if (second & 0x80) button->flags |= kButtonShowLabel;
  if ((second & 0x20) || button->family) button->flags |= kButtonAutoHilite;
  if (part.flags & 0x8000) button->flags &= ~uint32_t{kVisible};
  if (part.flags & 0x100) button->flags |= kDisabled;
  const bool shared = (button->flags & kButtonSharedHilite) != 0;

  for (auto& content : part.contents) {
    if (content->cardId != 0 && !shared) {
      if (CardData* state = new (std::nothrow) CardData(content->cardId)) {
        state->setHilite(!content->text.empty() && content->text[0] == '1');
        state->appendTo(button->cardStates);
      }
      continue;
    }
    char* text = bufferOf(content->text.data(), static_cast<uint32_t>(content->text.size()));
    if (!text) continue;
    freeMemory(button->menuText);
    button->menuText = text;
    button->menuTextLength = static_cast<uint16_t>(std::min<size_t>(content->text.size(), 65535));
    button->flags |= kButtonHasMenuText;
  }
  part.contents.clear();

  uint16_t iconId = part.iconId;
  uint16_t alignment = part.alignment;
  bool popup = false;
  switch (part.style) {
    case 0: button->flags |= 0x107; break;
    case 1: button->flags |= 0x40000147; break;
    case 2: button->flags |= 0xE0000167; break;
    case 3: button->flags |= 0x40000061; break;
    case 4: button->flags |= 0xC00000E7; break;
    case 5:
      button->flags |= 0x103;
      alignment = iconId = 0;
      break;
    case 6:
      button->flags |= 0x104;
      alignment = iconId = 0;
      break;
    case 8: button->flags |= 0xE0000160; break;
    case 9: button->flags |= kButtonDefault | 0xE0000160; break;
    case 10: button->flags |= 0x40000006; break;
    case 11:
      button->flags |= 0x20000365;
      button->menuMode = kMenuModeOption;
      // The stored word is one past the chosen line, as HyperCard answers it.
      button->menuHistory = static_cast<uint16_t>(std::max<int>(part.iconId - 1, 1));
      button->labelWidth = static_cast<int16_t>(part.titleWidth);
      alignment = iconId = 0;
      popup = true;
      break;
    default: break;
  }
  button->flags = (button->flags & ~uint32_t{kAlignmentMask}) | alignmentFlags(alignment);

  const uint32_t shownIcon = mapImportedIconId(iconId, imported);
  if (shownIcon) {
    button->icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    if (button->icons) {
      std::fill(button->icons, button->icons + kIconWords, 0u);
      button->icons[kIconNormal] = shownIcon;
      button->flags |= kButtonHasIcons | kButtonShowIcon;
    }
    button->flags |= kHasOwnFont;
    button->lineHeight = 12;
    button->fontIndex = stack->findOrAddFont(kImportedIconLabelFont, 9, kPlainStyle);
  } else {
    button->lineHeight = static_cast<uint16_t>(part.size * 4 / 3);
    applyPartFont(button, part, imported, stack, true);
  }
  if (part.rawTextStyle & 0x800) giveWhiteColour(button);
  if (shared)
    if (CardData* state = new (std::nothrow) CardData(0)) {
      state->setHilite((second & 0x40) != 0);
      state->appendTo(button->cardStates);
    }
  if (popup) (void)button->updateLabelFromMenu();
  return button;
}

// --- Cards and backgrounds --------------------------------------------------------------------

Group* buildImportedBackground(ImportedBackground& record, ImportedStack& imported, Stack* stack) {
  Group* group = gTemplateGroup ? new (std::nothrow) Group(*gTemplateGroup) : new (std::nothrow) Group();
  if (!group) return nullptr;
  group->flags &= ~uint32_t{kGroupCardOnly};
  group->owner = stack;
  group->id = record.id;
  takeNameAndScript(group, record.name, record.script);
  if (record.flags & 0x08) group->flags |= kGroupSearchExcluded;
  if (record.flags & 0x40) group->flags |= kGroupDeletionLocked;
  if (record.pictureId) {
    std::unique_ptr<ImportedBitmap> picture = imported.takeCardBitmap(record.pictureId);
    setPictureVisibility(picture.get(), record.flags);
    if (picture)
      if (Image* image = importedBitmapToImage(*picture)) (void)group->addChild(image);
  }
  attachContents(record.contents, nullptr, &record);
  buildParts(record, imported, stack, group, [group](Control* control) { (void)group->addChild(control); });
  group->rect = Rect{0, 0, stack->rect.width, stack->rect.height};
  return group;
}

Card* buildImportedCard(ImportedCard& record, ImportedStack& imported, Stack* stack) {
  Card* card = gTemplateCard ? new (std::nothrow) Card(*gTemplateCard) : new (std::nothrow) Card();
  if (!card) return nullptr;
  while (card->entries) {
    ControlEntry* entry = card->entries;
    entry->removeFrom(card->entries);
    delete entry;
  }
  card->owner = stack;
  card->id = record.id;
  takeNameAndScript(card, record.name, record.script);
  if (record.flags & 0x08) card->flags |= kCardSearchExcluded;
  if (record.flags & 0x40) card->flags |= kCardDeletionLocked;

  ImportedBackground* background = imported.findBackground(record.backgroundId);
  if (background) addEntry(card, record.backgroundId);
  if (record.pictureId) {
    ImportedBitmap* picture = imported.findCardBitmap(record.pictureId);
    if (picture) {
      setPictureVisibility(picture, record.flags);
      addEntry(card, record.pictureId);
    }
  }
  attachContents(record.contents, &record, background);
  buildParts(record, imported, stack, stack, [stack, card](Control* control) {
    stack->registerObject(control);
    addEntry(card, control->id);
  });
  return card;
}

// --- Stack ------------------------------------------------------------------------------------

Stack* buildImportedStack(ImportedStack& imported) {
  Stack* stack = gTemplateStack ? new (std::nothrow) Stack(*gTemplateStack) : new (std::nothrow) Stack();
  if (!stack) return nullptr;
  stack->flags |= kStackFlagBit19 | kStackFlagBit22 | kStackFlagBit23;
  const size_t slash = imported.name.rfind('/');
  (void)stack->setName(refOf(slash == std::string::npos ? imported.name : imported.name.substr(slash + 1)));
  if (!imported.script.empty()) (void)stack->setScript(refOf(imported.script));
  stack->rect = Rect{0, 0, imported.cardWidth, imported.cardHeight};
  stack->flags |= kHasOwnFont;
  stack->fontIndex = stack->findOrAddFont(kImportedStackFont, 12, kPlainStyle);
  stack->lineHeight = 16;

  // Cards before backgrounds: a card hands its contents of background parts to the background's
  // records, which the groups then build.
  std::vector<ImportedCard*> cards;
  const auto order = readCardOrder(imported);
  std::vector<bool> marks;
  if (order.empty()) {
    for (auto& card : imported.cards) {
      cards.push_back(card.get());
      marks.push_back(false);
    }
  } else {
    std::vector<bool> taken(imported.cards.size(), false);
    for (const auto& [cardId, marked] : order)
      for (size_t i = 0; i < imported.cards.size(); ++i)
        if (!taken[i] && imported.cards[i]->id == cardId) {
          taken[i] = true;
          cards.push_back(imported.cards[i].get());
          marks.push_back(marked);
          break;
        }
  }
  std::vector<Card*> built;
  for (size_t i = 0; i < cards.size(); ++i) {
    Card* card = buildImportedCard(*cards[i], imported, stack);
    if (!card) continue;
    card->setMarked(marks[i]);
    built.push_back(card);
  }
  for (auto& background : imported.backgrounds)
    if (Group* group = buildImportedBackground(*background, imported, stack)) stack->registerObject(group);
  for (auto& picture : imported.cardBitmaps)
    if (Image* image = importedBitmapToImage(*picture)) {
      image->owner = stack;
      stack->registerObject(image);
    }
  imported.cardBitmaps.clear();
  addImportedResources(imported, stack);
  for (Card* card : built) card->appendTo(stack->cards);
  stack->currentCard = stack->cards;
  stack->id = std::max(stack->id, gImportLastId);
  return stack;
}
