#include "write/summary.h"

#include <array>

#include "config/settings.h"
#include "console/screen.h"
#include "write/up_file_counts.h"

namespace vope {

std::array<int16_t, kUpFileCountKinds> UpFileCounts = {};

namespace {

// 12 bytes each, so that the colons line up.
constexpr std::array<const char*, kUpFileCountKinds> kLabels = {
    "新規書き込み", "ノーマルレス", "ﾀｲﾄﾙ変更レス", "移  動  レス",
    "新 規 メール", "メール  レス", " １行ボード ",
};

void PrintCountLine(const char* label, int count) {
  PrintF("%s : %4d 件\r\n", label, count);
}

}  // namespace

void ShowUpFileSummary() {
  SendEscape(settings.console_on);
  SendEscape(settings.cursol_on);
  PrepareScreen(0);
  int16_t total = 0;
  for (int kind = 0; kind < kUpFileCountKinds; ++kind) {
    if (UpFileCounts[kind] > 0) PrintCountLine(kLabels[kind], UpFileCounts[kind]);
    total = static_cast<int16_t>(total + UpFileCounts[kind]);
  }
  if (total > 0) {
    Print("----------------------\r\n");
    PrintCountLine("   合  計   ", total);
  }
}

}  // namespace vope
