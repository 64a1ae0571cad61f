// Keyword files: one keyword per line, read into a keyword table; the loader
// steps through the youbun files and reads the file for counting keyword
// hits, and the screen takes the table of the file in use.
#pragma once

#include <optional>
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

// A keyword file as read: its name, and its table when it could be opened.
struct LoadedKeywords {
  std::string file;
  std::optional<KeywordTable> table;
};

// Reads the file; with kNext youbun_index moves on first. A keyword too long
// and a table full are said in boxes, a missing file in its box; nothing else
// is drawn.
LoadedKeywords LoadKeywords(Screen& screen, const Settings& settings,
                            const std::string& program_dir, int& youbun_index, KeywordFile which);
// The same into a table of the caller's; false when the file could not be
// opened (the table then as it was).
bool LoadKeywordsInto(Screen& screen, const Settings& settings, const std::string& program_dir,
                      int& youbun_index, KeywordFile which, KeywordTable& table);
// The keyword file in use, loaded as the screen shows it: the title bar
// drawn first (before the index moves), then the file's name and its table
// (a missing file keeps the table) taken by the screen.
void UseKeywordFile(Screen& screen, const Settings& settings, const std::string& program_dir,
                    int& youbun_index, KeywordFile which);

}  // namespace vope
