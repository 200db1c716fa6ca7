// The print job as the commands use it: opening, closing and aborting it, and its card
// operations (a stack's cards, a number of cards, one card, a card's area into a page rectangle,
// a page break).
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

class Card;
class Stack;

// Each leaves the job's state in the result: empty while it runs, else the cancel or error text.
// Without print settings they do nothing.

// Opens printing one level (open printing); with the dialog first (as a sheet when asked): a text
// it gives is the result and nothing opens.
void openPrintJob(bool withDialog, bool asSheet);
// Closes one level (close printing); the last ends the job and writes what it printed.
void closePrintJob();
// Aborts the job while it runs (cancel): nothing of it is written.
void abortPrintJob();
// Aborts the job, closes every level and puts the print settings back (reset printing).
void resetPrintJob();

// The card operations: each opens printing one level (a job begins at the outermost level, titled
// by the print title, else the default stack's title, else its name), prints and closes the
// level again. Nothing is drawn once the job was cancelled or failed. Each card drawn is made
// current without messages; the stack's current card is the same afterwards.

// The stack's cards (only the marked ones with markedOnly) from its current card (the first
// marked card at or after it), each by the area or whole.
void printStackCards(Stack* stack, bool markedOnly, const Rect* area);
// Count cards of the stack from its current card.
void printCardsFrom(Stack* stack, uint32_t count, const Rect* area);
// The card (its area, or whole) at the next place of the layout.
void printOneCard(Card* card, const Rect* area);
// The card's source rectangle drawn into the page rectangle (points), outside the layout.
void printCardArea(Card* card, const Rect& source, const Rect& page);
// Ends the page: the next card starts a new one.
void printPageBreak();
