// Keyword files: one keyword per line, loaded into the screen's keyword table;
// the loader steps through the youbun files and loads the file for counting
// keyword hits.
#pragma once

#include <string>

#include "config/settings.h"
#include "console/screen.h"

namespace vope {

constexpr const char* kHitCountFileName = "妖分検出.you";

enum class KeywordFile {
  kNext,      // the next file of the youbun list, in turn
  kInUse,     // the file at youbun_index
  kHitCount,  // the file for counting keyword hits
};

// Loads the file into screen.keywords; with kNext youbun_index moves on first.
// The title bar is drawn (before the index moves); a missing file keeps the table.
void LoadKeywords(Screen& screen, const Settings& settings, const std::string& program_dir,
                  int& youbun_index, KeywordFile which);
// The same into another table; false when the file could not be opened.
bool LoadKeywordsInto(Screen& screen, const Settings& settings, const std::string& program_dir,
                      int& youbun_index, KeywordFile which, KeywordTable& table);
// The hit-count file into the table, which the choice of youbun file leaves alone.
bool LoadHitCountKeywords(Screen& screen, const Settings& settings, const std::string& program_dir,
                          KeywordTable& table);

}  // namespace vope
