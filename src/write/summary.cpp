#include "write/summary.h"

#include <array>

#include "platform/charset.h"

namespace vope {

namespace {

// 12 bytes each, so that the colons line up.
constexpr std::array<const char*, kUpFileCountKinds> kLabels = {
    "新規書き込み", "ノーマルレス", "ﾀｲﾄﾙ変更レス", "移  動  レス",
    "新 規 メール", "メール  レス", " １行ボード ",
};

constexpr const char* kUpFileLabel = "ｱｯﾌﾟﾌｧｲﾙ    ";

void PrintCountLine(Screen& screen, const char* label, int count) {
  PrintF(screen, "%s : %4d 件\r\n", label, count);
}

}  // namespace

void ShowUpFileSummary(Screen& screen, const UpFileCounts& counts,
                       const std::vector<std::string>& up_files) {
  // With an alternate screen, console_on brings the user's shell screen back:
  // it is kept, and the lines follow it.
  const bool shell_screen_back = !screen.options.console_on.empty();
  GiveScreenBack(screen);
  SendEscape(screen, screen.options.cursol_on);
  if (!shell_screen_back) PrepareScreen(screen, PrepareMode::kClear);
  int16_t total = 0;
  for (int kind = 0; kind < kUpFileCountKinds; ++kind)
    total = static_cast<int16_t>(total + counts[kind]);
  if (total == 0) return;
  if (shell_screen_back) Print(screen, "\r\n");
  for (int kind = 0; kind < kUpFileCountKinds; ++kind) {
    if (counts[kind] > 0) PrintCountLine(screen, kLabels[kind], counts[kind]);
  }
  Print(screen, "----------------------\r\n");
  PrintCountLine(screen, "   合  計   ", total);
  // Where to find what was written, whichever directory the run started in.
  for (const std::string& path : up_files) {
    PrintF(screen, "%s : %s\r\n", kUpFileLabel, ShownPath(path).c_str());
  }
}

}  // namespace vope
