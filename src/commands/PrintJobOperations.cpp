// The print job as the commands use it: its levels, and cards visited and drawn through
// gPrintSettings.
#include "commands/PrintJobOperations.h"

#include <cstring>

#include "commands/ResultText.h"
#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "print/PrintSettings.h"
#include "script/EngineProperties.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"

namespace {

// The job's title when the print title is empty: the default stack's title, else its name.
StringRef fallbackTitle() {
  if (!gDefaultStack) return StringRef();
  const char* text =
      gDefaultStack->title && *gDefaultStack->title ? gDefaultStack->title : gDefaultStack->name;
  return text ? StringRef::fromCString(text) : StringRef();
}

// Leaves the job's state text in the result (empty while the job runs).
void reportState(const char* text) {
  if (text) setResultText(text);
  else clearResult();
}

// The whole card: its size at 0, 0.
Rect wholeCard(const Card* card) { return Rect{0, 0, card->rect.width, card->rect.height}; }

// Draws the card's source rectangle into the job's context.
PrintSettings::ImageDrawer drawerFor(Card* card) {
  return [card](DrawContext* context, const Rect& source) {
    context->setClip(&source);
    card->draw(context, source, false);
  };
}

// The card after this one in its stack, or the next marked one (null when there is none).
Card* followingCard(Card* card, bool markedOnly) {
  Card* next = static_cast<Card*>(card->next);
  if (!markedOnly) return next;
  while (next != card && !next->isMarked()) next = static_cast<Card*>(next->next);
  return next->isMarked() ? next : nullptr;
}

// Prints count cards of the stack from `first` (the next marked ones with markedOnly), each by
// the area or whole, at the next places of the layout or, with a page rectangle, there. Each
// card is made current with messages locked while it draws; the card that was current before
// is current again afterwards.
void printCards(Stack* stack, Card* first, uint32_t count, const Rect* area, bool markedOnly,
                const Rect* page = nullptr) {
  PrintSettings* settings = gPrintSettings;
  if (!settings->isRunning() || !first || !stack) return;
  const uint8_t wasLocked = gMessagesLocked;
  gMessagesLocked = 1;
  Card* const before = stack->currentCard;
  Card* card = first;
  for (uint32_t i = 0; i < count && card && settings->isRunning(); ++i) {
    if (stack->currentCard != card) (void)stack->goToCard(card, 0, 0);
    const Rect source = area ? *area : wholeCard(card);
    if (page) settings->printCardImage(source, *page, drawerFor(card));
    else settings->printPlacedCard(source, drawerFor(card));
    card = followingCard(card, markedOnly);
  }
  if (before && stack->currentCard != before) (void)stack->goToCard(before, 0, 0);
  gMessagesLocked = wasLocked;
}

}  // namespace

void openPrintJob(bool withDialog, bool asSheet) {
  if (!gPrintSettings) return;
  if (withDialog) {
    const char* refusal =
        gPrintSettings->runPrintDialog(asSheet ? 1 : 0, gEngineFlags[kPropertySystemPrintSelector] != 0);
    if (refusal) {
      setResultText(refusal);
      return;
    }
  }
  reportState(gPrintSettings->openPrinting(false, fallbackTitle()));
}

void closePrintJob() {
  if (gPrintSettings) reportState(gPrintSettings->closePrinting());
}

void abortPrintJob() {
  if (gPrintSettings) reportState(gPrintSettings->abortPrinting());
}

void resetPrintJob() {
  if (gPrintSettings) reportState(gPrintSettings->resetAll());
}

void printStackCards(Stack* stack, bool markedOnly, const Rect* area) {
  if (!gPrintSettings || !stack) return;
  (void)gPrintSettings->openPrinting(false, fallbackTitle());
  uint32_t count = 0;
  Card* first = stack->currentCard;
  if (Card* card = stack->cards) {
    do {
      if (!markedOnly || card->isMarked()) ++count;
      card = static_cast<Card*>(card->next);
    } while (card != stack->cards);
  }
  if (markedOnly && first && !first->isMarked()) first = followingCard(first, true);
  printCards(stack, first, count, area, markedOnly);
  reportState(gPrintSettings->closePrinting());
}

void printCardsFrom(Stack* stack, uint32_t count, const Rect* area) {
  if (!gPrintSettings || !stack) return;
  (void)gPrintSettings->openPrinting(false, fallbackTitle());
  printCards(stack, stack->currentCard, count, area, false);
  reportState(gPrintSettings->closePrinting());
}

void printOneCard(Card* card, const Rect* area) {
  if (!gPrintSettings || !card) return;
  (void)gPrintSettings->openPrinting(false, fallbackTitle());
  printCards(card->getStack(), card, 1, area, false);
  reportState(gPrintSettings->closePrinting());
}

void printCardArea(Card* card, const Rect& source, const Rect& page) {
  if (!gPrintSettings || !card) return;
  (void)gPrintSettings->openPrinting(false, fallbackTitle());
  printCards(card->getStack(), card, 1, &source, false, &page);
  reportState(gPrintSettings->closePrinting());
}

void printPageBreak() {
  if (gPrintSettings) reportState(gPrintSettings->printBreak(fallbackTitle()));
}
