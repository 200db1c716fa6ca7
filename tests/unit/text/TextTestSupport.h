// What the paragraph tests share: a windowless layer, a stack and a field in DejaVu Sans 12 px,
// paragraphs made from texts, and record bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "objects/Stack.h"
#include "platform/FontService.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace texttest {

// The bytes a paragraph writes.
inline std::string savedBytes(Paragraph& paragraph) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(paragraph.save(out.get()), 0);
  return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
}

// Bytes from a list of values, each one byte.
inline std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The runs as "start+length" items ("0+3 3+2").
inline std::string runsOf(Paragraph& paragraph) {
  std::string out;
  TextRun* first = paragraph.firstRun();
  TextRun* run = first;
  do {
    if (!out.empty()) out += ' ';
    out += std::to_string(run->start) + "+" + std::to_string(run->length);
    run = run->nextAs<TextRun>();
  } while (run != first);
  return out;
}

inline std::string textOf(Paragraph& paragraph) {
  return std::string(paragraph.getText(), paragraph.getLength());
}

// A windowless layer as gPlatform, and a field 200 pixels wide without margins on a stack,
// drawing in DejaVu Sans 12 px.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gPlatform;
    gPlatform = &platform;
    field.owner = &stack;
    field.flags |= kHasOwnFont;
    field.fontIndex = stack.findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    field.rect.width = 200;
    field.leftMargin = field.rightMargin = 0;
    font = field.getEffectiveFont();
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override {
    paragraphs_.clear();
    gPlatform = saved_;
  }

  // A paragraph of the field holding the text, one plain run, opened.
  Paragraph* make(const std::string& text) {
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->setField(&field);
    char* buffer = static_cast<char*>(allocateMemory(static_cast<uint32_t>(text.size() + 1)));
    std::memcpy(buffer, text.data(), text.size());
    paragraph->setText(buffer, static_cast<uint16_t>(text.size()));
    paragraph->open();
    paragraphs_.push_back(std::move(paragraph));
    return paragraphs_.back().get();
  }
  // A paragraph read from record bytes (after the tag), not opened.
  Paragraph* read(const std::string& bytes, const char* version = "2.7", int* status = nullptr) {
    auto paragraph = std::make_unique<Paragraph>();
    paragraph->setField(&field);
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.size())));
    int r = paragraph->load(in.get(), version);
    if (status) *status = r;
    else EXPECT_EQ(r, 0);
    lastRemaining = in->remaining();
    paragraphs_.push_back(std::move(paragraph));
    return paragraphs_.back().get();
  }
  int32_t width(const std::string& text) {
    return platform.measureText(font, reinterpret_cast<const uint8_t*>(text.data()),
                                static_cast<uint32_t>(text.size()), false);
  }
  // The lines as "start+length" items after wrapping.
  std::string linesOf(Paragraph& paragraph) {
    std::string out;
    TextLine* line = paragraph.lines;
    if (!line) return out;
    do {
      if (!out.empty()) out += ' ';
      uint16_t s = 0, n = 0;
      line->getRange(s, n);
      out += std::to_string(s) + "+" + std::to_string(n);
      line = line->nextAs<TextLine>();
    } while (line != paragraph.lines);
    return out;
  }

  HeadlessPlatform platform;
  Stack stack;
  Field field;
  PlatformFont* font = nullptr;
  uint64_t lastRemaining = 0;

 private:
  Platform* saved_ = nullptr;
  std::vector<std::unique_ptr<Paragraph>> paragraphs_;
};

}  // namespace texttest
