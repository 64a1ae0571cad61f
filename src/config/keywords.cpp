#include "config/keywords.h"

#include <cstring>

#include "app/program_state.h"
#include "app/text_utils.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "console/screen.h"
#include "platform/files.h"

namespace vope {

Keywords KeywordTable;

namespace {

constexpr size_t kKeywordLineRead = 81;

uint16_t TwoBytes(std::string_view text, size_t pos) {
  return static_cast<uint16_t>(static_cast<unsigned char>(text[pos]) << 8 |
                               static_cast<unsigned char>(text[pos + 1]));
}

bool MatchesAt(const std::string& word, std::string_view text, size_t pos, size_t limit) {
  return pos + word.size() <= limit &&
         std::memcmp(word.data(), text.data() + pos, word.size()) == 0;
}

}  // namespace

void Keywords::Clear() {
  for (uint16_t i = 0; i < words_.size(); ++i) {
    const std::string& w = words_[i];
    if (w.size() == 1) {
      by_first_byte_[static_cast<unsigned char>(w[0])].clear();
    } else {
      by_first_two_bytes_[TwoBytes(w, 0)].clear();
    }
  }
  words_.clear();
}

bool Keywords::Add(std::string_view keyword) {
  if (words_.size() >= kMaxKeywords) return false;
  if (keyword.empty() || keyword.size() > kKeywordLimit) return true;
  const uint16_t index = static_cast<uint16_t>(words_.size());
  words_.emplace_back(keyword);
  if (keyword.size() == 1) {
    by_first_byte_[static_cast<unsigned char>(keyword[0])].push_back(index);
  } else {
    by_first_two_bytes_[TwoBytes(keyword, 0)].push_back(index);
  }
  return true;
}

int Keywords::FindAt(std::string_view text, size_t pos, size_t limit) const {
  if (pos >= limit) return -1;
  const std::vector<uint16_t>& short_ones = by_first_byte_[static_cast<unsigned char>(text[pos])];
  static const std::vector<uint16_t> kNone;
  const std::vector<uint16_t>& long_ones =
      pos + 1 < limit ? by_first_two_bytes_[TwoBytes(text, pos)] : kNone;
  // Both lists are in table order: the earlier of their first matches wins.
  size_t a = 0, b = 0;
  while (a < short_ones.size() || b < long_ones.size()) {
    const bool take_short =
        b == long_ones.size() || (a < short_ones.size() && short_ones[a] < long_ones[b]);
    const uint16_t i = take_short ? short_ones[a++] : long_ones[b++];
    if (MatchesAt(words_[i], text, pos, limit)) return i;
  }
  return -1;
}

void LoadKeywords(int mode) {
  DrawTitleBar();
  if (mode == 0 && ++settings.youbun_index >= static_cast<int>(settings.youbun.size())) {
    settings.youbun_index = 0;
  }
  std::string name = kHitCountFileName;
  if (mode != 2 && settings.youbun_index < static_cast<int>(settings.youbun.size())) {
    name = settings.youbun[settings.youbun_index];
  }
  const std::string path = program_dir + name;
  auto file = InFile::Open(path);
  if (!file) {
    ShowNotFound("", path);
    return;
  }
  KeywordTable.Clear();
  std::string line;
  while (file->ReadLine(line, kKeywordLineRead)) {
    CutAtLineEnd(line);
    // A comment, and an empty line, which would match everywhere without length.
    if (line.empty() || line[0] == ';') continue;
    if (line.size() > kKeywordLimit) {
      ShowMessage(line, "妖分の文字列が制限を超えています。", "この文字列は登録されません。", true);
      continue;
    }
    if (!KeywordTable.Add(line)) {
      ShowMessage(line, "妖分の登録数が制限を超えています。", "これ以降は登録されません。", true);
      break;
    }
  }
}

}  // namespace vope
