// The second pass of HyperCard import: the parsed records become a stack with its cards,
// background groups, fields, buttons, pictures and clips.
#pragma once
#include <cstdint>

class Button;
class Card;
class CardData;
class Field;
class Group;
class ImportedStack;
class Stack;
struct ImportedBackground;
struct ImportedButtonPart;
struct ImportedCard;
struct ImportedFieldPart;
struct ImportedText;
class BaseObject;

// The font names HyperCard stacks are given where the file names none; kept as text, the font
// layer substitutes them when drawing.
inline constexpr char kImportedStackFont[] = "Chicago";
inline constexpr char kImportedDefaultFont[] = "Geneva";
inline constexpr char kImportedIconLabelFont[] = "Geneva";
// The built-in icon that stands for a HyperCard icon the stack does not hold.
inline constexpr uint32_t kImportedFallbackIcon = 330;

// Builds a new stack (copied from the stack template) from the records, moving their texts
// into the new objects. Cards follow the page list's order with their marks (every card in
// block order when there is none); ids the order names without a card, pictures, backgrounds
// and contents the file does not satisfy are skipped. Null only when memory ran out.
Stack* buildImportedStack(ImportedStack& imported);

Card* buildImportedCard(ImportedCard& record, ImportedStack& imported, Stack* stack);
Group* buildImportedBackground(ImportedBackground& record, ImportedStack& imported, Stack* stack);
// A field or button for a part, owned by `owner` (a card's stack or a background group); the
// caller links it. Null when memory ran out.
Field* buildImportedField(ImportedFieldPart& part, ImportedStack& imported, Stack* stack, BaseObject* owner);
Button* buildImportedButton(ImportedButtonPart& part, ImportedStack& imported, Stack* stack,
                            BaseObject* owner);
// One content record as a field's text for its card (0 for a background's): paragraphs cut at
// line feeds, each given the fonts, sizes and styles of the style runs that reach into it.
// Runs whose offsets go backwards or past the text are clamped to the text and the paragraph.
CardData* buildImportedFieldText(const ImportedText& content, ImportedStack& imported, Field* field);
// The icon id a button shows for a HyperCard icon id: 0 for none, the id itself when the stack
// holds that icon, else the built-in counterpart of a HyperCard icon, else 330.
uint32_t mapImportedIconId(uint32_t iconId, const ImportedStack& imported);
