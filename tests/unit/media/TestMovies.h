// The folder of the test movies that ffmpeg makes (tests/support/make-test-movies.sh), made once
// for the test process and removed when it ends.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

// The folder, or empty when ffmpeg is missing or the movies cannot be made.
inline const std::string& testMovieFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/xk-movies-XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    static std::string made;
    made = pattern;
    std::atexit([] { (void)std::system(("rm -rf " + made).c_str()); });
    const std::string command = std::string(XK_SOURCE_DIR) + "/tests/support/make-test-movies.sh " + made;
    return std::system(command.c_str()) == 0 ? made : std::string();
  }();
  return folder;
}
