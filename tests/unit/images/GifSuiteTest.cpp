// The GIF decoder against the GIF test suite of gdk-pixbuf (tests/fixtures/images/gif/suite):
// screen size, frames, delays and pixels as each case's .conf and .rgba give them, except where
// the README lists a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GifTestBytes.h"
#include "images/codecs/GifDecoder.h"

namespace {

using namespace gif_test;

const std::string kSuite = XK_SOURCE_DIR "/tests/fixtures/images/gif/suite/";

// A case's .conf: "key = value" lines under [section] headers.
using Conf = std::map<std::string, std::map<std::string, std::string>>;

Conf readConf(const std::string& path) {
  Conf conf;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t equals = line.find(" = ");
    if (equals != std::string::npos) conf[section][line.substr(0, equals)] = line.substr(equals + 3);
    else if (line.back() == '=') conf[section][line.substr(0, line.find(' '))] = "";
  }
  return conf;
}

std::vector<std::string> splitFrames(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ','))
    if (!name.empty()) names.push_back(name);
  return names;
}

// How a case differs from the suite's expectation (see the README).
enum class Differs {
  No,
  OpaqueOutside,  // pixels no image covered are opaque black, not transparent
  BlackPixel,     // an index past the colour table is black, not a failed file
  Refused,        // an image reaching past the screen ends decoding, here before any frame
  LeadingFrame,   // the first image, without a control extension, is a frame too
  FirstKept,      // as OpaqueOutside, and the first image is not disposed of: later frames keep it
};

struct SuiteCase {
  const char* name;
  Differs differs;
};

const SuiteCase kCases[] = {
    {"depth1", Differs::No},
    {"depth8", Differs::No},
    {"four-colors", Differs::No},
    {"local-color-table", Differs::No},
    {"no-global-color-table", Differs::No},
    {"zero-width", Differs::No},
    {"invalid-colors", Differs::BlackPixel},
    {"interlace", Differs::No},
    {"image-inside-bg", Differs::OpaqueOutside},
    {"image-outside-bg", Differs::Refused},
    {"missing-pixels", Differs::OpaqueOutside},
    {"extra-pixels", Differs::No},
    {"no-eoi", Differs::No},
    {"many-clears", Differs::No},
    {"4095-codes", Differs::No},
    {"large-codes", Differs::No},
    {"transparent", Differs::No},
    {"invalid-transparent", Differs::No},
    {"disabled-transparent", Differs::No},
    {"animation", Differs::No},
    {"animation-zero-delays", Differs::No},
    {"dispose-keep", Differs::No},
    {"dispose-restore-background", Differs::FirstKept},
    {"dispose-restore-previous", Differs::LeadingFrame},
    {"gif87a", Differs::No},
};

TEST(GifSuiteTest, CasesMatchTheSuite) {
  for (const SuiteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Conf conf = readConf(kSuite + c.name + ".conf");
    const Bytes bytes = readFile(kSuite + c.name + ".gif");
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::string> frames = splitFrames(conf.at("config").at("frames"));
    GifPicture p;
    const bool decoded = decodeGif(bytes.data(), bytes.size(), p);
    if (c.differs == Differs::BlackPixel) {
      ASSERT_TRUE(decoded);
      ASSERT_EQ(p.frames.size(), 1u);
      EXPECT_EQ(readBitmapPixel(p.frames[0].pixels->bits, 0, 0), 0xFF000000u);
      continue;
    }
    // The suite's cases without frames are files that give no picture.
    EXPECT_EQ(decoded, !frames.empty() && c.differs != Differs::Refused);
    if (!decoded || frames.empty()) continue;
    const int w = std::stoi(conf.at("config").at("width")), h = std::stoi(conf.at("config").at("height"));
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
    const size_t first = c.differs == Differs::LeadingFrame ? 1 : 0;
    EXPECT_EQ(p.frames.size(), frames.size() + first);
    if (p.width != w || p.height != h || p.frames.size() != frames.size() + first) continue;
    Bytes firstFrame;
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(frames[i]);
      const auto& section = conf.at(frames[i]);
      // Delays in hundredths of a second; none (0) is our least delay, 1.
      const auto delay = section.find("delay");
      const int hundredths = delay == section.end() ? 0 : std::stoi(delay->second);
      const GifFrame& f = p.frames[first + i];
      EXPECT_EQ(f.delay, hundredths ? hundredths : 1);
      Bytes rgba = readFile(kSuite + section.at("pixels"));
      ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
      if (i == 0) firstFrame = rgba;
      if (c.differs == Differs::FirstKept)
        for (size_t at = 0; at < rgba.size(); at += 4)
          if (rgba[at + 3] == 0 && firstFrame[at + 3] != 0) std::copy_n(&firstFrame[at], 4, &rgba[at]);
      int wrongColour = 0, wrongMask = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* e = &rgba[(size_t(y) * w + x) * 4];
          const bool opaque = !f.mask || readBitmapPixel(*f.mask, x, y);
          const uint32_t pixel = readBitmapPixel(f.pixels->bits, x, y);
          if (e[3] == 0 && (c.differs == Differs::OpaqueOutside || c.differs == Differs::FirstKept)) {
            wrongMask += !opaque;
            wrongColour += (pixel & 0xFFFFFF) != 0;
            continue;
          }
          wrongMask += opaque != (e[3] == 255);
          if (e[3]) wrongColour += (pixel & 0xFFFFFF) != (uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2]);
        }
      EXPECT_EQ(wrongColour, 0);
      EXPECT_EQ(wrongMask, 0);
    }
  }
}

}  // namespace
