/*
 * Shows the help file page by page around the middle of the screen until Escape or the end of the
 * file; a missing file is reported instead.
 */
#include "browse/help.h"

#include <string>

#include "app/program_state.h"
#include "app/text_utils.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr size_t kHelpLineRead = 81;
// With max_line 25 the middle is 12, so a page runs from row 1 to row 22.
constexpr int kRowsAboveMiddle = 11;
constexpr int kRowsBelowMiddle = 10;

}  // namespace

void ShowHelp() {
  const std::string path = program_dir + kHelpFileName;
  auto file = TextInFile::Open(path);
  if (!file) {
    ShowNotFound("ヘルプファイル", path);
    return;
  }
  const int middle = settings.max_line / 2;
  std::string line;
  for (;;) {
    PrepareScreen(2);
    bool at_end = false;
    int shown = 0;
    for (int row = middle - kRowsAboveMiddle; row <= middle + kRowsBelowMiddle; ++row) {
      if (!file->ReadLine(line, kHelpLineRead)) {
        at_end = true;
        break;
      }
      CutAtLineEnd(line);
      PrintCentered(row, line, 1);
      ++shown;
    }
    // A file of exactly 44 lines fills two pages, and its end is found only on the third, which is
    // empty and must not wait for a key.
    if (at_end && shown == 0) return;
    if (ReadCommand() == CmdEscape || at_end) return;
  }
}

}  // namespace vope
