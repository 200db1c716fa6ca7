// Data exchanged with other programs: the clipboard, the primary selection and dragged data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The forms data is offered and asked for in.
enum class TransferFormat : uint8_t {
  Text,        // host text (Windows-1252); the binding converts it at the edge
  Png,         // a PNG file's bytes
  Bmp,         // a BMP file's bytes (a 24-bit picture behind its file header)
  StyledText,  // the program's own styled-text form
  Pickle,      // the program's own object form
  FileList,    // a list of file references, one per line
  Private,     // the program's own data of a script's choosing
};

// One form of the data and its bytes.
struct TransferItem {
  TransferFormat format = TransferFormat::Text;
  std::string bytes;
};

// The forms of one piece of data, preferred first. Data that comes from another program is
// outside data: its bytes are only ever handed on as data, never run.
struct TransferItems {
  std::vector<TransferItem> items;
  const TransferItem* find(TransferFormat format) const {
    for (const TransferItem& item : items)
      if (item.format == format) return &item;
    return nullptr;
  }
};

// The two selections a program may own.
enum class SelectionKind : uint8_t { Clipboard, Primary };

// The largest selection or drop accepted from another program, in bytes; a larger one fails.
inline constexpr size_t kMaxTransferBytes = 64u << 20;
