#include "console/help.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/keys.h"
#include "platform/files.h"

namespace vope {

namespace {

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
  const int middle = screen.options.MiddleRow();
  std::string line;
  for (;;) {
    PrepareScreen(screen, PrepareMode::kNoRule);
    bool at_end = false;
    int shown = 0;
    for (int row = middle - kRowsAboveMiddle; row <= middle + kRowsBelowMiddle; ++row) {
      if (!file->ReadLine(line, kHelpLineRead)) {
        at_end = true;
        break;
      }
      CutAtLineEnd(line);
      PrintCentered(screen, row, line, CenterMode::kHighlighted);
      ++shown;
    }
    if (at_end && shown == 0) return;
    if (ReadCommand(screen) == CmdEscape || at_end) return;
  }
}

}  // namespace vope
