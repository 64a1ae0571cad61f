/*
 * Turns a keyword file into a table, one line at a time, and gives it to the screen.
 * UseKeywordFile goes through LoadKeywords, which fills a fresh table by LoadKeywordsInto, so the
 * screen's own table is replaced only after a file was opened. The caller's youbun_index carries
 * the position from call to call, and kNext moves it even when the file then cannot be opened.
 */
#include "config/keywords.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "platform/files.h"

namespace vope {

namespace {

// Well above the 20 bytes a keyword may have, so the first piece of an overlong line still fails
// the length check.
constexpr size_t kKeywordLineRead = 81;

}  // namespace

namespace {

// The name of the file to read; with kNext youbun_index moves on first.
std::string KeywordFileName(const Settings& settings, int& youbun_index, KeywordFile which) {
  const int files = static_cast<int>(settings.youbun.size());
  // With three files the index goes 0, 1, 2, 0. An empty list leaves it at 0, which is outside the
  // list, so the hit-count name is returned.
  if (which == KeywordFile::kNext && ++youbun_index >= files) youbun_index = 0;
  if (which != KeywordFile::kHitCount && youbun_index < files) return settings.youbun[youbun_index];
  return kHitCountFileName;
}

}  // namespace

bool LoadKeywordsInto(Screen& screen, const Settings& settings, const std::string& program_dir,
                      int& youbun_index, KeywordFile which, KeywordTable& table) {
  const std::string path = program_dir + KeywordFileName(settings, youbun_index, which);
  auto file = InFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, "", path);
    return false;
  }
  table.Clear();
  std::string line;
  while (file->ReadLine(line, kKeywordLineRead)) {
    file->SkipRestOfLine(line);  // a longer line is its first piece, reported once
    CutAtLineEnd(line);
    // A comment, and an empty line, which would match everywhere without length.
    if (line.empty() || line[0] == ';') continue;
    // Checked before Add, so an overlong line gets its own box even when the table is full.
    if (line.size() > kKeywordLimit) {
      ShowMessage(screen, line, "妖分の文字列が制限を超えています。",
                  "この文字列は登録されません。", Wait::kForKey);
      continue;
    }
    if (!table.Add(line)) {
      ShowMessage(screen, line, "妖分の登録数が制限を超えています。", "これ以降は登録されません。",
                  Wait::kForKey);
      // The keywords added so far stay, and the load still counts as done.
      break;
    }
  }
  return true;
}

LoadedKeywords LoadKeywords(Screen& screen, const Settings& settings,
                            const std::string& program_dir, int& youbun_index, KeywordFile which) {
  // A copy, because LoadKeywordsInto moves the real index itself; moving it here too would skip a
  // file.
  int index = youbun_index;
  LoadedKeywords loaded;
  loaded.file = KeywordFileName(settings, index, which);
  KeywordTable table;
  if (LoadKeywordsInto(screen, settings, program_dir, youbun_index, which, table)) {
    loaded.table = std::move(table);
  }
  return loaded;
}

void UseKeywordFile(Screen& screen, const Settings& settings, const std::string& program_dir,
                    int& youbun_index, KeywordFile which) {
  DrawTitleBar(screen);
  LoadedKeywords loaded = LoadKeywords(screen, settings, program_dir, youbun_index, which);
  // Taken after the load, when kNext has moved the index.
  const bool of_the_list = youbun_index < static_cast<int>(settings.youbun.size());
  if (which != KeywordFile::kHitCount && of_the_list) screen.NameKeywordFile(loaded.file);
  if (loaded.table) screen.UseKeywords(std::move(*loaded.table));
}

}  // namespace vope
