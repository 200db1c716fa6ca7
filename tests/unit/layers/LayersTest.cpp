// The layers of src/: every quoted include must be one that the layer table (docs/layers.txt)
// allows, and every exception of the table must still name something the tree uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBaseRank = -1;  // below every folder

// The table: the folders in order, the headers that sit lower than their folder (the base
// headers at kBaseRank), and the includes allowed across the order.
struct LayerTable {
  struct Allow {
    std::string from;  // a folder ("objects/") or a file
    std::string to;    // a folder or a header
    bool used = false;
  };
  std::vector<std::string> folders;
  std::map<std::string, int> rank;    // folder -> its position in `folders`
  std::map<std::string, int> placed;  // header -> the rank it counts with
  std::vector<Allow> allows;
  std::vector<std::string> problems;  // lines that do not parse
};

// Reads the table's lines: `layer FOLDER`, `base HEADER REASON`, `place HEADER FOLDER REASON`
// and `allow FROM TO REASON`; `#` starts a comment. A line that does not parse, an exception
// without its reason and a place in an unknown folder go to `problems`.
LayerTable readLayerTable(std::istream& in) {
  LayerTable table;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string keyword, first, second, reason;
    if (!(words >> keyword)) continue;
    words >> first;
    if (keyword == "place" || keyword == "allow") words >> second;
    std::getline(words >> std::ws, reason);
    const std::string where = "layers table line " + std::to_string(number) + ": ";
    if (keyword == "layer" && !first.empty() && reason.empty() && !table.rank.count(first)) {
      table.rank[first] = static_cast<int>(table.folders.size());
      table.folders.push_back(first);
    } else if (keyword == "base" && !first.empty() && !reason.empty()) {
      table.placed[first] = kBaseRank;
    } else if (keyword == "place" && !second.empty() && !reason.empty()) {
      auto folder = table.rank.find(second);
      if (folder == table.rank.end()) table.problems.push_back(where + "no layer " + second);
      else table.placed[first] = folder->second;
    } else if (keyword == "allow" && !second.empty() && !reason.empty()) {
      table.allows.push_back({first, second});
    } else {
      table.problems.push_back(where + "not a layer, or an exception without its reason");
    }
  }
  return table;
}

// What the check found: includes the table does not allow ("values/A.cpp:3 includes ..."), and
// entries of the table that name no file of the tree or that no include uses.
struct LayerReport {
  std::vector<std::string> violations;
  std::vector<std::string> stale;
};

bool matches(const std::string& pattern, const std::string& path) {
  return pattern.back() == '/' ? path.compare(0, pattern.size(), pattern) == 0 : path == pattern;
}

// The quoted include of the line, or empty.
std::string quotedInclude(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return {};
  const size_t end = line.find('"', at + 1);
  return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// Checks every .h and .cpp file under the root (the files of src/) against the table: a file
// counts with its folder (or with its place, for a placed header) and may include what counts
// with its own rank or a lower one, or what an allow entry lets it.
LayerReport checkLayers(LayerTable& table, const fs::path& root) {
  LayerReport report;
  // The rank a file or an include counts with; false when its folder is not in the table.
  auto rankOf = [&](const std::string& path, int& rank) {
    if (auto place = table.placed.find(path); place != table.placed.end()) {
      rank = place->second;
      return true;
    }
    const size_t slash = path.find('/');
    auto folder = slash == std::string::npos ? table.rank.end() : table.rank.find(path.substr(0, slash));
    if (folder == table.rank.end()) return false;
    rank = folder->second;
    return true;
  };
  auto nameOf = [&](int rank) {
    return rank == kBaseRank ? std::string("the base headers") : table.folders[rank];
  };

  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
      files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());

  for (const std::string& file : files) {
    int fileRank = 0;
    if (!rankOf(file, fileRank)) {
      report.violations.push_back(file + " is in no folder of the layer table");
      continue;
    }
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string target = quotedInclude(line);
      if (target.empty()) continue;
      const std::string where = file + ":" + std::to_string(number) + " includes \"" + target + "\"";
      int targetRank = 0;
      if (!rankOf(target, targetRank)) {
        report.violations.push_back(where + ", which is in no folder of the layer table");
        continue;
      }
      if (targetRank <= fileRank) continue;
      auto allow = std::find_if(table.allows.begin(), table.allows.end(), [&](const LayerTable::Allow& a) {
        return matches(a.from, file) && matches(a.to, target);
      });
      if (allow != table.allows.end()) {
        allow->used = true;
        continue;
      }
      report.violations.push_back(where + ", which sits with " + nameOf(targetRank) + ", above " +
                                  nameOf(fileRank));
    }
  }

  for (const auto& entry : table.placed) {
    const std::string& header = entry.first;
    if (!fs::is_regular_file(root / header)) report.stale.push_back(header + " is in the table but no file");
  }
  for (const LayerTable::Allow& allow : table.allows) {
    if (!allow.used) report.stale.push_back("no include needs allow " + allow.from + " " + allow.to);
  }
  return report;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

LayerTable readProjectTable() {
  std::ifstream in(XK_SOURCE_DIR "/docs/layers.txt");
  EXPECT_TRUE(in) << "docs/layers.txt is missing";
  return readLayerTable(in);
}

TEST(LayersTest, EveryIncludeOfTheSourcesIsOneTheTableAllows) {
  LayerTable table = readProjectTable();
  EXPECT_EQ(joined(table.problems), "");
  ASSERT_FALSE(table.folders.empty());
  const LayerReport report = checkLayers(table, XK_SOURCE_DIR "/src");
  EXPECT_EQ(joined(report.violations), "") << "see docs/architecture.md and docs/layers.txt";
  EXPECT_EQ(joined(report.stale), "") << "the table names what the tree no longer needs";
}

// The fixture tree holds a values file that includes a script header, beside includes of its
// own folder, of a base header, downward, through a placed header and through an allow entry.
TEST(LayersTest, AnUpwardIncludeFails) {
  LayerTable table = readProjectTable();
  const LayerReport report = checkLayers(table, XK_SOURCE_DIR "/tests/fixtures/layers/src");
  EXPECT_EQ(joined(report.violations),
            "values/Text.cpp:4 includes \"script/Scanner.h\", which sits with script, above values\n");
}

TEST(LayersTest, EveryExceptionNeedsItsReasonAndAKnownLayer) {
  std::istringstream in(
      "layer values\nlayer script  # comment\n"
      "base values/StringRef.h\n"
      "place script/Parameter.h shell  passes arguments\n"
      "allow values/ script/\n"
      "allow values/A.cpp script/B.h  a reason\n");
  const LayerTable table = readLayerTable(in);
  EXPECT_EQ(table.folders, (std::vector<std::string>{"values", "script"}));
  EXPECT_EQ(joined(table.problems),
            "layers table line 3: not a layer, or an exception without its reason\n"
            "layers table line 4: no layer shell\n"
            "layers table line 5: not a layer, or an exception without its reason\n");
  ASSERT_EQ(table.allows.size(), 1u);
  EXPECT_EQ(table.allows[0].to, "script/B.h");
}

}  // namespace
