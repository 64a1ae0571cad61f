#include "log/templates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vope {

namespace {

// A template, compared 8 bytes at a time: each word of the template has a
// mask of its fixed bytes (the last word overlaps the one before it when the
// length is no multiple of 8). The word that holds the first fixed byte is
// compared first (most lines differ there), then the last word (where the
// templates of a list differ most), then the others. A template shorter than
// 8 bytes, or longer than the words hold, is compared byte by byte.
class Template {
 public:
  const std::string& pattern() const { return pattern_; }
  size_t first_fixed() const { return first_fixed_; }
  explicit Template(std::string pattern) : pattern_(std::move(pattern)) {
    first_fixed_ = pattern_.find_first_not_of('?');
    if (pattern_.size() < kWord || pattern_.size() > kWord * kMaxWords) return;
    std::array<Word, kMaxWords> words;
    size_t count = 0;
    for (size_t offset = 0; offset < pattern_.size(); offset += kWord) {
      words[count++] = WordAt(std::min(offset, pattern_.size() - kWord));
    }
    const size_t first = first_fixed_ == std::string::npos ? 0 : first_fixed_ / kWord;
    auto take = [&](size_t i) {
      if (words[i].mask != 0) words_[word_count_++] = words[i];
      words[i].mask = 0;
    };
    take(first);
    take(count - 1);
    for (size_t i = 0; i < count; ++i) take(i);
  }
  bool Matches(std::string_view line) const {
    if (line.size() < pattern_.size()) return false;
    if (word_count_ == 0) {
      for (size_t i = 0; i < pattern_.size(); ++i) {
        if (pattern_[i] != '?' && pattern_[i] != line[i]) return false;
      }
      return true;
    }
    for (size_t i = 0; i < word_count_; ++i) {
      const Word& w = words_[i];
      uint64_t bytes;
      std::memcpy(&bytes, line.data() + w.offset, kWord);
      if ((bytes & w.mask) != w.value) return false;
    }
    return true;
  }

  struct Word {
    size_t offset = 0;
    uint64_t mask = 0;   // 0xFF in the place of each fixed byte
    uint64_t value = 0;  // the fixed bytes, 0 elsewhere
  };
  // The word with the most fixed bytes (of those, the one compared first),
  // for a quick first test; a mask of 0 for a template compared byte by byte.
  Word TellingWord() const {
    Word telling;
    for (size_t i = 0; i < word_count_; ++i) {
      if (std::popcount(words_[i].mask) > std::popcount(telling.mask)) telling = words_[i];
    }
    return telling;
  }

 private:
  static constexpr size_t kWord = sizeof(uint64_t);
  static constexpr size_t kMaxWords = 8;
  Word WordAt(size_t offset) const {
    std::array<unsigned char, kWord> mask{}, value{};
    for (size_t i = 0; i < kWord; ++i) {
      const char c = pattern_[offset + i];
      mask[i] = c == '?' ? 0 : 0xFF;
      value[i] = c == '?' ? 0 : static_cast<unsigned char>(c);
    }
    Word w{offset};
    std::memcpy(&w.mask, mask.data(), kWord);
    std::memcpy(&w.value, value.data(), kWord);
    return w;
  }

  std::string pattern_;
  size_t first_fixed_;
  std::array<Word, kMaxWords> words_{};
  size_t word_count_ = 0;  // 0: compared byte by byte
};

// A list of templates, tried in order. For each first byte of a line it knows
// which templates can match at all, so most lines cost one table look-up.
class TemplateList {
 public:
  TemplateList(std::initializer_list<Template> templates) : templates_(templates) {
    for (size_t i = 0; i < templates_.size(); ++i) {
      const Template& t = templates_[i];
      const uint32_t bit = 1u << i;
      if (t.first_fixed() == 0) {
        candidates_[static_cast<unsigned char>(t.pattern()[0])] |= bit;
      } else {
        for (uint32_t& c : candidates_) c |= bit;
      }
    }
  }
  // The number (from 1) of the first template that the line matches, or 0.
  int Match(std::string_view line) const {
    if (line.empty()) return 0;
    for (uint32_t c = candidates_[static_cast<unsigned char>(line[0])]; c != 0; c &= c - 1) {
      const int i = std::countr_zero(c);
      if (templates_[i].Matches(line)) return i + 1;
    }
    return 0;
  }
  const std::vector<Template>& templates() const { return templates_; }
  size_t size() const { return templates_.size(); }
  const Template& operator[](size_t i) const { return templates_[i]; }

 private:
  std::vector<Template> templates_;  // at most 32
  std::array<uint32_t, 256> candidates_{};
};

int MatchList(const TemplateList& list, std::string_view line) {
  return list.Match(line);
}

std::string Any(size_t n) {
  return std::string(n, '?');
}

const std::string kSeparator(60, '=');

// "??/??/??" with a year of the given width, and "??:??:??".
std::string Date(size_t year) {
  return Any(year) + "/" + Any(2) + "/" + Any(2);
}
std::string Clock() {
  return Any(2) + ":" + Any(2) + ":" + Any(2);
}

// "0???: " and the 42 bytes of a board's or file area's result line before its status.
std::string ResultLine(std::string_view status) {
  return "0" + Any(3) + ": " + Any(42) + " " + std::string(status);
}

const std::string kNewFile = Any(3) + ":" + Any(16) + "K" + Any(4) + " " + Any(2) + "/" + Any(2) +
                             "/" + Any(2) + " " + Any(8) + " ";

const TemplateList kEntryTemplates = {
    Template("Message  #"),
    Template("Private Message is from:"),
    Template("\x07" + kSeparator + "\r\n"),
    Template(kSeparator + "\r\n"),
    Template(kNewFile),
    Template("0" + Any(3) + ": #" + Any(41) + " 検索中"),
    Template(" - メール送付状況 -"),
    Template(" - ファイルダウン状況 -"),
    Template(Any(7) + "  " + Any(11) + "    CH " + Any(5) + " MNP"),
    Template(kSeparator + " \r\n"),
};

constexpr int kNewFileEndTemplate = 8;
constexpr int kNewFileKind = 4;

const TemplateList kEndTemplates = {
    Template("Message  #"),
    Template(ResultLine(Any(2) + "索" + Any(2))),
    Template(ResultLine("????なし")),
    Template(ResultLine("スキップ")),
    Template(ResultLine("No messa")),
    Template(ResultLine("No files")),
    Template(ResultLine("Skipped.")),
    Template(kNewFile),
    Template("*CH??*"),
    Template("Private Message is from:"),
    Template("削除しますか？"),
    Template("READ "),
    Template("FILE "),
    Template("BMAIL "),
    Template("EDIT "),
    Template("\x07" + kSeparator + "\r\n"),
    Template(kSeparator + "\r\n"),
    Template("検索終了"),
};

const TemplateList kComposeTemplates = {
    Template("[RET??"),
    Template("メッセージを入力して下さい  各行"),
    Template("これでよろしいですか？"),
    Template("終了するには　／／"),
    Template("----+----1"),
    Template("自動署名を付加しますか？"),
    Template("//\r\n"),
    Template("／／\r\n"),
    Template("新しいメッセージが"),
};

const TemplateList kBoardSearchTemplates = {
    Template(ResultLine("未読なし")),
    Template(ResultLine("No messa")),
    Template(ResultLine("検索中")),
};

const TemplateList kFileSearchTemplates = {
    Template(ResultLine("新着なし")),
    Template(ResultLine("No files")),
    Template(ResultLine("検索中")),
};

const TemplateList kFileSinceTemplates = {
    Template("日付が " + Date(2) + " " + Clock() + " 以降のものを検索します"),
};

const TemplateList kReadSinceTemplates = {
    Template("日付が " + Date(2) + " " + Clock() + " 以降のものを読みます"),
    Template("日付が " + Date(4) + " " + Clock() + " 以降のものを一括して"),
};

const TemplateList kPromptTemplate = {Template("*CH??*")};

// The lists that NextEntryLine tries, in the order of ScanList.
const TemplateList* const kScanLists[] = {&kEntryTemplates,       &kReadSinceTemplates,
                                          &kFileSinceTemplates,   &kPromptTemplate,
                                          &kBoardSearchTemplates, &kFileSearchTemplates};

// The templates of the lists that NextEntryLine tries.
std::vector<const Template*> ScanTemplates() {
  std::vector<const Template*> templates;
  for (const TemplateList* list : kScanLists) {
    for (const Template& t : list->templates()) templates.push_back(&t);
  }
  return templates;
}

// The templates of ComposeTemplates from the second on.
std::vector<const Template*> DialogueTemplates() {
  std::vector<const Template*> templates;
  for (size_t i = 1; i < kComposeTemplates.size(); ++i) templates.push_back(&kComposeTemplates[i]);
  return templates;
}

// The lists that NextEntryLine tries, matched at once: for each first byte of
// a line, the templates of all of them that can match, in the lists' order.
class ScanLists {
 public:
  ScanLists() {
    for (size_t l = 0; l < std::size(kScanLists); ++l) {
      for (const Template& t : kScanLists[l]->templates()) {
        const size_t i = templates_.size();
        const uint32_t bit = 1u << i;
        list_bits_[l] |= bit;
        list_of_[i] = l;
        templates_.push_back(t);
        telling_[i] = TellingOf(t);
        if (t.first_fixed() == 0) {
          candidates_[static_cast<unsigned char>(t.pattern()[0])] |= bit;
        } else {
          for (uint32_t& c : candidates_) c |= bit;
        }
      }
    }
    for (unsigned lists = 0; lists < wanted_.size(); ++lists) {
      for (size_t l = 0; l < std::size(kScanLists); ++l) {
        if (lists & (1u << l)) wanted_[lists] |= list_bits_[l];
      }
    }
    // What a match of each template gives: the entry number, or the list's bit.
    for (size_t i = 0; i < templates_.size(); ++i) {
      const size_t l = list_of_[i];
      match_bits_[i] =
          l == 0 ? static_cast<uint32_t>(i + 1) : ScanMatch::Bit(static_cast<ScanList>(1u << l));
    }
    second_of_.fill(-1);
    for (unsigned b = 0; b < 256; ++b) AddSecondByte(b);
  }
  // What the line matches, the first template of each list only.
  ScanMatch Match(std::string_view line, unsigned lists) const {
    if (line.empty()) return ScanMatch();
    uint32_t matched = 0;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    uint32_t c = candidates_[first] & wanted_[lists];
    if (const int s = second_of_[first]; s >= 0 && line.size() > seconds_[s].at) {
      c &= seconds_[s].candidates[static_cast<unsigned char>(line[seconds_[s].at])];
    }
    while (c != 0) {
      const size_t i = static_cast<size_t>(std::countr_zero(c));
      if (Matches(i, line)) {
        matched |= match_bits_[i];
        c &= ~list_bits_[list_of_[i]];  // a list's first match counts
      } else {
        c &= c - 1;
      }
    }
    return ScanMatch(matched);
  }

 private:
  // For a first byte that begins several templates, the place of a second
  // byte that tells them apart, and for each value of it the templates that
  // can still match there.
  struct SecondByte {
    size_t at;
    std::array<uint32_t, 256> candidates;
  };
  static constexpr int kSecondByteFrom = 4;  // templates for a first byte
  static constexpr size_t kSecondByteReach = 64;

  // The byte of the line at at matches template i's, or the template leaves it free.
  bool MayHold(size_t i, size_t at, unsigned char value) const {
    const std::string& p = templates_[i].pattern();
    return at >= p.size() || p[at] == '?' || static_cast<unsigned char>(p[at]) == value;
  }
  void AddSecondByte(unsigned first) {
    const uint32_t c = candidates_[first];
    if (std::popcount(c) < kSecondByteFrom) return;
    size_t best = 0;
    size_t best_values = 1;
    for (size_t at = 1; at < kSecondByteReach; ++at) {
      std::array<bool, 256> seen{};
      size_t values = 0;
      for (uint32_t rest = c; rest != 0; rest &= rest - 1) {
        const std::string& p = templates_[static_cast<size_t>(std::countr_zero(rest))].pattern();
        if (at < p.size() && p[at] != '?' && !seen[static_cast<unsigned char>(p[at])]) {
          seen[static_cast<unsigned char>(p[at])] = true;
          ++values;
        }
      }
      if (values > best_values) {
        best = at;
        best_values = values;
      }
    }
    if (best == 0) return;
    SecondByte second{best, {}};
    for (unsigned v = 0; v < 256; ++v) {
      for (uint32_t rest = c; rest != 0; rest &= rest - 1) {
        const size_t i = static_cast<size_t>(std::countr_zero(rest));
        if (MayHold(i, best, static_cast<unsigned char>(v))) second.candidates[v] |= 1u << i;
      }
    }
    second_of_[first] = static_cast<int8_t>(seconds_.size());
    seconds_.push_back(second);
  }

  // A quick first test of a template: its size, and the word with the most
  // of its fixed bytes; for a template shorter than a word, the word of all
  // of them, which a line of a word's length or more is tested on alone.
  struct Telling {
    Template::Word word;
    size_t size;
    bool whole;
  };
  static Telling TellingOf(const Template& t) {
    const std::string& p = t.pattern();
    Telling telling{t.TellingWord(), p.size(), false};
    if (p.size() >= sizeof(uint64_t)) return telling;
    std::array<unsigned char, sizeof(uint64_t)> mask{}, value{};
    for (size_t i = 0; i < p.size(); ++i) {
      mask[i] = p[i] == '?' ? 0 : 0xFF;
      value[i] = p[i] == '?' ? 0 : static_cast<unsigned char>(p[i]);
    }
    std::memcpy(&telling.word.mask, mask.data(), mask.size());
    std::memcpy(&telling.word.value, value.data(), value.size());
    telling.whole = true;
    return telling;
  }
  bool Matches(size_t i, std::string_view line) const {
    const Telling& t = telling_[i];
    if (line.size() < t.size) return false;
    if (t.word.mask != 0 && line.size() >= t.word.offset + sizeof(uint64_t)) {
      uint64_t bytes;
      std::memcpy(&bytes, line.data() + t.word.offset, sizeof(bytes));
      if ((bytes & t.word.mask) != t.word.value) return false;
      if (t.whole) return true;
    }
    return templates_[i].Matches(line);
  }

  static constexpr size_t kMostTemplates = 32;  // the bits of a mask
  std::vector<Template> templates_;
  std::array<Telling, kMostTemplates> telling_{};
  std::array<size_t, kMostTemplates> list_of_{};       // in kScanLists
  std::array<uint32_t, kMostTemplates> match_bits_{};  // as ScanMatch holds them
  std::array<uint32_t, 256> candidates_{};
  std::array<uint32_t, std::size(kScanLists)> list_bits_{};
  std::array<uint32_t, 1u << std::size(kScanLists)> wanted_{};  // by the lists' bits
  std::array<int8_t, 256> second_of_{};                         // in seconds_, or -1
  std::vector<SecondByte> seconds_;
};

using FirstTwoTable = std::array<uint64_t, 256 * 256 / 64>;

}  // namespace

class LineFilterBuilder {
 public:
  // The filter of the templates, with first_two as its table.
  static LineFilter Build(const std::vector<const Template*>& templates, FirstTwoTable& first_two) {
    LineFilter f;
    f.first_two_ = first_two.data();
    size_t later_count = 0;
    bool pass_all = false;
    auto allow = [&](unsigned char a, unsigned char b) {
      const unsigned pair = LineFilter::PairOf(a, b);
      first_two[pair / 64] |= uint64_t{1} << (pair % 64);
    };
    for (const Template* t : templates) {
      const std::string& pattern = t->pattern();
      const size_t first = t->first_fixed();
      const size_t last = pattern.find_last_not_of('?');
      if (pattern.size() < 2 || first == std::string::npos || last >= LineFilter::kReach) {
        pass_all = true;
      } else if (first == 0) {
        for (unsigned b = 0; b < 256; ++b) {
          if (pattern[1] == '?' || static_cast<unsigned char>(pattern[1]) == b) {
            allow(static_cast<unsigned char>(pattern[0]), static_cast<unsigned char>(b));
          }
        }
      } else if (later_count < LineFilter::kMaxLaterPairs && first < 8) {
        f.later_[later_count++] = {{static_cast<uint8_t>(first), static_cast<uint8_t>(last)},
                                   {pattern[first], pattern[last]}};
      } else {
        pass_all = true;  // no room, or its first fixed byte lies too far
      }
    }
    std::array<unsigned char, 8> first{}, unused{};
    unused.fill(0xFF);
    for (size_t i = 0; i < later_count; ++i) {
      const size_t at = f.later_[i].at[0];
      const auto byte = static_cast<unsigned char>(f.later_[i].byte[0]);
      if (unused[at] == 0 && first[at] != byte) pass_all = true;  // two bytes in one place
      first[at] = byte;
      unused[at] = 0;
    }
    std::memcpy(&f.later_first_, first.data(), sizeof(f.later_first_));
    std::memcpy(&f.later_unused_, unused.data(), sizeof(f.later_unused_));
    if (pass_all) first_two.fill(~uint64_t{0});
    return f;
  }
};

const LineFilter& TheScanFilter() {
  static FirstTwoTable first_two{};
  static const LineFilter filter = LineFilterBuilder::Build(ScanTemplates(), first_two);
  return filter;
}

const LineFilter& TheScanOrDialogueFilter() {
  static FirstTwoTable first_two{};
  static const LineFilter filter = [] {
    std::vector<const Template*> templates = ScanTemplates();
    for (const Template* t : DialogueTemplates()) templates.push_back(t);
    return LineFilterBuilder::Build(templates, first_two);
  }();
  return filter;
}

namespace {

const ScanLists& TheScanLists() {
  static const ScanLists lists;
  return lists;
}

}  // namespace

ScanMatch MatchScanLists(std::string_view line, unsigned lists) {
  return TheScanLists().Match(line, lists);
}

int MatchTemplate(std::string_view line, std::string_view pattern) {
  return Template(std::string(pattern)).Matches(line) ? 0 : 1;
}

int MatchEntryTemplates(std::string_view line) {
  return MatchList(kEntryTemplates, line);
}

int MatchEndTemplates(std::string_view line, int kind) {
  for (size_t i = 0; i < kEndTemplates.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (number == kNewFileEndTemplate && kind != kNewFileKind) continue;
    if (kEndTemplates[i].Matches(line)) return number;
  }
  return 0;
}

int MatchComposeTemplates(std::string_view line) {
  return MatchList(kComposeTemplates, line);
}
int MatchBoardSearchTemplates(std::string_view line) {
  return MatchList(kBoardSearchTemplates, line);
}
int MatchFileSearchTemplates(std::string_view line) {
  return MatchList(kFileSearchTemplates, line);
}
int MatchFileSinceTemplates(std::string_view line) {
  return MatchList(kFileSinceTemplates, line);
}
int MatchReadSinceTemplates(std::string_view line) {
  return MatchList(kReadSinceTemplates, line);
}
int MatchPromptTemplate(std::string_view line) {
  return MatchList(kPromptTemplate, line);
}

}  // namespace vope
