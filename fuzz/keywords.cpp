// Keyword files, any file of them: beside memory safety and the console's
// rule (the boxes show the lines), the table holds each line of the file that
// is a keyword (not empty, not a comment, at most 20 bytes), whole and in
// order, up to the table's 512; each longer line gives one box, and so does
// the first keyword that no longer fits. A line is what ends at its LF, read
// up to its first CR or LF.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/keywords.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

struct Expected {
  std::vector<std::string> keywords;
  int boxes = 0;
};

Expected ExpectedOf(std::string_view text) {
  Expected e;
  for (std::string_view line : LinesOf(text)) {
    const std::string_view word = line.substr(0, line.find_first_of("\r\n"));
    if (word.empty() || word[0] == ';') continue;
    if (word.size() > kKeywordLimit) {
      ++e.boxes;
    } else if (e.keywords.size() < kMaxKeywords) {
      e.keywords.emplace_back(word);
    } else {
      ++e.boxes;
      break;
    }
  }
  return e;
}

// One table for every input (a new one costs its lists of every first byte
// and every bucket of two), each list with room from the start: with the
// table emptied at the end of each input, an input leaves no allocation
// behind, which would make the fuzzer run it again to look for a leak.
KeywordTable& TheTable() {
  static KeywordTable* const table = [] {
    auto* t = new KeywordTable;
    for (int n = 0; n < 256 + 65536; ++n) {
      if (n % kMaxKeywords == 0) t->Clear();
      std::string word;
      if (n < 256) {
        word = std::string(1, static_cast<char>(n));
      } else {
        word = {static_cast<char>((n - 256) >> 8), static_cast<char>(n - 256)};
      }
      t->Add(word);
    }
    t->Clear();
    return t;
  }();
  return *table;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  World world;
  WriteFile("fuzz.you", std::string_view(reinterpret_cast<const char*>(data), size));
  int index = 0;
  KeywordTable& table = TheTable();
  if (!LoadKeywordsInto(world.screen(), world.settings(), ProgramDir(), index, KeywordFile::kInUse,
                        table)) {
    Fail("the keyword file was not read");
  }
  const std::string text =
      ResourceText(std::string_view(reinterpret_cast<const char*>(data), size));
  const Expected expected = ExpectedOf(text);
  for (size_t i = 0; i < table.count(); ++i) {
    if (table[i].empty() || table[i].size() > kKeywordLimit) Fail("a keyword is out of its limits");
    if (i >= expected.keywords.size() || table[i] != expected.keywords[i]) {
      Fail("keyword " + std::to_string(i) + " is not a whole line of the file", table[i]);
    }
  }
  if (table.count() != expected.keywords.size()) {
    Fail("the table holds " + std::to_string(table.count()) + " keywords, the file " +
         std::to_string(expected.keywords.size()));
  }
  if (world.console().keys_read() != expected.boxes) {
    Fail(std::to_string(world.console().keys_read()) + " boxes for " +
         std::to_string(expected.boxes) + " lines that are too long or too many");
  }
  table.Clear();
  return 0;
}
