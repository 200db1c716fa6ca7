// Code pages through iconv: a fixed table of the pages known, one converter kept per page.
#include "values/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "values/Charset.h"

namespace {

struct CodePageName {
  uint32_t encoding;
  const char* iconvName;
};

// The pages read through iconv; Windows-1252 is the host set and needs none.
constexpr CodePageName kCodePages[] = {
    {kEncodingMacRoman, "MACINTOSH"},     {kEncodingCodePage + 437, "CP437"},
    {kEncodingCodePage + 850, "CP850"},   {kEncodingCodePage + 852, "CP852"},
    {kEncodingCodePage + 866, "CP866"},   {kEncodingCodePage + 874, "CP874"},
    {kEncodingCodePage + 932, "CP932"},   {kEncodingCodePage + 936, "CP936"},
    {kEncodingCodePage + 949, "CP949"},   {kEncodingCodePage + 950, "CP950"},
    {kEncodingCodePage + 1250, "CP1250"}, {kEncodingCodePage + 1251, "CP1251"},
    {kEncodingCodePage + 1253, "CP1253"}, {kEncodingCodePage + 1254, "CP1254"},
    {kEncodingCodePage + 1255, "CP1255"}, {kEncodingCodePage + 1256, "CP1256"},
    {kEncodingCodePage + 1257, "CP1257"}, {kEncodingCodePage + 1258, "CP1258"},
    {kEncodingCodePage + 1361, "JOHAB"},  {kEncodingCodePage + 10000, "MACINTOSH"},
};
constexpr size_t kPageCount = sizeof kCodePages / sizeof kCodePages[0];

// The converters opened so far (the program has one thread); (iconv_t)-1 when not yet opened
// or when iconv lacks the page (it is then read as Windows-1252).
iconv_t gConverters[kPageCount];
bool gConvertersReady = false;

iconv_t converterFor(uint32_t encoding) {
  if (!gConvertersReady) {
    for (iconv_t& c : gConverters) c = reinterpret_cast<iconv_t>(-1);
    gConvertersReady = true;
  }
  for (size_t i = 0; i < kPageCount; ++i) {
    if (kCodePages[i].encoding != encoding) continue;
    if (gConverters[i] == reinterpret_cast<iconv_t>(-1))
      gConverters[i] = iconv_open("UTF-16LE", kCodePages[i].iconvName);
    return gConverters[i];
  }
  return reinterpret_cast<iconv_t>(-1);
}

bool convertAsHostSet(const uint8_t* bytes, uint32_t count, uint16_t* output, uint32_t room,
                      uint32_t& produced) {
  const uint32_t fits = count < room / 2 ? count : room / 2;
  for (uint32_t i = 0; i < fits; ++i) output[i] = windows1252ToUnicode(bytes[i]);
  produced = fits * 2;
  return fits == count;
}

}  // namespace

bool convertBytesToUtf16(uint32_t encoding, const uint8_t* bytes, uint32_t count, uint16_t* output,
                         uint32_t room, uint32_t& produced) {
  produced = 0;
  iconv_t converter =
      encoding == kEncodingWindows1252 ? reinterpret_cast<iconv_t>(-1) : converterFor(encoding);
  if (converter == reinterpret_cast<iconv_t>(-1))
    return convertAsHostSet(bytes, count, output, room, produced);
  (void)iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = count;
  char* out = reinterpret_cast<char*>(output);
  size_t outLeft = room & ~1u;
  while (inLeft) {
    if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      produced = static_cast<uint32_t>(out - reinterpret_cast<char*>(output));
      return false;
    }
    // A byte without a character (or a sequence cut off at the end) becomes '?'.
    if (outLeft < 2) {
      produced = static_cast<uint32_t>(out - reinterpret_cast<char*>(output));
      return false;
    }
    const uint16_t question = '?';
    std::memcpy(out, &question, 2);
    out += 2;
    outLeft -= 2;
    ++in;
    --inLeft;
  }
  // Pages that combine characters hold the last one back until flushed.
  if (iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) {
    produced = static_cast<uint32_t>(out - reinterpret_cast<char*>(output));
    return false;
  }
  produced = static_cast<uint32_t>(out - reinterpret_cast<char*>(output));
  return true;
}
