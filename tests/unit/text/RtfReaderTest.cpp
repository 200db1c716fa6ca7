// The RTF reader: tokens, destinations, encodings, attributes and the errors that stop it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/RtfReader.h"
#include "values/Charset.h"

namespace {

// The runs as "[text:attributes]" (attributes left out when none), "#" for a paragraph end.
struct Collector {
  std::string out;
  // readRtf takes a plain function, so this is static and finds its Collector through data.
  static void receive(void* data, const RtfRun* run) {
    auto* self = static_cast<Collector*>(data);
    if (!run) {
      self->out += "#";
      return;
    }
    std::string text;
    const auto* units = static_cast<const uint16_t*>(run->text);
    // Units are converted one at a time, without joining surrogate pairs, so the cases must keep
    // to characters of a single unit.
    for (uint32_t i = 0; i < run->length; ++i) appendUtf8(text, units[i]);
    std::string attributes;
    // Attributes are added in a fixed order, f, s, st, sh, fg, bg, and the expected strings must
    // follow it.
    auto add = [&](const std::string& item) { attributes += (attributes.empty() ? "" : " ") + item; };
    char hex[16];
    if (run->fontName) add(std::string("f=") + run->fontName);
    // A size of 0 means that the text set none.
    if (run->size) add("s=" + std::to_string(run->size));
    if (run->style) {
      std::snprintf(hex, sizeof hex, "%x", run->style);
      add(std::string("st=") + hex);
    }
    if (run->shift) add("sh=" + std::to_string(run->shift));
    // All bits set means no colour, which keeps black, 0, a colour that can be reported. Red is
    // the lowest byte: \red1\green2\blue3 prints as 030201.
    if (run->textColor != 0xFFFFFFFFu) {
      std::snprintf(hex, sizeof hex, "%06x", run->textColor);
      add(std::string("fg=") + hex);
    }
    if (run->backColor != 0xFFFFFFFFu) {
      std::snprintf(hex, sizeof hex, "%06x", run->backColor);
      add(std::string("bg=") + hex);
    }
    self->out += "[" + text + (attributes.empty() ? "" : ":" + attributes) + "]";
  }
};

// Gives back the runs collected so far even when reading stops with an error, so the cases can
// check both.
int readInto(const std::string& rtf, std::string& out) {
  Collector collector;
  const int error = readRtf(reinterpret_cast<const uint8_t*>(rtf.data()), static_cast<uint32_t>(rtf.size()),
                            Collector::receive, &collector);
  out = collector.out;
  return error;
}

struct Case {
  const char* name;
  // A std::string, not a pointer, because the nesting cases build their long rows of braces at run
  // time.
  std::string rtf;
  const char* runs;
  int error;
};

// Feeds small RTF texts to the reader and compares the runs and the error code of each. Most cases
// leave out the \rtf1 header, so they also show that the reader does without it.
TEST(RtfReaderTest, ReadsRunsAndParagraphs) {
  const Case cases[] = {
      {"no group is code page 1252", "caf\\'e9 \\'80", "[café €]", 0},
      {"line ends are no text", "a\r\nb\nc", "[abc]", 0},
      {"a Unicode escape skips a hex escape", "{\\u8364\\'80x}", "[€x]", 0},
      {"a skip count of 0 skips nothing", "{\\uc0\\u8364\\'80}", "[€€]", 0},
      {"skipping stops at the group's end", "{\\uc3\\u8364}ab", "[€ab]", 0},
      {"a negative Unicode escape", "\\u-3913?", "[\xEF\x82\xB7]", 0},
      {"equal attributes across groups make one run", "{\\b a}{\\b b}c", "[ab:st=57][c]", 0},
      {"cells and a row end give tabs between the cells", "a\\cell b\\cell c\\cell\\row d", "[a\tb\tc]#[d]",
       0},
      {"paragraphs in a cell", "\\intbl a\\par\\cell b\\par c\\par\\cell\\row\\pard d\\par", "[a\tb c]#[d]#",
       0},
      {"an empty cell keeps its tab", "\\cell\\cell x\\cell\\row", "[\t\tx]#", 0},
      {"paragraph and line ends", "a\\par b\\line c\\par", "[a]#[b]#[c]#", 0},
      {"a colour table opening with ';' has no colour first",
       "{\\colortbl;\\red255\\green0\\blue0;}{\\cf0 a}{\\cf1 b}{\\cb1 c}{\\cf2 d}",
       "[a][b:fg=0000ff][c:bg=0000ff][d]", 0},
      {"negative indexes are none", "{\\colortbl\\red1\\green2\\blue3;}{\\cf-1 a}{\\cf0 b}",
       "[a][b:fg=030201]", 0},
      {"fonts with their character sets",
       "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fcharset204{\\*\\panose 0}Cyr;}}\\f0 a\\f1 \\'c0\\f-1 "
       "b",
       "[a:f=Arial][А:f=Cyr][b]", 0},
      {"sizes, toggles and shifts",
       "{\\fs24 a}{\\i\\ul b}{\\strike\\b c\\b0\\strike0 d}{\\up e}{\\dn f}{\\super\\sub g\\nosupersub h}",
       "[a:s=16][b:st=1155][c:st=2057][d][e:sh=-4][f:sh=4][g:sh=-4][h]", 0},
      {"plain and underline off", "{\\b\\ul\\fs30 a\\ulnone b\\plain c}", "[a:s=19 st=1057][b:s=19 st=57][c]",
       0},
      {"special characters", "\\ldblquote x\\rdblquote\\~\\emdash\\bullet\\_", "[“x”\u00a0—•-]", 0},
      {"destinations without text are skipped",
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator G;}{\\pict 0102}"
       "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt link}}{\\header h}text",
       "[linktext]", 0},
      {"binary data is characters, line ends too", "\\bin3 a\r\nb", "[a\r\nb]", 0},
      {"a Unicode fallback of binary data", "\\u8364\\bin2 xyz", "[€z]", 0},
      {"Mac Roman", "{\\rtf1\\mac \\'8e\\'a5}", "[é•]", 0},
      {"code page 932", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'83A}", "[あア]", 0},
      {"a font's character set picks the code page", "{\\fonttbl{\\f2\\fcharset128 MS;}}\\f2\\'82\\'a0",
       "[あ:f=MS]", 0},
      {"the ANSI code page and unknown ones are 1252", "\\ansicpg-1\\'80\\ansicpg4242\\'80", "[€€]", 0},
      {"20-digit numbers are too long", "\\fs12345678901234567890 a", "", kRtfNumberTooLong},
      {"19-digit numbers saturate", "\\fs9999999999999999999 a", "[a:s=1073741827]", 0},
      {"a 32-letter word", "ab\\abcdefghijklmnopqrstuvwxyzabcdef", "[ab]", kRtfWordTooLong},
      {"a 31-letter word is read", "\\abcdefghijklmnopqrstuvwxyzabcde x", "[x]", 0},
      {"a hex escape cut short", "a\\'4", "[a]", kRtfBadHexEscape},
      {"a hex escape with no hex digit", "\\'zz", "", kRtfBadHexEscape},
      {"a backslash at the end", "a\\", "[a]", kRtfBackslashAtEnd},
      {"a stray close keeps what was read", "ab}cd", "[ab]", kRtfUnbalancedGroup},
      {"binary data past the end", "\\bin1000 ab", "[ab]", 0},
      {"groups nested too deep", std::string(100000, '{') + "x", "", kRtfTooDeep},
      {"as deep as allowed", std::string(kRtfMaxGroupDepth, '{') + "x", "[x]", 0},
  };
  for (const Case& c : cases) {
    std::string runs;
    // Both are compared for every case, since an error must not lose the text before it: "ab}cd"
    // reports the stray brace and still gives [ab].
    EXPECT_EQ(readInto(c.rtf, runs), c.error) << c.name;
    EXPECT_EQ(runs, c.runs) << c.name;
  }
}

}  // namespace
