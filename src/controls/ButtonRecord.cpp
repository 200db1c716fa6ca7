// The button's record in a stack file (tag 8 with its per-card hilites, tag 9) and its part of
// the extended block (the hover icon).
#include <cstring>
#include <new>

#include "controls/Button.h"
#include "objects/CardData.h"
#include "platform/FontService.h"
#include "shell/Allocator.h"
#include "stackfile/BlockStream.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"

namespace {

// Version texts of older files, compared on their first three characters. At or below the first
// the icon part is a normal and a hilited icon id; at or below the second the rectangle holds the
// default ring or the focus border, and menus and arming were flagged the older way.
constexpr char kOlderIconVersion[] = "1.5";
constexpr char kOlderLayoutVersion[] = "1.0";
// What the older layout's default ring added on each side.
constexpr int16_t kOlderRingWidth = 4;

// Menu modes above this are stored one lower (no mode 6 is ever stored).
constexpr uint8_t kStoredModeShift = 5;

// Whether the mode's chosen line is kept: option and tabs buttons that have a menu.
bool keepsMenuHistory(const Button& b) {
  return (b.menuMode == kMenuModeOption || b.menuMode == kMenuModeTabs) && (b.menuStackName || b.menuText);
}

int writeText(const char* text, uint16_t length, bool twoByte, FileStream* stream) {
  return writeLengthPrefixedBytes(reinterpret_cast<const uint8_t*>(text), length, stream, twoByte, 2);
}

// Reads a text with a 16-bit count into `text` (the old one freed) and its length.
int readText(char*& text, uint16_t& length, bool twoByte, FileStream* stream) {
  uint8_t* bytes = nullptr;
  uint32_t count = 0;
  int r = readLengthPrefixedBytes(bytes, count, stream, twoByte, 2);
  if (r != kStreamOk) return r;
  freeMemory(text);
  text = reinterpret_cast<char*>(bytes);
  length = static_cast<uint16_t>(count);  // a 16-bit count holds at most 65,534 bytes
  return kStreamOk;
}

// The button's texts are in two-byte characters when its effective font is a two-byte font.
bool textsAreTwoByte(Button& button) {
  PlatformFont* font = button.getEffectiveFont();
  return font && font->twoByte;
}

// The icon block, made (all ids 0) when missing. Null when memory ran out.
uint32_t* obtainIcons(Button& button) {
  if (!button.icons) {
    button.icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    if (button.icons) std::memset(button.icons, 0, kIconWords * sizeof(uint32_t));
  }
  return button.icons;
}

}  // namespace

int Button::save(FileStream* stream, uint32_t options) {
  (void)takeTextBack();
  if (!hasDefaultMargins()) flags &= ~kButtonDefaultMargins;
  else flags |= kButtonDefaultMargins;
  if (icons) flags |= kButtonHasIcons;
  else flags &= ~kButtonHasIcons;
  const bool twoByte = textsAreTwoByte(*this);
  const bool extended = (icons && icons[kIconHover]) || (options & 2) != 0;

  int r = writeByte(kButtonTag, stream);
  if (r == kStreamOk) r = saveCommonRecord(stream, (options & 1) != 0, extended);
  if (r == kStreamOk && (flags & kButtonHasIcons))
    for (int slot = kIconArmed; slot <= kIconVisited && r == kStreamOk; ++slot)
      r = writeU32BigEndian(icons[slot], stream);
  if (r == kStreamOk && (flags & kButtonHasLabel)) r = writeText(label, labelLength, twoByte, stream);
  if (r == kStreamOk && (flags & kButtonHasLabelWidth))
    r = writeU16BigEndian(static_cast<uint16_t>(labelWidth), stream);
  if (r == kStreamOk && !(flags & kButtonDefaultMargins))
    for (int16_t margin : {leftMargin, rightMargin, topMargin, bottomMargin})
      if (r == kStreamOk) r = writeI16BigEndian(margin, stream);
  if (r == kStreamOk) r = writeLengthPrefixedString(menuStackName, stream, 2);
  if (r == kStreamOk && (flags & kButtonHasMenuText))
    r = writeText(menuText, menuTextLength, twoByte, stream);
  if (r == kStreamOk) r = writeByte(static_cast<uint8_t>((family << 4) | (menuMouseButton & 0xF)), stream);
  if (r == kStreamOk)
    r = writeByte(static_cast<uint8_t>(menuMode > kStoredModeShift ? menuMode - 1 : menuMode), stream);
  if (r == kStreamOk && keepsMenuHistory(*this)) r = writeU16BigEndian(menuHistory, stream);
  if (r == kStreamOk && (flags & kButtonHasMenuListLines)) r = writeU16BigEndian(menuListLines, stream);
  if (r == kStreamOk) r = writeText(acceleratorText, acceleratorTextLength, twoByte, stream);
  if (r == kStreamOk) r = writeU16BigEndian(acceleratorKey, stream);
  if (r == kStreamOk) r = writeByte(acceleratorModifiers, stream);
  if (r == kStreamOk) r = writeByte(mnemonicIndex, stream);
  if (r == kStreamOk) r = saveCustomPropertySets(stream);
  if (r != kStreamOk || !cardStates) return r;
  if (gSavedCardId) {
    // One card's hilite goes out as that of card id 0; a shared hilite stays behind.
    if (flags & kButtonSharedHilite) return kStreamOk;
    CardData* entry = findCardState(gSavedCardId, false);
    if (!entry) return kStreamOk;
    const uint32_t id = entry->getCardId();
    entry->setCardId(0);
    r = entry->save(kButtonStateTag, stream, 0);
    entry->setCardId(id);
    return r;
  }
  CardData* entry = cardStates;
  do {
    r = entry->save(kButtonStateTag, stream, 0);
    entry = entry->nextAs<CardData>();
  } while (r == kStreamOk && entry != cardStates);
  return r;
}

int Button::load(FileStream* stream, const char* versionText) {
  int r = loadCommonRecord(stream, versionText);
  if (r != kStreamOk) return r;
  const bool twoByte = textsAreTwoByte(*this);
  if (compareVersionText(versionText, kOlderIconVersion) <= 0) {
    uint32_t normal = 0, hilited = 0;
    if ((r = readU32BigEndian(normal, stream)) != kStreamOk) return r;
    if ((flags & kButtonHasIcons) && (r = readU32BigEndian(hilited, stream)) != kStreamOk) return r;
    if (normal || hilited) {
      if (!obtainIcons(*this)) return kStreamReadFailed;
      icons[kIconNormal] = normal;
      icons[kIconHilited] = hilited;
      flags |= kButtonHasIcons;
    } else {
      flags &= ~kButtonHasIcons;
    }
  } else if (flags & kButtonHasIcons) {
    if (!obtainIcons(*this)) return kStreamReadFailed;
    for (int slot = kIconArmed; slot <= kIconVisited; ++slot)
      if ((r = readU32BigEndian(icons[slot], stream)) != kStreamOk) return r;
  }
  if ((flags & kButtonHasLabel) && (r = readText(label, labelLength, twoByte, stream)) != kStreamOk) return r;
  if (flags & kButtonHasLabelWidth) {
    uint16_t width = 0;
    if ((r = readU16BigEndian(width, stream)) != kStreamOk) return r;
    labelWidth = static_cast<int16_t>(width);
  }
  if (!(flags & kButtonDefaultMargins)) {
    for (int16_t* margin : {&leftMargin, &rightMargin, &topMargin, &bottomMargin})
      if ((r = readI16BigEndian(*margin, stream)) != kStreamOk) return r;
    if (hasDefaultMargins()) flags |= kButtonDefaultMargins;
  }
  freeMemory(menuStackName);
  menuStackName = nullptr;
  if ((r = readLengthPrefixedString(menuStackName, stream, 2)) != kStreamOk) return r;
  if ((flags & kButtonHasMenuText) && (r = readText(menuText, menuTextLength, twoByte, stream)) != kStreamOk)
    return r;
  uint8_t familyAndButton = 0, storedMode = 0;
  if ((r = readByte(familyAndButton, stream)) != kStreamOk) return r;
  family = familyAndButton >> 4;
  menuMouseButton = familyAndButton & 0xF;
  if ((r = readByte(storedMode, stream)) != kStreamOk) return r;
  menuMode = static_cast<uint8_t>(storedMode > kStoredModeShift ? storedMode + 1 : storedMode);
  if (keepsMenuHistory(*this) && (r = readU16BigEndian(menuHistory, stream)) != kStreamOk) return r;
  if ((flags & kButtonHasMenuListLines) && (r = readU16BigEndian(menuListLines, stream)) != kStreamOk)
    return r;
  if ((r = readText(acceleratorText, acceleratorTextLength, twoByte, stream)) != kStreamOk) return r;
  if ((r = readU16BigEndian(acceleratorKey, stream)) != kStreamOk) return r;
  if (acceleratorKey && acceleratorKey < 256 && gForeignCharsetFile) {
    // A character key is a character of the file's charset.
    uint8_t character = static_cast<uint8_t>(acceleratorKey);
    translateFileCharsetToHost(&character, 1);
    acceleratorKey = character;
  }
  if ((r = readByte(acceleratorModifiers, stream)) != kStreamOk) return r;
  if ((r = readByte(mnemonicIndex, stream)) != kStreamOk) return r;
  if (compareVersionText(versionText, kOlderLayoutVersion) <= 0) {
    if (flags & kButtonDefault) rect = insetRect(rect, kOlderRingWidth);
    else if ((flags & kTakesFocus) && !(flags & kButtonAutoArm)) rect = insetRect(rect, gFocusBorderWidth);
    if (menuStackName) {
      if (menuMode != kMenuModeCascade) flags &= ~kButtonAutoArm;
      flags = (flags & ~uint32_t{kStyleMask}) | kButtonStyleMenu | kFillsBackground;
    }
    if (flags & kButtonAutoArm) flags |= kTakesFocus | kFillsBackground;
  }
  if ((r = loadCustomPropertySets(stream)) != kStreamOk) return r;
  for (;;) {
    uint8_t tag = 0;
    if ((r = readByte(tag, stream)) != kStreamOk) return r;
    if (tag != kButtonStateTag) {
      stream->seek(-1, FileStream::kFromCurrent);
      return kStreamOk;
    }
    CardData* entry = new (std::nothrow) CardData();
    if (!entry) return kStreamReadFailed;
    if ((r = entry->load(stream, this, versionText)) != kStreamOk) {
      delete entry;
      return r;
    }
    entry->appendTo(cardStates);
  }
}

int Button::saveExtendedData(BlockWriter& writer, bool dropIds) {
  int r = writer.writeU32(icons ? icons[kIconHover] : 0);
  return r == kStreamOk ? BaseObject::saveExtendedData(writer, dropIds) : r;
}

int Button::loadExtendedData(BlockReader& reader, const char* versionText, uint32_t bytesLeft) {
  if (bytesLeft < 4) return kStreamOk;
  uint32_t hover = 0;
  int r = reader.readU32(hover);
  if (r != kStreamOk) return r;
  // A button without a hover icon keeps no icon block for it, so it writes back as it read.
  if (hover) {
    if (!obtainIcons(*this)) return kStreamReadFailed;
    icons[kIconHover] = hover;
  }
  if (bytesLeft == 4) return kStreamOk;
  return BaseObject::loadExtendedData(reader, versionText, bytesLeft - 4);
}
