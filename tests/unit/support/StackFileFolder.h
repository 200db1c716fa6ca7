// Test fixture for stack-file tests: a fresh Application, result variable and temporary folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

// The whole contents of a file (empty when it cannot be read).
inline std::string readWholeTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return in ? bytes : std::string();
}

inline void writeWholeTestFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Each test gets its own Application, result variable and an empty folder that goes afterwards.
class StackFileFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/xk-stackfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    gResultVariable = new Variable(StringRef());
    gApplication = new Application();
  }
  void TearDown() override {
    delete gApplication;
    gApplication = nullptr;
    gHomeStack = gDefaultStack = nullptr;
    gResultVariable->destroy(1);
    gResultVariable = nullptr;
    std::string command = "rm -rf '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string result() const { return std::string(gResultVariable->value.text.view()); }
  std::string path(const char* leaf) const { return folder + "/" + leaf; }

  std::string folder;
};
