/*
 * Shows a text file page by page, forward only, reading each page from the open file just before
 * it is drawn. The loop and the screen layer share one draw routine and one page buffer, so a
 * redraw after a resize repaints the current page.
 */
#include "console/help.h"

#include <vector>

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/keys.h"
#include "platform/files.h"

namespace vope {

namespace {

// A longer line comes back in pieces, each on its own row: 90 characters give rows of 81 and 9.
constexpr size_t kHelpLineRead = 81;
constexpr int kRowsAboveMiddle = 11;
constexpr int kRowsBelowMiddle = 10;

}  // namespace

void ShowHelp(Screen& screen, const std::string& program_dir) {
  const std::string path = program_dir + kHelpFileName;
  auto file = TextInFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, "ヘルプファイル", path);
    return;
  }
  const int first_row = screen.options().MiddleRow() - kRowsAboveMiddle;
  const int page_rows = kRowsAboveMiddle + kRowsBelowMiddle + 1;
  std::vector<std::string> page;
  auto draw = [&] {
    PrepareScreen(screen, PrepareMode::kNoRule);
    for (size_t i = 0; i < page.size(); ++i) {
      PrintCentered(screen, first_row + static_cast<int>(i), page[i], CenterMode::kHighlighted);
    }
  };
  const ScreenLayer layer(screen, draw);
  std::string line;
  for (;;) {
    page.clear();
    bool at_end = false;
    while (static_cast<int>(page.size()) < page_rows) {
      if (!file->ReadLine(line, kHelpLineRead)) {
        at_end = true;
        break;
      }
      CutAtLineEnd(line);
      page.push_back(line);
    }
    draw();
    // With exactly 22 lines the end shows only on the second read, which leaves without waiting
    // for a key.
    if (at_end && page.empty()) return;
    if (ReadCommand(screen) == CmdEscape || at_end) return;
  }
}

}  // namespace vope
