// Styled markup out: a field's paragraphs written as the HTML-like markup that importMarkupText
// reads back.
#pragma once
#include <string>

class Field;
class Paragraph;

// Appends the markup of the paragraphs from first to last (following the ring) to out: each
// paragraph one paragraph element, a line feed between two. Differences from the field's font
// become font elements, style bits nested style elements, links anchors, inline images image
// elements, shifts subscript or superscript; two-byte text is written as numeric references.
// Closed paragraphs are opened for the export (which binds their fonts) and closed again.
void exportMarkup(Field* field, Paragraph* first, Paragraph* last, std::string& out);
