// What the button record tests share: setting a button's texts and listing its per-card hilites.
#pragma once
#include <cstring>
#include <string>

#include "controls/Button.h"
#include "objects/CardData.h"
#include "shell/Allocator.h"

// A text of the button (label, menu text, shortcut text) set to a copy of the text.
inline void setButtonText(char*& field, uint16_t& length, const char* text) {
  freeMemory(field);
  length = static_cast<uint16_t>(std::strlen(text));
  field = duplicateCString(text);
}

// The per-card hilites in ring order: "card id:hilite " each.
inline std::string hiliteStates(const Button& button) {
  std::string text;
  if (CardData* e = button.cardStates) do {
      text += std::to_string(e->getCardId()) + ":" + std::to_string(e->getHilite()) + " ";
      e = e->nextAs<CardData>();
    } while (e != button.cardStates);
  return text;
}
