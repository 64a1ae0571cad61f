// The line templates by which the host's screens are recognised in a log, the
// lists they form, and their matchers. A "?" in a template stands for any one
// byte of the line; a template matches every line that begins with it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vope {

// 0 when the line begins with the template, 1 otherwise.
int MatchTemplate(std::string_view line, std::string_view pattern);

// Each returns the number (from 1) of the first template of its list that the
// line matches, or 0.
int MatchEntryTemplates(std::string_view line);
int MatchEndTemplates(std::string_view line, int kind);
int MatchComposeTemplates(std::string_view line);
int MatchBoardSearchTemplates(std::string_view line);
int MatchFileSearchTemplates(std::string_view line);
int MatchFileSinceTemplates(std::string_view line);
int MatchReadSinceTemplates(std::string_view line);
int MatchPromptTemplate(std::string_view line);

// A cheap first test of a line against a set of the templates, since most
// lines of a log match none of them: a line passes when its first two bytes
// can begin one of the templates, or, for the templates that begin with "?",
// when it holds two of the template's fixed bytes in their places. Every line
// that one of the templates matches passes, and a few more: the test looks at
// the bytes from the line's start without knowing where the line ends, so that
// it can be made before the line is cut. A small value: a copy can live in
// registers while it tests line after line.
class LineFilter {
 public:
  // The bytes after a line's start that MayBegin looks at lie before this.
  static constexpr size_t kReach = 64;

  // start has kReach bytes readable.
  bool MayBegin(const char* start) const {
    // The first fixed byte of each template that begins with "?" lies in the
    // line's first 8 bytes: one word tells whether any of them stands in its
    // place, and only then are the pairs looked at.
    uint64_t word;
    std::memcpy(&word, start, sizeof(word));
    const uint64_t differ = (word ^ later_first_) | later_unused_;  // a zero byte: stands there
    const bool later = ((differ - kOnes) & ~differ & kHighs) != 0;
    return FirstTwo(start[0], start[1]) || (later && LaterPair(start));
  }

 private:
  friend class LineFilterBuilder;
  static constexpr uint64_t kOnes = 0x0101010101010101ULL;
  static constexpr uint64_t kHighs = 0x8080808080808080ULL;
  // The lists have two templates that begin with "?"; with more, every line passes.
  static constexpr size_t kMaxLaterPairs = 2;
  // Two fixed bytes of a template that begins with "?", the first of them in
  // the first 8 bytes. An unused pair asks for two different bytes at one
  // place, which no line holds.
  struct FixedPair {
    std::array<uint8_t, 2> at{0, 0};
    std::array<char, 2> byte{'a', 'b'};
  };

  // The pair as the two bytes' little-endian value, which is one load from
  // the line on most hosts.
  static unsigned PairOf(unsigned char a, unsigned char b) { return a | b << 8; }
  bool FirstTwo(char a, char b) const {
    const unsigned pair = PairOf(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
    return (first_two_[pair / 64] >> (pair % 64)) & 1;
  }
  bool LaterPair(const char* start) const {
    bool found = false;
    for (const FixedPair& p : later_) {
      found |= static_cast<int>(start[p.at[0]] == p.byte[0]) &
               static_cast<int>(start[p.at[1]] == p.byte[1]);
    }
    return found;
  }

  // Bit PairOf(a, b) is set when a template begins with a and b, or with a
  // and "?"; every bit when a template cannot be described (every line
  // passes).
  const uint64_t* first_two_ = nullptr;
  std::array<FixedPair, kMaxLaterPairs> later_{};
  // In the order of the line's first 8 bytes: the first byte of each pair in
  // its place, and 0xFF in every place that holds none.
  uint64_t later_first_ = 0;
  uint64_t later_unused_ = ~uint64_t{0};
};

// The filter of the lists that NextEntryLine tries: the entry, search start,
// prompt and result line templates.
const LineFilter& TheScanFilter();
// The filter of those lists and of the host's entry dialogue (ComposeTemplates
// from the second on) together.
const LineFilter& TheScanOrDialogueFilter();

// A line against the lists that NextEntryLine tries, at once: the entry
// template number (as MatchEntryTemplates gives it), and whether the line
// matches each of the other lists; a list left out of lists counts as not
// matched.
enum ScanList : unsigned {
  kEntryList = 1,
  kReadSinceList = 2,
  kFileSinceList = 4,
  kPromptList = 8,
  kBoardSearchList = 16,
  kFileSearchList = 32,
  kEveryScanList = 63,
};
class ScanMatch {
 public:
  explicit ScanMatch(uint32_t bits = 0) : bits_(bits) {}
  int entry() const { return static_cast<int>(bits_ & kEntryBits); }
  bool read_since() const { return (bits_ & Bit(kReadSinceList)) != 0; }
  bool file_since() const { return (bits_ & Bit(kFileSinceList)) != 0; }
  bool prompt() const { return (bits_ & Bit(kPromptList)) != 0; }
  bool board() const { return (bits_ & Bit(kBoardSearchList)) != 0; }
  bool area() const { return (bits_ & Bit(kFileSearchList)) != 0; }
  bool any() const { return bits_ != 0; }
  // The match with the lists left out of lists counted as not matched.
  ScanMatch Within(unsigned lists) const {
    return ScanMatch(bits_ & (kEntryBits | (lists << kListShift)));
  }
  // The bit of a list other than the entry list, above the entry number.
  static constexpr uint32_t Bit(ScanList list) { return list << kListShift; }

 private:
  static constexpr int kListShift = 7;
  static constexpr uint32_t kEntryBits = (1u << kListShift) - 1;
  uint32_t bits_;
};
ScanMatch MatchScanLists(std::string_view line, unsigned lists = kEveryScanList);

// Entry template numbers.
enum EntryTemplate : int {
  kMessageLine = 1,
  kMailLine = 2,
  kTelegramBellLine = 3,
  kTelegramLine = 4,
  kNewFileLine = 5,
  kOneLineBoardLine = 6,
  kMailStatusLine = 7,
  kDownloadStatusLine = 8,
  kAccessLogLine = 9,
  kTelegramBlankLine = 10,
};

// Where a board's result line holds "#" when the board is a one-line board.
constexpr size_t kOneLineMarkOffset = 6;

}  // namespace vope
