// The text search: a text looked for in what the reader shows of the entries
// (the rows above each body and the display lines of the body), forward or
// backward from a place, around the log once. A pass over the log's bytes in
// large blocks finds where the text may stand; only the entries there are
// read as the reader shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "browse/browsing.h"

namespace vope {

enum class SearchDirection { kForward, kBackward };

// The text looked for: ASCII letters match in either case; the bytes of a
// double-byte character, its second byte too, only as they stand.
class SearchText {
 public:
  explicit SearchText(std::string_view text);
  size_t size() const { return lower_.size(); }
  // Whether the size() bytes at p are the text.
  bool MatchesAt(const char* p) const;
  // Where the text first (forward) or last (backward) begins in the line on a
  // character's first byte, characters walked from the line's start, never in
  // a colour sequence; npos when nowhere.
  size_t FindIn(std::string_view line, SearchDirection direction) const;
  // The first and the last position p below limit at which the bytes are the
  // text, whatever the characters; data holds limit + size() - 1 bytes. npos
  // when none.
  size_t FirstRaw(const char* data, size_t limit) const;
  size_t LastRaw(const char* data, size_t limit) const;

 private:
  std::string lower_;  // the text, its letters in lower case
  std::string fold_;   // 0x20 for a letter that matches in either case, else 0
};

struct TextMatch {
  int32_t entry = 0;
  ShownPlace place;
  size_t start = 0;  // in the line's text
  size_t length = 0;
  bool wrapped = false;  // found after going round the log's end (forward) or start (backward)
  // The match as the reader shows it.
  ReaderMatch Shown() const { return ReaderMatch{entry, place, start, length}; }
};

// Where a search begins: with the entry after (forward) or before (backward)
// the entry, which is searched last; or within the entry, at its line place,
// or at the line after (before) it.
struct SearchStart {
  static SearchStart After(int32_t entry) { return SearchStart{entry, false, {}, false}; }
  static SearchStart Within(int32_t entry, ShownPlace place, bool skip_place) {
    return SearchStart{entry, true, place, skip_place};
  }
  int32_t entry = 0;
  bool within = false;
  ShownPlace place;
  bool skip_place = false;
};

// The first match in the direction, the entry the search began in searched
// last (the part of it before the start, forward, or after it, backward).
std::optional<TextMatch> FindText(OpenLog& log, const SearchText& text, SearchDirection direction,
                                  const SearchStart& start);

// The prompt for the text: "/" and "?" of the list and the reader, which
// says the direction and the last search's text. Returns the text to search
// for: what was typed, or the last search's text when nothing was (nothing
// when there was none, or ESC was typed).
std::string SearchPrompt(SearchDirection direction);
std::string SearchDefault(const std::string& last_search);
std::optional<std::string> AskSearchText(Screen& screen, SearchDirection direction,
                                         std::string& last_search);
// Asks for the text and searches in the direction from the start, the title
// bar drawn anew; the box of the thread search when nothing is found, and
// then no match is shown.
std::optional<TextMatch> SearchFromPrompt(Browsing& b, SearchDirection direction,
                                          const SearchStart& start);
// What the title bar says of a match found after going round.
const char* WrapNotice(SearchDirection direction);

}  // namespace vope
