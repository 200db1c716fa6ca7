// Styled markup out: each paragraph's runs as nested font, style, shift and anchor elements, and
// the field's text as markup.
#include "text/MarkupExport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "text/Field.h"
#include "text/MarkupImport.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"
#include "values/CharacterClasses.h"
#include "values/ScriptValue.h"

namespace {

// The elements a run may stand in, in the order they open.
enum Element : uint8_t {
  // The values index kElements, wanted and isOpen, so this order and the rows of kElements must
  // change together. Elements opened for the same run nest in this order, with the font outermost.
  kFont,
  kExpanded,
  kCondensed,
  k3dBox,
  kBox,
  kUnderline,
  kLinkStyle,
  kStrike,
  kBold,
  kItalic,
  kSubscript,
  kSuperscript,
  kElementCount
};

struct ElementTexts {
  const char* open;  // the font element's opening is written with its attributes
  const char* close;
};
// One row for each Element value, in the same order.
constexpr ElementTexts kElements[kElementCount] = {
    {"<font", "</font>"},
    {"<expanded>", "</expanded>"},
    {"<condensed>", "</condensed>"},
    {"<threedbox>", "</threedbox>"},
    {"<box>", "</box>"},
    {"<u>", "</u>"},
    {"<a>", "</a>"},
    {"<strike>", "</strike>"},
    {"<b>", "</b>"},
    {"<i>", "</i>"},
    {"<sub>", "</sub>"},
    {"<sup>", "</sup>"},
};

constexpr char kParagraphStart[] = "<p>";
constexpr char kParagraphEnd[] = "</p>";
constexpr char kLinkStart[] = "<a href=\"";
constexpr char kAnchorStart[] = "<a name=\"";
constexpr char kAnchorEnd[] = "</a>";
constexpr char kImageStart[] = "<img src=\"";

// Values of two four-bit parts of the style: the weight in bits 0 to 3 and the width in bits 4 to
// 7. A style of 0x77 is both bold and expanded; other weights and widths get no element.
constexpr uint16_t kWeightBold = 7, kWidthCondensed = 3, kWidthExpanded = 7;

// The attributes of a font element; equal specs need no new element.
struct FontSpec {
  bool hasFace = false;
  std::string face;
  bool hasSize = false;
  uint16_t size = 0;
  int script = -1;  // -1: no language attribute
  bool hasTextColor = false, hasBackColor = false;
  uint8_t text[3] = {}, back[3] = {};

  // Compares all members, so attributes that aren't wanted have to keep their default values; a
  // leftover size would make equal fonts look different.
  bool operator==(const FontSpec&) const = default;
};

// Keeps the high byte of each 16-bit component: 0xFF80 becomes 0xFF.
void setComponents(uint8_t (&out)[3], const Color& color) {
  out[0] = static_cast<uint8_t>(color.red >> 8u);
  out[1] = static_cast<uint8_t>(color.green >> 8u);
  out[2] = static_cast<uint8_t>(color.blue >> 8u);
}

// Whether text in the font is two-byte: its name ends in a comma and a script name, as the font
// layer reads it (a font that did not open still names how its text is stored).
bool isTwoByteFontName(const char* name) {
  // The last comma counts, so a face name may itself contain commas.
  const char* comma = name ? std::strrchr(name, ',') : nullptr;
  return comma && scriptCodeOfName(StringRef::fromCString(comma + 1)) >= 0;
}

// Text with the markup characters written as references (attribute values: the quote too).
void appendEscaped(std::string& out, const char* text, size_t length, bool inAttribute) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\r': out += "&#13;"; break;  // a carriage return reads as a line break
      case '"':
        if (inAttribute) out += "&quot;";
        else out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
}

void appendAttribute(std::string& out, const char* start, const std::string& value) {
  // start already holds the attribute's name and opening quote; the closing quote is added below.
  out += start;
  appendEscaped(out, value.data(), value.size(), true);
  out += '"';
}

// Writes one paragraph's runs, keeping the open elements nested: an element stays open while
// every element opened before it is still wanted.
class ParagraphWriter {
 public:
  // Takes the field's own font, size and style. Runs are compared with these, and a font element
  // carries just the attributes that differ.
  ParagraphWriter(std::string& out, const char* fieldName, uint16_t size, uint16_t style)
      : out_(out),
        defaultName_(fieldName),
        defaultFace_(faceOfFontName(fieldName)),
        defaultSize_(size),
        defaultStyle_(style),
        defaultScript_(scriptOfFontName(fieldName)) {}
  void write(Paragraph* paragraph);

 private:
  void writeRun(const char* text, TextRun* run);
  void closeAbove(size_t keep);
  void openFont(const FontSpec& spec);

  std::string& out_;
  const char* defaultName_;
  std::string defaultFace_;
  uint16_t defaultSize_, defaultStyle_;
  int defaultScript_;
  std::vector<Element> open_;  // bottom first
  // The attributes of the font element opened last; they have a meaning only while kFont is in
  // open_.
  FontSpec openFont_;
};

void ParagraphWriter::write(Paragraph* paragraph) {
  if (!paragraph->getLength()) return;
  const char* text = paragraph->getText();
  TextRun* first = paragraph->firstRun();
  TextRun* run = first;
  do {
    // A run without characters is skipped unless it holds an image.
    if (run->length || run->getImageRef()) writeRun(text, run);
    run = run->nextAs<TextRun>();
  } while (run != first);
  // Elements don't reach across paragraphs, so all are closed before the paragraph's end is
  // written.
  closeAbove(0);
}

void ParagraphWriter::writeRun(const char* text, TextRun* run) {
  const char* name = nullptr;
  uint16_t size = defaultSize_, style = defaultStyle_;
  // Starts from the field's values, so whatever the run doesn't set itself counts as the default
  // and needs no attribute.
  const bool ownFont = run->getFontAttributes(name, size, style);
  const std::string face = ownFont ? faceOfFontName(name) : defaultFace_;
  const int script = ownFont ? scriptOfFontName(name) : defaultScript_;
  Color textColor, backColor;
  const bool hasText = run->getTextColor(textColor), hasBack = run->getBackColor(backColor);
  int16_t shift = 0;
  (void)run->getShift(shift);
  const char* link = run->getLinkText();
  // With link text the anchor stands for the link style.
  const uint16_t elementStyle = link ? static_cast<uint16_t>(style & ~kStyleLink) : style;

  bool wanted[kElementCount] = {};
  FontSpec spec;
  spec.hasFace = face != defaultFace_;
  if (spec.hasFace) spec.face = face;
  spec.hasSize = size != defaultSize_;
  // 0 when the size isn't written, so that the comparison with openFont_ doesn't see a difference.
  spec.size = spec.hasSize ? size : 0;
  // A face without a language would read back as one-byte text.
  if (script != defaultScript_ || (spec.hasFace && script > 0)) spec.script = script;
  spec.hasTextColor = hasText;
  spec.hasBackColor = hasBack;
  if (hasText) setComponents(spec.text, textColor);
  if (hasBack) setComponents(spec.back, backColor);
  wanted[kFont] = spec.hasFace || spec.hasSize || spec.script >= 0 || hasText || hasBack;
  const uint16_t weight = elementStyle & 0x0F, width = (elementStyle >> 4) & 0x0F;
  wanted[kExpanded] = width == kWidthExpanded;
  wanted[kCondensed] = width == kWidthCondensed;
  wanted[k3dBox] = (elementStyle & kStyle3dBox) != 0;
  wanted[kBox] = (elementStyle & kStyleBox) != 0;
  wanted[kUnderline] = (elementStyle & kStyleUnderline) != 0;
  wanted[kLinkStyle] = (elementStyle & kStyleLink) != 0;
  wanted[kStrike] = (elementStyle & kStyleStrikeout) != 0;
  wanted[kBold] = weight == kWeightBold;
  wanted[kItalic] = (elementStyle & 0x100) != 0;
  // A positive shift is written as subscript and a negative one as superscript.
  wanted[kSubscript] = shift > 0;
  wanted[kSuperscript] = shift < 0;

  // Counts the open elements, from the outermost in, that can stay. With font, bold and italic
  // open and a run that wants the same font and italic, keep is 1: italic and bold are closed and
  // italic is opened again. A font with other attributes doesn't count as the same element.
  size_t keep = 0;
  while (keep < open_.size() && wanted[open_[keep]] && (open_[keep] != kFont || openFont_ == spec)) ++keep;
  closeAbove(keep);
  // What is still open is wanted as well, so the loop below adds just the missing elements. These
  // go inside the kept ones: when bold is open and a run adds a font, the font element stands
  // within bold, whatever the enum order.
  bool isOpen[kElementCount] = {};
  for (Element e : open_) isOpen[e] = true;
  for (int e = 0; e < kElementCount; ++e) {
    if (!wanted[e] || isOpen[e]) continue;
    if (e == kFont) openFont(spec);
    else out_ += kElements[e].open;
    open_.push_back(static_cast<Element>(e));
  }

  // The anchor is opened and closed within this run, inside all other elements, and so never
  // enters open_.
  if (link) {
    // The link style decides between a link's target and an anchor's name.
    appendAttribute(out_, (style & kStyleLink) ? kLinkStart : kAnchorStart, link);
    out_ += '>';
  }
  // The image stands in place of the run's characters, which are not written.
  if (const char* image = run->getImageRef()) {
    appendAttribute(out_, kImageStart, image);
    out_ += '>';
  } else if (isTwoByteFontName(ownFont ? name : defaultName_)) {
    // The longest reference, for 65535, takes 8 characters and the ending zero.
    char reference[16];
    // Takes two bytes at a time and leaves out an odd last byte: a run of 5 bytes writes 2
    // references.
    for (uint16_t i = 0; i + 1 < run->length; i += 2) {
      uint16_t unit = 0;
      // Copied because the text need not be aligned for 16-bit reads; the unit is taken in the
      // machine's byte order.
      std::memcpy(&unit, text + run->start + i, 2);
      const int n = std::snprintf(reference, sizeof reference, "&#%u;", unsigned{unit});
      out_.append(reference, static_cast<size_t>(n));
    }
  } else {
    appendEscaped(out_, text + run->start, run->length, false);
  }
  if (link) out_ += kAnchorEnd;
}

// Closes from the innermost element outwards until keep are left; 0 closes all.
void ParagraphWriter::closeAbove(size_t keep) {
  while (open_.size() > keep) {
    out_ += kElements[open_.back()].close;
    open_.pop_back();
  }
}

void ParagraphWriter::openFont(const FontSpec& spec) {
  out_ += kElements[kFont].open;
  if (spec.hasFace) appendAttribute(out_, " face=\"", spec.face);
  char number[48];
  if (spec.hasSize) {
    const int n = std::snprintf(number, sizeof number, " size=\"%u\"", unsigned{spec.size});
    out_.append(number, static_cast<size_t>(n));
  }
  if (spec.script >= 0) {
    const char* language = scriptName(spec.script);
    out_ += " lang=\"";
    out_ += language ? language : "";
    out_ += '"';
  }
  // The text colour comes first and then the background, with the component bytes as two
  // hexadecimal digits each.
  for (bool text : {true, false}) {
    if (!(text ? spec.hasTextColor : spec.hasBackColor)) continue;
    const uint8_t* c = text ? spec.text : spec.back;
    const int n = std::snprintf(number, sizeof number, " %s=\"#%02x%02x%02x\"", text ? "color" : "bgcolor",
                                unsigned{c[0]}, unsigned{c[1]}, unsigned{c[2]});
    out_.append(number, static_cast<size_t>(n));
  }
  out_ += '>';
  // Kept so that the next run can tell whether this element still fits.
  openFont_ = spec;
}

}  // namespace

void exportMarkup(Field* field, Paragraph* first, Paragraph* last, std::string& out) {
  if (!first) return;
  const char* name = nullptr;
  // Without a field these stay 0 and the name null, and the runs are compared with that.
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  if (field) (void)field->getEffectiveTextStyle(name, size, style, font);
  ParagraphWriter writer(out, name, size, style);
  Paragraph* p = first;
  for (;;) {
    // Line feeds stand between paragraphs, not after the last one.
    if (p != first) out += '\n';
    out += kParagraphStart;
    p->setField(field);
    // The paragraph is open just while its runs are written, and the close below matches this
    // open.
    p->open();
    writer.write(p);
    p->close();
    out += kParagraphEnd;
    if (p == last) break;
    p = p->nextAs<Paragraph>();
    // Ends the walk after one round if last isn't met on the way.
    if (p == first) break;
  }
}

int Field::getMarkupText(uint32_t cardId, ScriptValue& value) {
  Paragraph* ring = paragraphsOfCard(cardId);
  if (!ring) return 0;
  std::string markup;
  // In the ring the paragraph before the first is the last one, so this covers the whole text.
  exportMarkup(this, ring, ring->prevAs<Paragraph>(), markup);
  value.setText(markup.data(), static_cast<uint32_t>(markup.size()));
  return 1;
}
