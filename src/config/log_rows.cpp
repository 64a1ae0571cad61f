/*
 * Picks the settings rows that belong to a log's file name and tests whether a directory can be
 * written. SelectBbsRows compares names through PrefixMatches and copies the result into the
 * caller's LogRows. TestDirectory relies on CanCreateFileIn for the answer and on WhyUnusable for
 * the text of its box.
 */
#include "config/log_rows.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "platform/files.h"

namespace vope {

// Only the name is lowered, so the prefix must already be in lower case: "atl" matches
// "ATL0713.LOG". An empty prefix matches nothing here, which leaves default rows to the caller.
bool PrefixMatches(const std::string& prefix, const std::string& name) {
  if (prefix.empty() || name.size() < prefix.size()) return false;
  std::string start = name.substr(0, prefix.size());
  ToLowerAscii(start);
  return start == prefix;
}

void SelectBbsRows(Screen& screen, const Settings& settings, const std::string& log_base_name,
                   LogRows& rows) {
  PrepareScreen(screen, PrepareMode::kClear);
  int chosen = -1;
  int default_row = -1;
  for (int i = 0; i < static_cast<int>(settings.bbs.size()) && chosen < 0; ++i) {
    const std::string& prefix = settings.bbs[i].log_prefix;
    if (prefix.empty()) {
      default_row = i;  // a later default row replaces an earlier one
    } else if (PrefixMatches(prefix, log_base_name)) {
      chosen = i;
    }
  }
  if (chosen < 0) chosen = default_row;
  if (chosen < 0) {
    ShowMessage(screen, "「bbs」のデフォルト行が削除されています。",
                "このままでは正常動作が望めません。", "強制終了します。", Wait::kForKey);
    // This call must not return: chosen is still -1 and would index the rows below.
    AbortProgram(screen, AbortMode::kAfterBox);
  }
  const BbsRow& row = settings.bbs[chosen];
  rows.bbs_row = chosen;
  rows.up_file = row.up_file;
  rows.head_file = row.head_file;
  rows.foot_file = row.foot_file;
  // Set back first, since the caller may pass rows filled for an earlier log and perhaps no bbs2
  // row matches.
  rows.member_file.clear();
  rows.tres_file = kDefaultTresFile;
  for (const Bbs2Row& row2 : settings.bbs2) {
    if (PrefixMatches(row2.log_prefix, log_base_name)) {
      rows.member_file = row2.member_file;
      rows.tres_file = row2.tres_file;
      break;
    }
  }
}

// The two strings are simply joined, so dir must end with its separator.
bool CanCreateFileIn(const std::string& dir, const std::string& test_name) {
  const std::string test_file = dir + test_name;
  auto file = OutFile::CreateTemporary(test_file);
  if (!file) return false;
  file->Close();
  DeleteFile(test_file);
  return true;
}

std::string WhyUnusable(const std::string& dir, const char* missing) {
  return IsDirectory(dir) ? Format("%s に書き込めません。", dir.c_str())
                          : Format(missing, dir.c_str());
}

void TestDirectory(Screen& screen, std::string& dir, const std::string& program_dir) {
  if (CanCreateFileIn(dir, kDirectoryTestFileName)) return;
  ShowMessage(screen, WhyUnusable(dir, "%sは存在しません。"), "",
              Format("%sに設定します。", program_dir.c_str()), Wait::kForKey);
  // The program directory is taken as it is, without a test of its own.
  dir = program_dir;
}

}  // namespace vope
