// Test sink that records the coverage the rasterizer reports into a grid of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Rasterizer.h"

// Records span or row coverage for the pixels (0..width-1, 0..height-1); the clip it hands out
// is the whole grid. Each call is also logged so tests can check the calling order.
struct CoverageCanvas : SpanSink {
  CoverageCanvas(int w, int h, bool rowForm = false) : width(w), height(h), alpha(w * h, 0) {
    begin = [](SpanSink* s, int32_t top) {
      auto* c = static_cast<CoverageCanvas*>(s);
      c->log.push_back("begin " + std::to_string(top));
      c->y = top;
    };
    advance = [](SpanSink* s, int32_t rows) { static_cast<CoverageCanvas*>(s)->y += rows; };
    span = [](SpanSink* s, int32_t x0, int32_t x1, uint8_t a) {
      auto* c = static_cast<CoverageCanvas*>(s);
      c->spans.push_back({c->y, x0, x1, a});
      for (int32_t x = x0; x < x1; ++x) c->set(x, a);
    };
    row = nullptr;
    if (rowForm) {
      row = [](SpanSink* s, int32_t x0, int32_t x1, const uint8_t* coverage) {
        auto* c = static_cast<CoverageCanvas*>(s);
        c->spans.push_back({c->y, x0, x1, -1});
        for (int32_t x = x0; x < x1; ++x) c->set(x, coverage[x - x0]);
      };
    }
    end = [](SpanSink* s) { static_cast<CoverageCanvas*>(s)->log.push_back("end"); };
  }

  void set(int32_t x, uint8_t a) {
    if (x < 0 || x >= width || y < 0 || y >= height) {
      ++outside;
      return;
    }
    alpha[y * width + x] = a;
  }
  int at(int x, int yy) const { return alpha[yy * width + x]; }
  PathRect clip() const {
    return PathRect{0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
  }

  struct Call {
    int32_t y, x0, x1, alpha;  // alpha -1 for a row call
  };

  int width, height;
  std::vector<uint8_t> alpha;
  std::vector<Call> spans;
  std::vector<std::string> log;
  int32_t y = 0;
  int outside = 0;
};
