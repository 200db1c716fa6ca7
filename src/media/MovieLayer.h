// The movie layer: GStreamer started once for the whole program, its state and its version.
#pragma once
#include <string>

namespace movie_layer {

// 0 not tried, 1 in use (GStreamer started), 2 unavailable (every open fails).
extern int gMovieLibraryState;

// Starts GStreamer once: the state becomes 1 when gst_init_check succeeds, else 2 (tried again at
// the next call). Answers whether the layer is in use.
bool start();

// The library's version as "major.minor.micro", or "0.0" when it cannot be started.
std::string versionText();

}  // namespace movie_layer
