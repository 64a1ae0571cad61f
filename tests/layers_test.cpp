// The house rule of the source tree: each folder of src/ uses only the folders
// below it (app on top, platform at the bottom; browse and chooser side by side),
// and the file chooser, which comes before any log is read, nothing of writing.
// A folder's tests keep to the same rule, with the test support beside it.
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
    {"platform", 0}, {"base", 1},   {"console", 2}, {"config", 3}, {"log", 4},
    {"write", 5},    {"browse", 6}, {"chooser", 6}, {"app", 7},
};
// Pairs of folders in which the first does not use the second, though it stands above it.
const std::set<std::pair<std::string, std::string>> kApart = {{"chooser", "write"}};

// The folder that tests include their support from ("support/...").
constexpr const char* kTestSupport = "support";

bool IsTest(const std::string& name) {
  constexpr std::string_view kSuffix = "_test.cpp";
  return name.size() > kSuffix.size() &&
         name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

TEST(Layers, EveryFolderUsesOnlyTheFoldersBelowIt) {
  const std::filesystem::path src = std::filesystem::path(VOPE_SOURCE_DIR) / "src";
  const std::regex include(R"re(^\s*#\s*include\s+"(\w+)/)re");
  int files = 0;
  int tests = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const bool test = IsTest(entry.path().filename().string());
    const std::string folder = entry.path().parent_path().filename().string();
    ASSERT_TRUE(kFloors.count(folder)) << "a folder outside the layout: " << folder;
    ++(test ? tests : files);
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string used = m[1];
      if (used == folder || (test && used == kTestSupport)) continue;
      ASSERT_TRUE(kFloors.count(used)) << entry.path() << ": " << line;
      EXPECT_LT(kFloors.at(used), kFloors.at(folder)) << entry.path() << ": " << line;
      EXPECT_FALSE(kApart.count({folder, used})) << entry.path() << ": " << line;
    }
  }
  EXPECT_GT(files, 40);
  EXPECT_GT(tests, 30);
}

}  // namespace
}  // namespace vope::testing
