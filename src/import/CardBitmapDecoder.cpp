// Packed HyperCard card pictures: byte opcodes, whole-row opcodes and the row transforms.
#include "import/CardBitmapDecoder.h"

#include <array>

#include "import/ImportLog.h"
#include "platform/Bitmap.h"

namespace {

// Within a byte, every bit XORed with the decoded bit `stride` places to its left (the
// horizontal decoding of modes 0x8C to 0x8E); the carry into the byte is applied beforehand.
constexpr std::array<uint8_t, 256> makeHorizontalTable(int stride) {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int decoded = 0;
    // Bits are decoded from 7 down to 0 because each one needs the finished bit to its left. With
    // stride 1 a value of 0x80 becomes 0xFF, as the set bit is handed on through the whole byte;
    // with stride 2 it becomes 0xAA.
    for (int bit = 7; bit >= 0; --bit) {
      int own = value >> bit & 1;
      // The top `stride` bits have no neighbour inside the byte and take 0 here.
      int left = bit + stride <= 7 ? decoded >> (bit + stride) & 1 : 0;
      decoded |= (own ^ left) << bit;
    }
    table[value] = static_cast<uint8_t>(decoded);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kStrideOne = makeHorizontalTable(1);
constexpr std::array<uint8_t, 256> kStrideTwo = makeHorizontalTable(2);

// Input and output each have a position that only moves forward. Rows are decoded in place, so the
// bitmap doubles as the history that the copying opcodes and the transforms read back.
class Decoder {
 public:
  Decoder(const uint8_t* data, uint32_t size, Bitmap& bitmap)
      : in_(data),
        inSize_(size),
        bitmap_(bitmap),
        rowBytes_(bitmap.bytesPerRow),
        total_(static_cast<uint64_t>(bitmap.bytesPerRow) * bitmap.height) {}

  void run();

 private:
  bool readInput(uint8_t& value) {
    if (inPos_ >= inSize_) return false;
    value = in_[inPos_++];
    return true;
  }
  // The byte at an output position; rows above the first and positions past the end read 0.
  uint8_t outputAt(int64_t position) const {
    return position >= 0 && static_cast<uint64_t>(position) < total_ ? bitmap_.data[position] : 0;
  }
  void put(uint8_t value) {
    if (out_ < total_) bitmap_.data[out_] = value;
    // The position advances even for a dropped byte, so the row arithmetic and the overrun test in
    // run() still see how far an opcode wrote.
    ++out_;
  }
  // Copies `count` input bytes; false when the input ends first.
  bool copyInput(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t value;
      if (!readInput(value)) return false;
      put(value);
    }
    return true;
  }
  void transformRow(uint64_t row);
  void horizontal(uint8_t* row, const std::array<uint8_t, 256>& table, int stride);
  void xorWithRowAbove(uint8_t* row, uint64_t rowNumber, uint32_t distance);

  const uint8_t* in_;
  uint32_t inSize_;
  uint32_t inPos_ = 0;
  Bitmap& bitmap_;
  uint32_t rowBytes_;
  uint64_t total_;
  uint64_t out_ = 0;
  uint32_t repeat_ = 1;
  // No case of transformRow matches 0x89, so rows stay as written until a mode opcode arrives.
  uint8_t mode_ = 0x89;
  uint32_t patternIndex_ = 0;
  uint8_t patterns_[8] = {};
};

void Decoder::horizontal(uint8_t* row, const std::array<uint8_t, 256>& table, int stride) {
  uint8_t carry = 0;
  for (uint32_t i = 0; i < rowBytes_; ++i) {
    // The carry holds the last decoded bits of the previous byte, moved to the top of this one.
    // With stride 1 the bytes 01 00 decode to 01 FF: the first leaves a carry of 0x80, and the
    // table turns that into 0xFF.
    uint8_t decoded = table[row[i] ^ carry];
    row[i] = decoded;
    carry = stride == 1 ? static_cast<uint8_t>(decoded << 7) : static_cast<uint8_t>(decoded << 6);
  }
}

void Decoder::xorWithRowAbove(uint8_t* row, uint64_t rowNumber, uint32_t distance) {
  if (rowNumber < distance) return;  // rows above the first are white
  const uint8_t* above = row - static_cast<uint64_t>(distance) * rowBytes_;
  for (uint32_t i = 0; i < rowBytes_; ++i) row[i] ^= above[i];
}

void Decoder::transformRow(uint64_t rowNumber) {
  // An overrunning opcode can end on a row boundary below the bitmap, and that row has no memory.
  if (rowNumber >= bitmap_.height) return;
  uint8_t* row = bitmap_.data + rowNumber * rowBytes_;
  switch (mode_) {
    case 0x88:
      if (rowNumber == 0) break;
      // Going left to right, each byte is combined with one that is already decoded.
      for (uint32_t i = 2; i < rowBytes_; ++i) row[i] ^= row[i - 2];
      break;
    case 0x8A: xorWithRowAbove(row, rowNumber, 1); break;
    case 0x8B: xorWithRowAbove(row, rowNumber, 2); break;
    case 0x8C: horizontal(row, kStrideOne, 1); break;
    case 0x8D:
      // The horizontal step has to come first: it works on the bytes as packed, and bits XORed in
      // from the row above would otherwise be spread along the row too.
      horizontal(row, kStrideOne, 1);
      xorWithRowAbove(row, rowNumber, 1);
      break;
    case 0x8E:
      horizontal(row, kStrideTwo, 2);
      xorWithRowAbove(row, rowNumber, 2);
      break;
    case 0x8F:
      if (rowNumber == 0) break;
      for (uint32_t i = 1; i < rowBytes_; ++i) row[i] ^= row[i - 1];
      break;
    default: break;
  }
}

void Decoder::run() {
  bool overrunLogged = false;
  // A bitmap without bytes in its rows has a total_ of 0, so the divisions by rowBytes_ below are
  // never reached with 0.
  while (out_ < total_) {
    uint8_t op;
    if (!readInput(op)) {
      logImport("picture: the packed data ends at row %u of %u", static_cast<unsigned>(out_ / rowBytes_),
                bitmap_.height);
      return;
    }
    // One zero byte is passed over and the next byte is the opcode.
    if (op == 0 && !readInput(op)) return;
    uint32_t opStart = inPos_ - 1;
    bool byteOpcode = false;
    bool complete = true;
    if (op < 0x80) {
      // The low four bits count zero bytes and the high bits count the literal bytes after them:
      // 0x23 writes three zeros, then copies two bytes.
      for (int i = 0; i < (op & 0x0F); ++i) put(0);
      complete = copyInput(op >> 4);
      byteOpcode = true;
    } else if (op >= 0xC0 && op <= 0xDF) {
      complete = copyInput((op & 0x1Fu) * 8);
      byteOpcode = true;
    } else if (op >= 0xE0) {
      for (uint32_t i = 0; i < (op & 0x1Fu) * 16; ++i) put(0);
      byteOpcode = true;
    } else if (op >= 0xA0 && op <= 0xBF) {
      // The count waits for the next opcode from 0x81 to 0x86; byte opcodes in between leave it
      // alone, while a mode change or a raw row sets it back to 1.
      repeat_ = op & 0x1F;
    } else if (op >= 0x88 && op <= 0x8F) {
      mode_ = op;
      repeat_ = 1;
    } else if (op == 0x80) {
      complete = copyInput(rowBytes_);
      repeat_ = 1;
    } else if (op >= 0x81 && op <= 0x86) {
      // 0x83 first loads the current pattern slot from the input, while 0x84 draws with what the
      // slots already hold. The index moves on after each row written and wraps after eight.
      if (op == 0x83) {
        uint8_t pattern;
        if (!readInput(pattern)) complete = false;
        else patterns_[patternIndex_] = pattern;
      }
      for (uint32_t r = 0; complete && r < repeat_; ++r) {
        for (uint32_t i = 0; i < rowBytes_; ++i) {
          // Taken before the byte is written, so subtracting rowBytes_ gives the byte directly
          // above. When 0x85 repeats, its second row copies the one just written.
          int64_t here = static_cast<int64_t>(out_);
          switch (op) {
            case 0x81: put(0); break;
            case 0x82: put(0xFF); break;
            case 0x83:
            case 0x84: put(patterns_[patternIndex_]); break;
            case 0x85: put(outputAt(here - rowBytes_)); break;
            default: put(outputAt(here - 2 * static_cast<int64_t>(rowBytes_))); break;
          }
        }
        if (op == 0x83 || op == 0x84) patternIndex_ = (patternIndex_ + 1) % 8;
      }
      repeat_ = 1;
    } else {
      logImport("picture: bad opcode 0x%02X at offset %u, row %u", op, opStart,
                static_cast<unsigned>(out_ / rowBytes_));
      return;
    }
    // Row opcodes leave their bytes as written; the transform follows byte opcodes that end
    // exactly on a row boundary. The output position is then at the start of the next row, hence
    // the minus 1.
    if (byteOpcode && out_ % rowBytes_ == 0 && out_ > 0) transformRow(out_ / rowBytes_ - 1);
    if (out_ > total_ && !overrunLogged) {
      logImport("picture: the opcode at offset %u writes past the last row %u", opStart, bitmap_.height);
      overrunLogged = true;
    }
    // Tested last, so the bytes copied before the input ran out stay in the picture.
    if (!complete) {
      logImport("picture: the packed data ends inside the opcode at offset %u", opStart);
      return;
    }
  }
}

}  // namespace

Bitmap* decodeCardBitmap(const uint8_t* data, uint32_t size, uint16_t width, uint16_t height) {
  Bitmap* bitmap = newBitmap(1, width, height);
  if (!bitmap) return nullptr;
  Decoder(data, size, *bitmap).run();
  return bitmap;
}
