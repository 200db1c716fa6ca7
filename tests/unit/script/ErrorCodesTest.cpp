// The named error codes against docs/errors.md: the doc's list of every code and the header's
// lists hold the same codes, constants and meanings in the same order, each list in code order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "script/ErrorCodes.h"

namespace {

struct CodeRow {
  uint32_t code;
  std::string name;
  std::string meaning;
  bool operator==(const CodeRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CodeRow& row) {
  return out << row.code << " " << row.name << " \"" << row.meaning << "\"";
}

#define XK_TEST_ROW(name, code, meaning) CodeRow{code, #name, meaning},
const std::vector<CodeRow> kCompileRows = {XK_COMPILE_ERROR_CODES(XK_TEST_ROW)};
const std::vector<CodeRow> kRuntimeRows = {XK_RUNTIME_ERROR_CODES(XK_TEST_ROW)};
const std::vector<CodeRow> kEngineRows = {XK_ENGINE_ERROR_CODES(XK_TEST_ROW)};
#undef XK_TEST_ROW

// Splits "| 109 | `kCompileReferenceFailed` | an object or chunk reference |" into its cells;
// false for a line that is no table row with a number first.
bool parseRow(const std::string& line, CodeRow& row) {
  if (line.size() < 2 || line[0] != '|') return false;
  std::vector<std::string> cells;
  size_t start = 1;
  for (size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start)) {
    std::string cell = line.substr(start, bar - start);
    const size_t first = cell.find_first_not_of(' ');
    const size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    start = bar + 1;
  }
  if (cells.size() != 3 || cells[0].empty() || cells[0].find_first_not_of("0123456789") != std::string::npos)
    return false;
  const std::string& name = cells[1];
  if (name.size() < 3 || name.front() != '`' || name.back() != '`') return false;
  row = CodeRow{static_cast<uint32_t>(std::stoul(cells[0])), name.substr(1, name.size() - 2), cells[2]};
  return true;
}

// The rows of the doc's "Every code" section, by the heading of their table.
std::map<std::string, std::vector<CodeRow>> readDocumentedCodes() {
  std::ifstream in(XK_SOURCE_DIR "/docs/errors.md");
  std::map<std::string, std::vector<CodeRow>> tables;
  bool inSection = false;
  std::string heading;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Every code";
    else if (inSection && line.rfind("### ", 0) == 0) heading = line.substr(4);
    CodeRow row;
    if (inSection && !heading.empty() && parseRow(line, row)) tables[heading].push_back(row);
  }
  return tables;
}

TEST(ErrorCodesTest, DocListsEveryCodeAsTheHeaderDoes) {
  const auto tables = readDocumentedCodes();
  ASSERT_EQ(tables.size(), 3u) << "docs/errors.md: the Every code section has three tables";
  const std::pair<const char*, const std::vector<CodeRow>*> lists[] = {
      {"Compile errors", &kCompileRows},
      {"Run-time errors", &kRuntimeRows},
      {"Codes of this system's own", &kEngineRows}};
  for (const auto& [heading, rows] : lists) {
    ASSERT_TRUE(tables.count(heading)) << "docs/errors.md has no table \"" << heading << "\"";
    const std::vector<CodeRow>& documented = tables.at(heading);
    for (size_t i = 0; i < std::max(documented.size(), rows->size()); ++i) {
      ASSERT_LT(i, documented.size()) << heading << ": the doc lacks " << (*rows)[i];
      ASSERT_LT(i, rows->size()) << heading << ": the header lacks " << documented[i];
      EXPECT_EQ(documented[i], (*rows)[i]) << heading << ", row " << i + 1;
    }
  }
}

TEST(ErrorCodesTest, ListsAreInCodeOrderWithOneNamePerCode) {
  std::map<std::string, uint32_t> names;
  const std::pair<const char*, const std::vector<CodeRow>*> lists[] = {
      {"kCompile", &kCompileRows}, {"kRuntime", &kRuntimeRows}, {"k", &kEngineRows}};
  for (const auto& [prefix, rows] : lists) {
    for (size_t i = 0; i < rows->size(); ++i) {
      const CodeRow& row = (*rows)[i];
      if (i > 0) {
        EXPECT_LT((*rows)[i - 1].code, row.code) << row;
      }
      EXPECT_EQ(row.name.rfind(prefix, 0), 0u) << "a name that does not say its list: " << row;
      EXPECT_TRUE(names.emplace(row.name, row.code).second) << "named twice: " << row;
      EXPECT_FALSE(row.meaning.empty()) << row;
    }
  }
  // The codes of this system's own lie above the fixed lists.
  EXPECT_LT(kCompileRows.back().code, kEngineRows.front().code);
  EXPECT_LT(kRuntimeRows.back().code, kEngineRows.front().code);
}

}  // namespace
