// Paragraphs built from outside text: the styled-run sink that RTF and plain-text import feed.
#pragma once
#include <cstdint>

#include "text/RtfReader.h"
#include "values/StringRef.h"

class Field;
class Paragraph;

// The most bytes the sink puts into one paragraph; what follows goes on in a new paragraph.
inline constexpr uint16_t kSinkParagraphLimit = 0xFFFE;
// What a two-byte run's font name carries after its face name.
inline constexpr char kTwoByteFontSuffix[] = ",Unicode";

// Appends the run to the last paragraph of the ring under construction, or with null ends that
// paragraph (its buffer shrunk, its runs merged) and starts a new one. 16-bit text goes in as
// one-byte text where the host set has its characters and as two-byte text where not. A
// paragraph that fills up goes on in a new paragraph, so nothing is dropped. True; false only
// when memory ran out (what was appended stays).
bool appendStyledRun(Paragraph* first, const RtfRun* run);
// A new paragraph of the field (layout out of date) with one empty run; null when memory ran out.
Paragraph* makeSinkParagraph(Field* field);
// The RTF text as a ring of the field's paragraphs; error answers the reading error (0 none),
// and the paragraphs received before it stay. Null only when memory ran out.
Paragraph* importRtfText(Field* field, StringRef text, int& error);
// Plain text as paragraphs, cut at line feeds: 16-bit units (wide) or one-byte host text. Null
// only when memory ran out.
Paragraph* importPlainText(Field* field, StringRef text, bool wide);
// Whether any paragraph from the first up to the end (not included; null: the whole ring) holds
// two-byte text.
bool hasTwoByteText(Field* field, Paragraph* first, Paragraph* end);
// Lays a shown paragraph out again when merging its runs took its lines.
void relayoutIfShown(Field* field, Paragraph* p);
