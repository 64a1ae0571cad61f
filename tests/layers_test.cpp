// The house rule of the source tree: each folder of src/ uses only the folders
// below it (app on top, platform at the bottom; browse and chooser side by side),
// and the file chooser, which comes before any log is read, nothing of writing
// or of the read marks.
// The test support keeps to the same floors: tests/support/FLOOR/ uses only the
// folders and the support of its floor and those below, a folder's tests only
// the support of their floor and below, and the support at the top of
// tests/support (the real program in a terminal) is for end-to-end tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace vope::testing {
namespace {

const std::map<std::string, int> kFloors = {
    {"platform", 0}, {"base", 1},  {"console", 2}, {"config", 3},  {"log", 4},
    {"marks", 5},    {"write", 6}, {"browse", 7},  {"chooser", 7}, {"app", 8},
};
// Pairs of folders in which the first does not use the second, though it stands above it.
const std::set<std::pair<std::string, std::string>> kApart = {{"chooser", "write"},
                                                              {"chooser", "marks"}};
// The floor of the support at the top of tests/support: above every folder.
constexpr int kWholeProgram = 9;

bool IsTest(const std::string& name) {
  constexpr std::string_view kSuffix = "_test.cpp";
  return name.size() > kSuffix.size() &&
         name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// What a file includes: a folder of src/ ("log/...") or a part of the test
// support ("support/log/..."; "support/x.h" is the whole program's).
struct Use {
  std::string folder;
  bool support = false;
};

class IncludeReader {
 public:
  // The uses of the file's #include "..." lines, each with its line.
  std::vector<std::pair<Use, std::string>> Read(const std::filesystem::path& file) const {
    std::vector<std::pair<Use, std::string>> uses;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, support_part_)) {
        uses.push_back({{m[1], true}, line});
      } else if (std::regex_search(line, m, support_top_)) {
        uses.push_back({{"", true}, line});
      } else if (std::regex_search(line, m, folder_)) {
        uses.push_back({{m[1], false}, line});
      }
    }
    return uses;
  }

 private:
  std::regex support_part_{R"re(^\s*#\s*include\s+"support/(\w+)/)re"};
  std::regex support_top_{R"re(^\s*#\s*include\s+"support/\w+\.h")re"};
  std::regex folder_{R"re(^\s*#\s*include\s+"(\w+)/)re"};
};

int FloorOf(const Use& use) {
  return use.support && use.folder.empty() ? kWholeProgram : kFloors.at(use.folder);
}

// A file of the floor `folder` uses only what stands below it, or beside it
// when it is the folder's own (tests: their floor's support too).
void ExpectKeepsItsFloor(const std::filesystem::path& file, const std::string& folder,
                         bool may_use_own_support, const IncludeReader& reader) {
  for (const auto& [use, line] : reader.Read(file)) {
    if (use.support && use.folder.empty()) {
      ADD_FAILURE() << file << " uses the whole program's support: " << line;
      continue;
    }
    ASSERT_TRUE(kFloors.count(use.folder)) << file << ": " << line;
    EXPECT_FALSE(kApart.count({folder, use.folder})) << file << ": " << line;
    if (use.folder == folder && (!use.support || may_use_own_support)) continue;
    EXPECT_LT(FloorOf(use), kFloors.at(folder)) << file << ": " << line;
  }
}

TEST(Layers, EveryFolderUsesOnlyTheFoldersBelowIt) {
  const std::filesystem::path src = std::filesystem::path(VOPE_SOURCE_DIR) / "src";
  const IncludeReader reader;
  int files = 0;
  int tests = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const bool test = IsTest(entry.path().filename().string());
    const std::string folder = entry.path().parent_path().filename().string();
    ASSERT_TRUE(kFloors.count(folder)) << "a folder outside the layout: " << folder;
    ++(test ? tests : files);
    if (!test) {
      for (const auto& [use, line] : reader.Read(entry.path())) {
        EXPECT_FALSE(use.support) << entry.path() << ": " << line;
      }
    }
    ExpectKeepsItsFloor(entry.path(), folder, test, reader);
  }
  EXPECT_GT(files, 40);
  EXPECT_GT(tests, 30);
}

TEST(Layers, TheTestSupportKeepsToItsFloors) {
  const std::filesystem::path support = std::filesystem::path(VOPE_SOURCE_DIR) / "tests/support";
  const IncludeReader reader;
  std::set<std::string> floors;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(support)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path parent = entry.path().parent_path();
    if (parent == support) continue;  // the whole program's: it may use everything
    const std::string folder = parent.filename().string();
    ASSERT_TRUE(kFloors.count(folder)) << "a support folder outside the layout: " << folder;
    ASSERT_EQ(parent.parent_path(), support) << entry.path();
    floors.insert(folder);
    ExpectKeepsItsFloor(entry.path(), folder, true, reader);
  }
  EXPECT_GE(floors.size(), 4u);
}

}  // namespace
}  // namespace vope::testing
