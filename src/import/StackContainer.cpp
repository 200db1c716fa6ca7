// Plain, MacBinary and BinHex containers of HyperCard stacks.
#include "import/StackContainer.h"

#include "import/BinHexDecoder.h"
#include "import/ByteView.h"
#include "import/ImportLog.h"

bool recogniseStackContainer(const uint8_t* bytes, uint32_t size, StackContainer& container) {
  ByteView file(bytes, size);
  if (file.has(0, 8) && file.u32(4) == kStackFileType) {
    container.kind = ContainerKind::kPlain;
    container.dataOffset = 0;
    container.dataLength = size;
    return true;
  }
  // A file that passes this test is judged as MacBinary to the end: a wrong type or a bad fork
  // length fails without BinHex being tried.
  if (file.has(0, 128) && file.u8(0) == 0 && file.u8(74) == 0 && file.u8(82) == 0) {
    container.kind = ContainerKind::kMacBinary;
    uint32_t type = file.u32(65);
    if (type != kStackFileType) {
      logImport("MacBinary: the file's type is %s, not STAK", importTypeText(type).c_str());
      return false;
    }
    // The cap of 63 keeps the name within bytes 2 to 64, clear of the type at 65.
    uint32_t nameLength = file.u8(1) < 64 ? file.u8(1) : 63;
    container.name.assign(reinterpret_cast<const char*>(bytes + 2), nameLength);
    container.dataOffset = 128;
    container.dataLength = file.u32(83);
    container.resourceLength = file.u32(87);
    // The resource fork begins at the data fork's end rounded up to a multiple of 128.
    uint64_t resourceOffset = (container.dataLength + 255ull) / 128 * 128;
    // A data fork of 300 bytes puts the resource fork at 555 / 128 * 128 = 512, which is the
    // 128-byte header plus 384. The sum is made in 64 bits so that a huge length cannot wrap, and
    // the offset is compared with size before it is subtracted. An empty resource fork skips its
    // check, so its offset may lie past the end.
    if (!file.has(128, container.dataLength) ||
        (container.resourceLength &&
         (resourceOffset > size || container.resourceLength > size - resourceOffset))) {
      logImport("MacBinary: the forks reach past the end of the file");
      return false;
    }
    container.resourceOffset = static_cast<uint32_t>(resourceOffset);
    return true;
  }
  container.kind = ContainerKind::kBinHex;
  BinHexFile decoded;
  if (!decodeBinHex(bytes, size, decoded)) return false;
  if (decoded.type != kStackFileType) {
    logImport("BinHex: the file's type is %s, not STAK", importTypeText(decoded.type).c_str());
    return false;
  }
  container.name = std::move(decoded.name);
  container.dataFork = std::move(decoded.dataFork);
  container.resourceFork = std::move(decoded.resourceFork);
  // The lengths are measured after the moves, from the vectors the container now owns; the offsets
  // are not set for BinHex.
  container.dataLength = static_cast<uint32_t>(container.dataFork.size());
  container.resourceLength = static_cast<uint32_t>(container.resourceFork.size());
  return true;
}
