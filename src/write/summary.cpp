/*
 * Builds the closing account once, in UpFileSummaryLines, and places it in two ways.
 * ShowUpFileSummary gives the screen back and prints it through the Screen; EndNoteText returns it
 * as plain text with the escapes in front, needing only the options. Both ask ShellScreenBack
 * whether to start below the shell's lines or on a cleared screen.
 */
#include "write/summary.h"

#include <array>

#include "base/text_utils.h"
#include "platform/charset.h"

namespace vope {

namespace {

// 12 bytes each, so that the colons line up.
constexpr std::array<const char*, kUpFileCountKinds> kLabels = {
    "新規書き込み", "ノーマルレス", "ﾀｲﾄﾙ変更レス", "移  動  レス",
    "新 規 メール", "メール  レス", " １行ボード ",
};

// Eight half-width characters and four spaces fill the 12 columns of the other labels.
constexpr const char* kUpFileLabel = "ｱｯﾌﾟﾌｧｲﾙ    ";

std::string CountLine(const char* label, int count) {
  return Format("%s : %4d 件\r\n", label, count);
}

// With an alternate screen, console_on brings the user's shell screen back:
// it is kept, and the lines follow it.
bool ShellScreenBack(const ScreenOptions& options) {
  return !options.console_on.empty();
}

}  // namespace

// A total of zero gives an empty string whatever up_files holds, and both callers take that as
// nothing to say.
std::string UpFileSummaryLines(const UpFileCounts& counts,
                               const std::vector<std::string>& up_files) {
  int16_t total = 0;
  for (int kind = 0; kind < kUpFileCountKinds; ++kind)
    total = static_cast<int16_t>(total + counts[kind]);
  if (total == 0) return std::string();
  std::string lines;
  for (int kind = 0; kind < kUpFileCountKinds; ++kind) {
    // The index pairs label and count, so kLabels must keep the order of the count kinds.
    if (counts[kind] > 0) lines += CountLine(kLabels[kind], counts[kind]);
  }
  lines += "----------------------\r\n";
  lines += CountLine("   合  計   ", total);
  // Where to find what was written, whichever directory the run started in.
  for (const std::string& path : up_files) {
    lines += Format("%s : %s\r\n", kUpFileLabel, ShownPath(path).c_str());
  }
  return lines;
}

void ShowUpFileSummary(Screen& screen, const UpFileCounts& counts,
                       const std::vector<std::string>& up_files) {
  const bool shell_screen_back = ShellScreenBack(screen.options());
  // The shell's screen must be back before anything is printed, or the lines would vanish with the
  // alternate screen.
  GiveScreenBack(screen);
  SendEscape(screen, screen.options().cursol_on);
  if (!shell_screen_back) PrepareScreen(screen, PrepareMode::kClear);
  const std::string lines = UpFileSummaryLines(counts, up_files);
  // Left only after the clearing above, which happens even when nothing was added.
  if (lines.empty()) return;
  // Ends the line the shell's cursor stands on, leaving its text alone.
  if (shell_screen_back) Print(screen, "\r\n");
  Print(screen, lines);
}

std::string EndNoteText(const ScreenOptions& options, const UpFileCounts& counts,
                        const std::vector<std::string>& up_files) {
  const std::string lines = UpFileSummaryLines(counts, up_files);
  if (lines.empty()) return std::string();
  if (ShellScreenBack(options)) return "\r\n" + lines;
  // Clears and moves the cursor by text alone; the cursor is not switched on here, unlike in
  // ShowUpFileSummary.
  return EscapeText(options.cls) + CursorMoveText(0, kTitleRow) + lines;
}

}  // namespace vope
