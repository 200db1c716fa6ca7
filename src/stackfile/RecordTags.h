// The tag bytes that open the records of a stack file (docs/stack-file.md).
#pragma once
#include <cstdint>

enum RecordTag : uint8_t {
  kEndTag = 0,  // ends a stack's objects
  kStackTag = 3,
  kCardTag = 4,
  kGroupTag = 5,
  kGroupEndTag = 6,      // ends a group's children
  kControlEntryTag = 7,  // a control on a card: the tag and the control's id
  kButtonTag = 8,
  kButtonStateTag = 9,  // a button's state on one card
  kFieldTag = 10,
  kFieldStateTag = 11,  // a field's text on one card
  kParagraphTag = 12,
  kTextRunTag = 13,  // a style run of a paragraph
  kImageTag = 14,
  kScrollbarTag = 15,
  kMagnifierTag = 16,
  kColorPaletteTag = 17,
  kGraphicTag = 18,
  kEpsObjectTag = 19,
  kAudioClipTag = 20,
  kVideoClipTag = 21,
  kProtectedStackTag = 22,  // a stack with a password
  kPlayerTag = 23,
  kPropertySetTag = 24,  // a named property set
  kControl25Tag = 25,    // a control kind no class reads yet
};
