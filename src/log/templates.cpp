#include "log/templates.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace vope {

namespace {

// A template with the position of its first fixed byte, tried before the rest.
class Template {
 public:
  const std::string& pattern() const { return pattern_; }
  size_t first_fixed() const { return first_fixed_; }
  explicit Template(std::string pattern) : pattern_(std::move(pattern)) {
    first_fixed_ = pattern_.find_first_not_of('?');
  }
  bool Matches(std::string_view line) const {
    if (line.size() < pattern_.size()) return false;
    if (first_fixed_ != std::string::npos && pattern_[first_fixed_] != line[first_fixed_]) {
      return false;
    }
    for (size_t i = 0; i < pattern_.size(); ++i) {
      if (pattern_[i] != '?' && pattern_[i] != line[i]) return false;
    }
    return true;
  }

 private:
  std::string pattern_;
  size_t first_fixed_;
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

}  // namespace

const ScanFilter& TheScanFilter() {
  static const ScanFilter filter = [] {
    ScanFilter f;
    for (const TemplateList* list :
         {&kEntryTemplates, &kReadSinceTemplates, &kFileSinceTemplates, &kPromptTemplate,
          &kBoardSearchTemplates, &kFileSearchTemplates}) {
      for (const Template& t : list->templates()) {
        if (t.first_fixed() == std::string::npos) continue;
        const char fixed = t.pattern()[t.first_fixed()];
        if (t.first_fixed() == 0) {
          f.first_byte[static_cast<unsigned char>(fixed)] = true;
        } else if (f.later_count < ScanFilter::kMaxLaterBytes) {
          f.later_byte[f.later_count++] = {t.first_fixed(), fixed};
        } else {
          f.first_byte.fill(true);  // no room: let every line through
        }
      }
    }
    return f;
  }();
  return filter;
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
