// The movie layer: GStreamer started once for the whole program, its state and its version.
#include "media/MovieLayer.h"

#include <gst/gst.h>

namespace movie_layer {

int gMovieLibraryState = 0;

bool start() {
  if (gMovieLibraryState == 1) return true;
  GError* error = nullptr;
  if (gst_init_check(nullptr, nullptr, &error)) {
    gMovieLibraryState = 1;
    return true;
  }
  if (error) g_error_free(error);
  gMovieLibraryState = 2;
  return false;
}

std::string versionText() {
  if (!start()) return "0.0";
  guint major = 0, minor = 0, micro = 0, nano = 0;
  gst_version(&major, &minor, &micro, &nano);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
}

}  // namespace movie_layer

#if defined(__SANITIZE_ADDRESS__)
// GLib and GStreamer keep allocations for the life of the process (type tables, thread pools,
// plugin caches) that the leak checker of sanitizer builds would report at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\nleak:libgst\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
