// What the printing tests share: shell commands' output, files' bytes, rendered pages read back
// as pixels and a colour comparison within the renderers' rounding.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace printtest {

// The standard output of a shell command line (the tests' own tools only).
inline std::string capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A page rendered to pixels (P6 read back).
struct Page {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2];
  }
};

inline Page readPpm(const std::filesystem::path& path) {
  Page page;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int fields[3] = {0, 0, 0};
  in >> magic;
  for (int& field : fields) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');  // comments
    in >> field;
  }
  page.width = fields[0];
  page.height = fields[1];
  in.get();
  page.rgb.resize(static_cast<size_t>(page.width) * page.height * 3);
  in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
  return page;
}

// Whether two 0xRRGGBB colours lie within two levels of each other in every channel (the
// renderers round colours and edges slightly).
inline ::testing::AssertionResult near(uint32_t actual, uint32_t wanted) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(actual >> shift & 255) - static_cast<int>(wanted >> shift & 255)) > 2)
      return ::testing::AssertionFailure() << std::hex << actual << " is not " << wanted;
  return ::testing::AssertionSuccess();
}

// Page `number` (from 1) of a PDF at the resolution, read back through `stem`.ppm: by pdftoppm,
// or at 288 dpi, where pixels are compared one for one, by pdftocairo, which draws the page
// rasters without resampling them.
inline Page renderPdf(const std::string& pdf, const std::string& stem, int number, int dpi) {
  const std::string pages = " -f " + std::to_string(number) + " -l " + std::to_string(number);
  if (dpi == 288) {
    capture("pdftocairo -png -r 288" + pages + " -singlefile '" + pdf + "' '" + stem + "' && pngtopnm '" +
            stem + ".png' > '" + stem + ".ppm'");
  } else {
    capture("pdftoppm -r " + std::to_string(dpi) + pages + " -singlefile '" + pdf + "' '" + stem + "'");
  }
  return readPpm(stem + ".ppm");
}

}  // namespace printtest
