/*
 * Picks a keyword file, opens it and fills a keyword table from its lines. Both public wrappers go
 * through one loader: one targets the screen's own table, the other a caller's table with the
 * hit-count file. The old table is cleared only once the new file is open, so a failed open leaves
 * it usable.
 */
#include "config/keywords.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr size_t kKeywordLineRead = 81;

}  // namespace

void LoadKeywords(Screen& screen, const Settings& settings, const std::string& program_dir,
                  int& youbun_index, KeywordFile which) {
  LoadKeywordsInto(screen, settings, program_dir, youbun_index, which, screen.keywords);
}

bool LoadKeywordsInto(Screen& screen, const Settings& settings, const std::string& program_dir,
                      int& youbun_index, KeywordFile which, KeywordTable& table) {
  DrawTitleBar(screen);
  const int files = static_cast<int>(settings.youbun.size());
  // The index wraps at the end: with three files, 2 becomes 3 and then 0. With an empty list it
  // ends at 0, and the hit-count name set below stays in use.
  if (which == KeywordFile::kNext && ++youbun_index >= files) youbun_index = 0;
  std::string name = kHitCountFileName;
  if (which != KeywordFile::kHitCount && youbun_index < files) {
    name = settings.youbun[youbun_index];
    screen.options.keyword_file = name;
  }
  const std::string path = program_dir + name;
  auto file = InFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, "", path);
    return false;
  }
  table.Clear();
  std::string line;
  while (file->ReadLine(line, kKeywordLineRead)) {
    file->SkipRestOfLine(line);  // a longer line is its first piece, reported once
    // Cut before the test for emptiness, so that a line holding only its line end counts as empty.
    CutAtLineEnd(line);
    // A comment, and an empty line, which would match everywhere without length.
    if (line.empty() || line[0] == ';') continue;
    if (line.size() > kKeywordLimit) {
      ShowMessage(screen, line, "妖分の文字列が制限を超えています。",
                  "この文字列は登録されません。", Wait::kForKey);
      // A keyword that is too long costs only itself, while a refused add below ends the reading;
      // both still return true with the keywords added so far.
      continue;
    }
    if (!table.Add(line)) {
      ShowMessage(screen, line, "妖分の登録数が制限を超えています。", "これ以降は登録されません。",
                  Wait::kForKey);
      break;
    }
  }
  return true;
}

bool LoadHitCountKeywords(Screen& screen, const Settings& settings, const std::string& program_dir,
                          KeywordTable& table) {
  int youbun_index = 0;  // not read for the hit-count file
  return LoadKeywordsInto(screen, settings, program_dir, youbun_index, KeywordFile::kHitCount,
                          table);
}

}  // namespace vope
