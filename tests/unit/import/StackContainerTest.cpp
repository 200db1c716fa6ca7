// The containers of HyperCard stacks: plain data forks, MacBinary and BinHex 4.0, including the
// forms Debian's macutils and hfsutils write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/BinHexDecoder.h"
#include "import/StackContainer.h"

using namespace import_test;

namespace {

// Overwrites four bytes that must already be there; the vector does not grow.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void append16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value >> 8));
  bytes.push_back(static_cast<uint8_t>(value));
}

// The size written counts the 8 bytes of size and type too, so it must be at least 8. The rest of
// the block is zero.
void appendBlock(std::vector<uint8_t>& fork, const char* type, uint32_t size) {
  size_t at = fork.size();
  fork.resize(at + size, 0);
  put32(fork, at, size);
  std::memcpy(fork.data() + at + 4, type, 4);
}

// A data fork of three blocks: the stack block, one of an unknown type and the end block.
std::vector<uint8_t> forkWithUnknownBlock() {
  std::vector<uint8_t> fork;
  appendBlock(fork, "STAK", 0x800);
  appendBlock(fork, "ZZZZ", 16);
  appendBlock(fork, "TAIL", 16);
  return fork;
}

// A BinHex text without runs: the header and forks with their check values (flip one with
// `flipCheck` 1 header, 2 data, 3 resource), lines of 64 characters ending alternately in
// CR LF and LF, then `after` past the closing ':'.
std::string encodeBinHex(const std::vector<uint8_t>& data, const std::vector<uint8_t>& resource,
                         int flipCheck = 0, const std::string& after = "") {
  // Name length, name, a zero byte, type, creator and flags take 16 bytes. The two fork lengths
  // follow at 16 and 20, so the header is 24 bytes long.
  std::vector<uint8_t> bytes = {4, 'T', 'e', 's', 't', 0, 'S', 'T', 'A', 'K', 'W', 'I', 'L', 'D', 0, 0};
  bytes.resize(bytes.size() + 8);
  put32(bytes, 16, static_cast<uint32_t>(data.size()));
  put32(bytes, 20, static_cast<uint32_t>(resource.size()));
  // The range must be the tail of `bytes`. It is copied before the vector changes, as `start`
  // points into that vector, then cut off and put back. The net effect is that two check bytes are
  // added, with their lowest bit turned when `flip` is set.
  auto appendChecked = [&](const uint8_t* start, size_t count, bool flip) {
    uint16_t crc = binHexCrc(start, static_cast<uint32_t>(count));
    std::vector<uint8_t> copy(start, start + count);
    bytes.resize(bytes.size() - count);
    bytes.insert(bytes.end(), copy.begin(), copy.end());
    append16(bytes, static_cast<uint16_t>(flip ? crc ^ 1 : crc));
  };
  appendChecked(bytes.data(), bytes.size(), flipCheck == 1);
  bytes.insert(bytes.end(), data.begin(), data.end());
  // The start is worked out from the end because the header's check bytes now lie in front of the
  // fork.
  appendChecked(bytes.data() + bytes.size() - data.size(), data.size(), flipCheck == 2);
  bytes.insert(bytes.end(), resource.begin(), resource.end());
  appendChecked(bytes.data() + bytes.size() - resource.size(), resource.size(), flipCheck == 3);
  std::vector<uint8_t> escaped;
  for (uint8_t b : bytes) {
    escaped.push_back(b);
    // 0x90 marks a run in BinHex, so a literal one is followed by 0. This comes after the check
    // values, which therefore cover the bytes as they were before.
    if (b == 0x90) escaped.push_back(0);
  }
  static const char table[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
  std::string characters;
  for (size_t i = 0; i < escaped.size(); i += 3) {
    uint32_t group = escaped[i] << 16;
    if (i + 1 < escaped.size()) group |= escaped[i + 1] << 8;
    if (i + 2 < escaped.size()) group |= escaped[i + 2];
    // Three bytes give four characters. One byte left over gives two and two give three, so no
    // padding is written.
    size_t count = escaped.size() - i >= 3 ? 4 : escaped.size() - i + 1;
    for (size_t k = 0; k < count; ++k) characters += table[group >> (18 - 6 * k) & 0x3F];
  }
  std::string text = "(This file must be converted with BinHex 4.0)\r\n:";
  for (size_t i = 0; i < characters.size(); i += 64) {
    text += characters.substr(i, 64);
    text += (i / 64) % 2 ? "\n" : "\r\n";
  }
  return text + ":" + after;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Clears the log first, so what it holds afterwards comes from this one attempt.
bool recognise(const std::vector<uint8_t>& bytes, StackContainer& container) {
  resetImportState();
  return recogniseStackContainer(bytes.data(), static_cast<uint32_t>(bytes.size()), container);
}

// What the records of an import hold, as a text to compare.
std::string describe(const ImportedStack& stack) {
  std::string text = "script " + stack.script + "\n";
  // Records are written in the order they were read, so two imports compare equal only if their
  // order agrees as well.
  for (const auto& card : stack.cards) {
    text += "card " + std::to_string(card->id) + " " + card->name + " bg " +
            std::to_string(card->backgroundId) + " parts " + std::to_string(card->partKinds.size()) + "\n";
    for (const auto& content : card->contents) text += "  text " + content->text + "\n";
  }
  for (const auto& background : stack.backgrounds) {
    text += "bg " + std::to_string(background->id) + " " + background->name + "\n";
  }
  for (const auto& picture : stack.cardBitmaps) {
    text += "picture " + std::to_string(picture->id) + " " + std::to_string(picture->rect.width) + "\n";
  }
  for (const auto& icon : stack.icons) {
    text += "icon " + std::to_string(icon->id) + " " + icon->name + " at " + std::to_string(icon->rect.x) +
            "," + std::to_string(icon->rect.y) + "\n";
  }
  text +=
      "cursors " + std::to_string(stack.cursors.size()) + " sounds " + std::to_string(stack.sounds.size());
  return text;
}

}  // namespace

TEST(StackContainerTest, MacBinaryForkPlacesAndType) {
  struct Case {
    uint32_t dataLength;
    uint32_t resourceOffset;
  };
  // The resource fork begins at the next multiple of 128 behind the data: one byte of data pushes
  // it from 128 to 256, 128 bytes fit the same block, and 129 move it to 384.
  for (Case c : {Case{0, 128}, Case{1, 256}, Case{128, 256}, Case{129, 384}}) {
    std::vector<uint8_t> file(c.resourceOffset + 3, 0);
    // The header fields used are the name length at 1, the name at 2, type and creator at 65, the
    // data length at 83 and the resource length at 87.
    file[1] = 4;
    std::memcpy(file.data() + 2, "Name", 4);
    std::memcpy(file.data() + 65, "STAKWILD", 8);
    put32(file, 83, c.dataLength);
    put32(file, 87, 3);
    StackContainer container;
    ASSERT_TRUE(recognise(file, container)) << c.dataLength << gImportLog;
    EXPECT_EQ(container.kind, ContainerKind::kMacBinary);
    EXPECT_EQ(container.name, "Name");
    EXPECT_EQ(container.dataOffset, 128u);
    EXPECT_EQ(container.dataLength, c.dataLength);
    EXPECT_EQ(container.resourceOffset, c.resourceOffset) << c.dataLength;
    EXPECT_EQ(container.resourceLength, 3u);
    // A resource fork that would end past the file fails.
    file.pop_back();
    EXPECT_FALSE(recognise(file, container));
  }
  std::vector<uint8_t> text(256, 0);
  std::memcpy(text.data() + 65, "TEXTttxt", 8);
  StackContainer container;
  EXPECT_FALSE(recognise(text, container));
  EXPECT_TRUE(logHas("type is TEXT, not STAK")) << gImportLog;
}

TEST(StackContainerTest, BinHexAcrossLineBreaksAndChecks) {
  std::vector<uint8_t> data = forkWithUnknownBlock();
  data.push_back(0x90);  // a literal marker byte
  // Two marker bytes in a row must come out as two literal bytes and not as a run.
  std::vector<uint8_t> resource = {1, 2, 3, 0x90, 0x90, 5};
  StackContainer container;
  // The text behind the closing colon has a colon of its own, so the decoder must stop at the
  // first one.
  ASSERT_TRUE(recognise(bytesOf(encodeBinHex(data, resource, 0, "\r\n:junk that follows")), container))
      << gImportLog;
  EXPECT_EQ(container.kind, ContainerKind::kBinHex);
  EXPECT_EQ(container.name, "Test");
  EXPECT_EQ(container.dataFork, data);
  EXPECT_EQ(container.resourceFork, resource);
  // An empty log also shows that all three check values matched.
  EXPECT_EQ(gImportLog, "");

  for (int flip = 1; flip <= 3; ++flip) {
    // A wrong check value is logged but does not refuse the file: the stack is still recognised
    // and its data fork is complete.
    ASSERT_TRUE(recognise(bytesOf(encodeBinHex(data, resource, flip)), container)) << flip;
    // Indexed by `flip`, which starts at 1, so the first place is left blank.
    const char* what[] = {"", "header", "data fork", "resource fork"};
    EXPECT_TRUE(logHas(std::string("check value of the ") + what[flip] + " does not match")) << gImportLog;
    EXPECT_EQ(container.dataFork, data);
  }

  struct Failing {
    const char* what;
    std::string text;
    const char* logged;
  };
  // Cut versions of this text are used below. Half of it ends in the data fork, which is far
  // longer than the rest. The first 60 characters hold the 48 of the opening and 12 of code, which
  // is 9 bytes and thus less than the header.
  std::string good = encodeBinHex(data, resource);
  const Failing failing[] = {
      {"no marker", "plain text\n:abc:", "no BinHex marker"},
      // Zero at 0 and 82 but not at 74 is not MacBinary: it is tried as BinHex.
      {"not MacBinary", std::string(74, '\0') + "x" + std::string(60, '\0'), "no BinHex marker"},
      {"no opening colon", "(This file must be converted with BinHex 4.0)\n", "does not begin"},
      {"bad character", "(This file must be converted with BinHex 4.0)\n:!!~!!:", "not in the code table"},
      {"cut in the data fork", good.substr(0, good.size() / 2), "ends inside a fork"},
      {"cut in the header", good.substr(0, 60), "ends inside the header"},
  };
  for (const Failing& f : failing) {
    EXPECT_FALSE(recognise(bytesOf(f.text), container)) << f.what;
    EXPECT_TRUE(logHas(f.logged)) << f.what << ": " << gImportLog;
  }
}

TEST(StackContainerTest, UnknownBlockFailsOnlyInBinHex) {
  std::vector<uint8_t> fork = forkWithUnknownBlock();
  ImportedStack plain("plain");
  // In a plain fork an unknown block is logged and stepped over, so the end block is still
  // reached.
  EXPECT_EQ(parse(plain, fork), 0);
  EXPECT_TRUE(plain.reachedEnd);
  EXPECT_TRUE(logHas("unknown type ZZZZ")) << gImportLog;
  ImportedStack wrapped("wrapped");
  // The same fork inside BinHex gives 2, although its check values are right, so the wrapping
  // alone decides whether an unknown block is fatal.
  EXPECT_EQ(parse(wrapped, bytesOf(encodeBinHex(fork, {}))), 2);
  EXPECT_TRUE(logHas("unknown type ZZZZ")) << gImportLog;
}

TEST(StackContainerTest, BlockSizesThatDoNotFit) {
  struct Case {
    const char* what;
    uint32_t size;
    bool reachesEnd;
    const char* logged;
  };
  // A block after the stack block, then the end block; the stack block is 0x800 bytes.
  const Case cases[] = {
      {"zero", 0, false, "size 0 does not fit"},
      {"under the header", 8, false, "size 8 does not fit"},
      {"past the end", 0x10000, false, "does not fit"},
      {"flags in the high byte", 0x40000010, true, "size 0x40000010 read as 16"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fork;
    appendBlock(fork, "STAK", 0x800);
    appendBlock(fork, "FREE", 16);
    // Changes the stated size and not the 16 bytes themselves, so the end block stays at 0x810.
    // The reader gets there only if it takes the size as 16.
    put32(fork, 0x800, c.size);
    appendBlock(fork, "TAIL", 16);
    ImportedStack stack("sizes");
    // A size that does not fit ends the walk without failing the import; reachedEnd is what tells
    // the two outcomes apart.
    EXPECT_EQ(parse(stack, fork), 0) << c.what;
    EXPECT_EQ(stack.reachedEnd, c.reachesEnd) << c.what;
    EXPECT_TRUE(logHas(c.logged)) << c.what << ": " << gImportLog;
  }
  // A format the reader does not know fails.
  std::vector<uint8_t> fork;
  appendBlock(fork, "STAK", 0x800);
  // This byte is 0 in the forks above, which are accepted; a 3 makes the parse answer 2.
  fork[0x6C] = 3;
  ImportedStack future("future");
  EXPECT_EQ(parse(future, fork), 2);
}

TEST(StackContainerTest, RunsThroughTheBinHexToolDecodeToThemselves) {
  if (!haveTool("binhex")) GTEST_SKIP() << "macutils is not installed";
  std::vector<uint8_t> data;
  // A run's count is one byte, so 300 equal bytes cannot be written as a single run.
  data.insert(data.end(), 300, 'A');  // a run at the start, over 255
  data.insert(data.end(), 5, 'B');    // a run right after a run
  data.insert(data.end(), 4, 0x90);   // runs of the marker byte itself
  data.push_back(0);
  data.insert(data.end(), 3, 0x90);
  data.push_back('C');
  data.insert(data.end(), 520, 0);
  // Values without two equal neighbours, so plain bytes follow the long runs.
  for (int i = 0; i < 700; ++i) data.push_back(static_cast<uint8_t>(i * 7 % 251));
  TempFolder folder;
  writeBytes(folder / "runs", data);
  ASSERT_TRUE(run("cd " + folder.path + " && binhex -d -t STAK -c WILD runs > runs.hqx"));
  std::vector<uint8_t> text = readBytes(folder / "runs.hqx");
  BinHexFile file;
  // The decoder is called directly here, without the helper that clears the log, and the last
  // check needs an empty one.
  resetImportState();
  ASSERT_TRUE(decodeBinHex(text.data(), static_cast<uint32_t>(text.size()), file)) << gImportLog;
  EXPECT_EQ(file.dataFork, data);
  EXPECT_EQ(gImportLog, "");
}

TEST(StackContainerTest, EveryWrappedFormOfAStackReadsTheSameRecords) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  // All four tools are needed, as the forms are made from one another; one missing tool skips the
  // whole test.
  for (const char* tool : {"binhex", "macstream", "hformat", "hcopy"}) {
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (macutils, hfsutils)";
  }
  // The records of the two forks, read on their own.
  ImportedStack reference("reference");
  ASSERT_EQ(parse(reference, readBytes(preview("Home.stack"))), 0);
  // The data fork alone brings no icons, so those in the expected text come from the resource fork
  // read next.
  EXPECT_TRUE(reference.icons.empty());
  std::vector<uint8_t> resources = readBytes(preview("Home.rsrc"));
  // Called without a reset, so the log goes on after the messages of the data fork.
  reference.parseResources(ByteView(resources.data(), static_cast<uint32_t>(resources.size())));
  std::string expected = describe(reference);
  // Keeps the log from the first "resource" on. It is searched for later inside the log of each
  // wrapped form, which may have other messages in front.
  std::string expectedResourceLog = gImportLog.substr(gImportLog.find("resource"));

  // Home.info beside links to both forks; the tools make MacBinary and BinHex of it, and
  // hfsutils a second BinHex and MacBinary II through an HFS image.
  TempFolder folder;
  // A MacBinary header on its own, with the same fields as in the test of the fork places but the
  // real lengths of the two forks.
  std::vector<uint8_t> info(128, 0);
  info[1] = 4;
  std::memcpy(info.data() + 2, "Home", 4);
  std::memcpy(info.data() + 65, "STAKWILD", 8);
  put32(info, 83, static_cast<uint32_t>(readBytes(preview("Home.stack")).size()));
  put32(info, 87, static_cast<uint32_t>(resources.size()));
  writeBytes(folder / "Home.info", info);
  ASSERT_TRUE(run("ln -s '" + preview("Home.stack") + "' " + (folder / "Home.data")));
  ASSERT_TRUE(run("ln -s '" + preview("Home.rsrc") + "' " + (folder / "Home.rsrc")));
  // The hfsutils programs remember the current volume in a file under HOME. Pointing it at the
  // temporary folder lets the separate commands share that volume and leaves the user's own file
  // alone.
  std::string in = "cd " + folder.path + " && HOME=" + folder.path + " ";
  ASSERT_TRUE(run(in + "macstream Home.info > home.bin"));
  ASSERT_TRUE(run(in + "binhex Home.info > home.hqx"));
  // Puts the BinHex marker line in place of the first line for hcopy. The file as binhex wrote it
  // stays as it is and is read below too.
  ASSERT_TRUE(run(in + "sed '1s/.*/(This file must be converted with BinHex 4.0)/' home.hqx > home4.hqx"));
  ASSERT_TRUE(run(in + "dd if=/dev/zero of=disk.img bs=1k count=800"));
  // Must come before the hcopy calls, which name no image and work on the volume made here.
  ASSERT_TRUE(run(in + "hformat -l Test disk.img"));
  ASSERT_TRUE(run(in + "hcopy -b home4.hqx :"));
  ASSERT_TRUE(run(in + "hcopy -m :Home home2.bin"));
  ASSERT_TRUE(run(in + "hcopy -b :Home home2.hqx"));
  run(in + "humount");

  struct Form {
    const char* file;
    ContainerKind kind;
  };
  for (Form form :
       {Form{"home.bin", ContainerKind::kMacBinary}, Form{"home.hqx", ContainerKind::kBinHex},
        Form{"home2.bin", ContainerKind::kMacBinary}, Form{"home2.hqx", ContainerKind::kBinHex}}) {
    ImportedStack stack(form.file);
    // The wrapped bytes go straight into the parse, which finds the container, unpacks it and
    // reads both forks.
    ASSERT_EQ(parse(stack, readBytes(folder / form.file)), 0) << form.file << gImportLog;
    EXPECT_EQ(stack.container, form.kind) << form.file;
    // The name inside the container replaces the file name given to the constructor.
    EXPECT_EQ(stack.name, "Home") << form.file;
    // The text holds the records of both forks, so a resource fork that was lost or cut would show
    // up here as missing icons.
    EXPECT_EQ(describe(stack), expected) << form.file;
    EXPECT_FALSE(logHas("check value")) << form.file << gImportLog;
    EXPECT_NE(gImportLog.find(expectedResourceLog), std::string::npos) << form.file << gImportLog;
  }
}
