#include "browse/text_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <vector>

#include "base/sjis.h"
#include "base/text_utils.h"
#include "browse/reader.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "log/entry_rows.h"
#include "log/templates.h"

namespace vope {

namespace {

constexpr size_t npos = std::string::npos;
constexpr int kSearchFieldWidth = 52;
// The log is read in blocks of this size.
constexpr size_t kBlockBytes = 1 << 20;
// The bytes from an entry's start on that the reader can show of it: a few
// rows above the body, and the display lines of the body.
constexpr int64_t kShownSpan =
    (kLineTableCapacity + 8) * static_cast<int64_t>(kDisplayLineBytes + 2);

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint64_t Broadcast(char c) {
  return 0x0101010101010101ULL * static_cast<unsigned char>(c);
}

// The high bit of each byte of x that is 0, and of no other.
uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The place in memory order of the first byte marked by ZeroBytes, and the
// marks without it.
size_t FirstMarked(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<size_t>(std::countl_zero(marks)) / 8;
  }
}
uint64_t WithoutFirstMarked(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return marks & (marks - 1);
  } else {
    return marks & ~(0x8000000000000000ULL >> std::countl_zero(marks));
  }
}

}  // namespace

SearchText::SearchText(std::string_view text) : lower_(text), fold_(text.size(), '\0') {
  for (size_t i = 0; i < text.size();) {
    if (IsLeadByte(text[i])) {
      i += 2;  // a double-byte character matches only as it stands
      continue;
    }
    if (IsAsciiLetter(text[i])) {
      lower_[i] = static_cast<char>(text[i] | 0x20);
      fold_[i] = 0x20;
    }
    ++i;
  }
}

bool SearchText::MatchesAt(const char* p) const {
  for (size_t i = 0; i < lower_.size(); ++i) {
    if ((p[i] | fold_[i]) != lower_[i]) return false;
  }
  return true;
}

size_t SearchText::FindIn(std::string_view line, SearchDirection direction) const {
  if (lower_.empty()) return npos;
  size_t found = npos;
  for (size_t i = 0; i + lower_.size() <= line.size();) {
    if (const size_t sgr = line[i] == '\x1b' ? SgrLengthAt(line, i) : 0) {
      i += sgr;  // a colour sequence shows nothing
      continue;
    }
    if (MatchesAt(line.data() + i)) {
      if (direction == SearchDirection::kForward) return i;
      found = i;
    }
    i += IsLeadByte(line[i]) ? 2 : 1;
  }
  return found;
}

// Two bytes of the text, its first and its last, are tested eight places at
// a time; where both stand, the whole text is compared.
size_t SearchText::FirstRaw(const char* data, size_t limit) const {
  if (lower_.empty()) return npos;
  const size_t last = lower_.size() - 1;
  const uint64_t first_byte = Broadcast(lower_[0]), first_fold = Broadcast(fold_[0]);
  const uint64_t last_byte = Broadcast(lower_[last]), last_fold = Broadcast(fold_[last]);
  size_t i = 0;
  for (; i + 8 <= limit; i += 8) {
    uint64_t at_first, at_last;
    std::memcpy(&at_first, data + i, sizeof(at_first));
    std::memcpy(&at_last, data + i + last, sizeof(at_last));
    uint64_t marks =
        ZeroBytes(((at_first | first_fold) ^ first_byte) | ((at_last | last_fold) ^ last_byte));
    for (; marks != 0; marks = WithoutFirstMarked(marks)) {
      const size_t p = i + FirstMarked(marks);
      if (MatchesAt(data + p)) return p;
    }
  }
  for (; i < limit; ++i) {
    if (MatchesAt(data + i)) return i;
  }
  return npos;
}

size_t SearchText::LastRaw(const char* data, size_t limit) const {
  size_t found = npos;
  for (size_t from = 0; from < limit;) {
    const size_t p = FirstRaw(data + from, limit - from);
    if (p == npos) break;
    found = from + p;
    from = found + 1;
  }
  return found;
}

namespace {

// The log's bytes from a position, up to where the scan read it: one pass of
// large reads of the log's file, or, when the file cannot be opened again,
// reads of the open log.
void ReadLogBytes(OpenLog& log, int64_t from, size_t n, std::string& out) {
  size_t got = 0;
  n = static_cast<size_t>(std::clamp<int64_t>(log.log_end - from, 0, static_cast<int64_t>(n)));
  if (auto file = SequentialFile::Open(log.log_path, from, from + static_cast<int64_t>(n))) {
    // A log smaller than a block gets a buffer of its size.
    const int64_t size = file->FileSize();
    if (size >= 0)
      n = static_cast<size_t>(std::clamp<int64_t>(size - from, 0, static_cast<int64_t>(n)));
    out.resize(n);
    while (got < n) {
      const size_t read = file->Read(out.data() + got, n - got);
      if (read == 0) break;
      got += read;
    }
  } else if (log.log && log.log->Seek(from)) {
    out = log.log->Read(n);
    got = out.size();
  }
  out.resize(got);
}

// The log's bytes as the search goes through them: one block of the log at a
// time (blocks begin at multiples of kBlockBytes, so that a search that comes
// back to a block finds it held), with the tail bytes behind it that a text
// beginning in the block may take.
class LogBytes {
 public:
  LogBytes(OpenLog& log, size_t tail) : log_(log), tail_(tail) {}
  // The block that holds the position and its tail (fewer bytes at the
  // log's end); start receives the block's position.
  std::string_view Block(int64_t position, int64_t& start) {
    start = position / static_cast<int64_t>(kBlockBytes) * static_cast<int64_t>(kBlockBytes);
    if (start != start_) {
      start_ = start;
      ReadLogBytes(log_, start, kBlockBytes + tail_, bytes_);
    }
    return bytes_;
  }
  // The bytes from the position to, at most, to, where the block held has
  // them (fewer at the block's or the log's end); empty where it has not.
  std::string_view Held(int64_t from, int64_t to) const {
    if (start_ < 0 || from < start_ || from >= start_ + static_cast<int64_t>(bytes_.size())) {
      return {};
    }
    return std::string_view(bytes_).substr(static_cast<size_t>(from - start_),
                                           static_cast<size_t>(std::max<int64_t>(0, to - from)));
  }

 private:
  OpenLog& log_;
  size_t tail_;
  std::string bytes_;
  int64_t start_ = -1;
};

// The first match in lines [from, to) in the direction.
std::optional<TextMatch> FindInLines(const std::vector<ShownLine>& lines, size_t from, size_t to,
                                     const SearchText& text, SearchDirection direction,
                                     int32_t entry) {
  to = std::min(to, lines.size());
  for (size_t k = 0; from + k < to; ++k) {
    const size_t i = direction == SearchDirection::kForward ? from + k : to - 1 - k;
    const size_t at = text.FindIn(lines[i].text, direction);
    if (at != npos) return TextMatch{entry, lines[i].place, at, text.size(), false};
  }
  return std::nullopt;
}

// The lines come in screen order: the rows above the body by row, then the
// body lines. The index of the first line not before the place.
size_t IndexOf(const std::vector<ShownLine>& lines, ShownPlace place) {
  auto key = [](ShownPlace p) { return std::pair(p.row == 0, p.row == 0 ? p.body_line : p.row); };
  return static_cast<size_t>(
      std::lower_bound(lines.begin(), lines.end(), key(place),
                       [&](const ShownLine& l, const auto& k) { return key(l.place) < k; }) -
      lines.begin());
}

// The search over whole entries. The text can be shown of an entry only
// where its bytes stand: in the entry's own bytes (from its start to the next
// entry's), in a row that comes from elsewhere (a title, a file area's line),
// or, for an entry whose body runs on into the next entries, in the bytes
// behind its own. The log is scanned for the text's bytes; only the entries
// where they may be shown are read as the reader shows them.
class EntrySearch {
 public:
  EntrySearch(OpenLog& log, const SearchText& text, SearchDirection direction)
      : log_(log), text_(text), direction_(direction), bytes_(log, text.size() - 1) {
    const std::vector<IndexRecord> records = ReadIndexRecords(log);
    starts_.reserve(records.size());
    kinds_.reserve(records.size());
    areas_.reserve(records.size());
    for (const IndexRecord& r : records) {
      starts_.push_back(static_cast<uint32_t>(r.position));
      kinds_.push_back(r.kind);
      areas_.push_back(r.value);
    }
    const int64_t size = FileSize(log.log_path);
    log_size_ = size >= 0 ? size : int64_t{1} << 32;
    for (int kind = 0; kind < kKinds; ++kind) {
      const char* title = FixedRowText(kind);
      title_shows_text_[kind] = title != nullptr && text_.FindIn(title, direction) != npos;
    }
  }

  int32_t count() const { return static_cast<int32_t>(starts_.size()); }

  // The entries from first to last in the search's direction.
  std::optional<TextMatch> Entries(int32_t first, int32_t last) {
    first = std::clamp(first, -1, count());
    last = std::clamp(last, -1, count());
    return direction_ == SearchDirection::kForward ? Forward(first, last) : Backward(first, last);
  }

  std::optional<TextMatch> InEntry(int32_t entry) {
    const std::vector<ShownLine> lines = ShownLines(log_, entry);
    return FindInLines(lines, 0, lines.size(), text_, direction_, entry);
  }

 private:
  static constexpr int kKinds = kAccessLog + 1;

  int64_t Start(int32_t e) const { return starts_[static_cast<size_t>(e)]; }
  int64_t End(int32_t e) const { return e + 1 < count() ? Start(e + 1) : log_size_; }
  // The entry whose own bytes hold the position.
  int32_t EntryAt(int64_t position) const {
    return static_cast<int32_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                starts_.begin()) -
           1;
  }

  // Whether a row of the entry that is not of its own bytes shows the text.
  bool RowFromElsewhereShows(int32_t e) {
    const int kind = kinds_[static_cast<size_t>(e)];
    if (kind != kNewFileNotice) return kind < kKinds && title_shows_text_[kind];
    const int area = areas_[static_cast<size_t>(e)];
    auto known = area_shows_text_.find(area);
    if (known == area_shows_text_.end()) {
      known =
          area_shows_text_.emplace(area, text_.FindIn(FileAreaRow(log_, area), direction_) != npos)
              .first;
    }
    return known->second;
  }

  // A first test on the bytes held, which says yes only where the reader
  // shows nothing of the entry behind its own bytes (see ShowsOnlyItsOwnBytes):
  // the rows above the body take no more than the entry's first lines (a line
  // read ends at LF, a line skipped at CR LF, a one-line board's skip begins
  // 48 bytes in), the next entry begins a line, and that line ends the body.
  bool EndsBeforeNextEntry(int32_t e, int64_t next) const {
    const int64_t start = Start(e);
    const std::string_view bytes = bytes_.Held(start, next + kDisplayLineBytes);
    const size_t own = static_cast<size_t>(next - start);
    if (own == 0 || bytes.size() <= own || bytes[own - 1] != '\n') return false;
    const int kind = kinds_[static_cast<size_t>(e)];
    // The rows as the reader reads them, from the one table of them.
    const size_t rows_end = HeaderRowsEnd(bytes.substr(0, own), kind);
    if (rows_end == npos) return false;
    if (!HasBody(kind)) return true;
    std::string_view line = bytes.substr(own, kDisplayLineBytes);
    line = line.substr(0, line.find('\n') == npos ? line.size() : line.find('\n') + 1);
    return EndsBody(line, kind);
  }

  // Whether the reader shows nothing of the entry behind its own bytes: its
  // rows end before the next entry, and its body ends at the next entry's
  // line, which is a line that ends its body.
  bool ShowsOnlyItsOwnBytes(int32_t e) {
    if (e + 1 >= count()) return true;
    const int64_t next = Start(e + 1);
    if (EndsBeforeNextEntry(e, next)) return true;
    const int kind = SkipRowsAboveBody(log_, e);
    InFile& file = *log_.log;
    if (kind < kBoardMessage || kind > kAccessLog) return true;  // it shows nothing
    if (file.Tell() > next) return false;
    if (kind == kTelegram) return true;
    if (next == 0 || !file.Seek(next - 1) || file.ReadByte() != '\n') return false;
    const std::string line = ReadDisplayLine(file);
    return EndsBody(line, kind);
  }

  // Whether the entry needs to be read: a row from elsewhere shows the text,
  // or it may show the bytes found at position beyond its own (-1: none).
  bool MayShow(int32_t e, int64_t found_beyond) {
    if (RowFromElsewhereShows(e)) return true;
    return found_beyond >= 0 && found_beyond < Start(e) + kShownSpan && !ShowsOnlyItsOwnBytes(e);
  }

  // The last position at which the text's bytes can begin in the block
  // (behind it, what the log holds is too short for them).
  int64_t StartsEnd(int64_t start, std::string_view block) const {
    const int64_t held =
        start + static_cast<int64_t>(block.size()) - static_cast<int64_t>(text_.size()) + 1;
    return std::min(start + static_cast<int64_t>(kBlockBytes), held);
  }

  // The first position in [from, to) where the text's bytes begin; -1 when none.
  int64_t FirstRaw(int64_t from, int64_t to) {
    for (int64_t p = from; p < to;) {
      int64_t start = 0;
      const std::string_view block = bytes_.Block(p, start);
      const int64_t stop = std::min(to, StartsEnd(start, block));
      if (stop <= p) return -1;  // the log's end
      const size_t at = text_.FirstRaw(block.data() + (p - start), static_cast<size_t>(stop - p));
      if (at != npos) return p + static_cast<int64_t>(at);
      p = stop;
    }
    return -1;
  }

  // The last position in [from, to) where the text's bytes begin; -1 when none.
  int64_t LastRaw(int64_t from, int64_t to) {
    for (int64_t q = std::min(to, log_size_); q > from;) {
      int64_t start = 0;
      const std::string_view block = bytes_.Block(q - 1, start);
      const int64_t low = std::max(from, start);
      const int64_t high = std::min(q, StartsEnd(start, block));
      if (high > low) {
        const size_t at =
            text_.LastRaw(block.data() + (low - start), static_cast<size_t>(high - low));
        if (at != npos) return low + static_cast<int64_t>(at);
      }
      q = low;
    }
    return -1;
  }

  std::optional<TextMatch> Forward(int32_t first, int32_t last) {
    for (int32_t e = first; e <= last && e >= 0;) {
      const int64_t found = FirstRaw(Start(e), std::min(log_size_, End(last) + kShownSpan));
      const int32_t holder = found < 0 ? last + 1 : std::max(e, EntryAt(found));
      for (int32_t g = e; g < holder && g <= last; ++g) {
        if (!MayShow(g, found)) continue;
        if (auto m = InEntry(g)) return m;
      }
      if (holder > last) return std::nullopt;
      if (auto m = InEntry(holder)) return m;
      e = holder + 1;
    }
    return std::nullopt;
  }

  std::optional<TextMatch> Backward(int32_t first, int32_t last) {
    if (first < last || first >= count()) return std::nullopt;
    // The nearest bytes found behind the entries passed, which an entry
    // whose body runs on may show.
    int64_t beyond = FirstRaw(End(first), std::min(log_size_, End(first) + kShownSpan));
    for (int32_t e = first; e >= last;) {
      const int64_t found = LastRaw(Start(last), End(e));
      const int32_t holder = found < 0 ? last - 1 : std::min(e, EntryAt(found));
      for (int32_t g = e; g > holder && g >= last; --g) {
        if (!MayShow(g, beyond)) continue;
        if (auto m = InEntry(g)) return m;
      }
      if (holder < last) return std::nullopt;
      if (auto m = InEntry(holder)) return m;
      const int64_t own = FirstRaw(Start(holder), End(holder));
      beyond = own >= 0 ? own : found;
      e = holder - 1;
    }
    return std::nullopt;
  }

  OpenLog& log_;
  const SearchText& text_;
  SearchDirection direction_;
  LogBytes bytes_;
  std::vector<int64_t> starts_;
  std::vector<uint8_t> kinds_;
  std::vector<int16_t> areas_;
  int64_t log_size_ = 0;
  bool title_shows_text_[kKinds] = {};
  std::map<int, bool> area_shows_text_;
};

std::optional<TextMatch> Wrapped(std::optional<TextMatch> m) {
  if (m) m->wrapped = true;
  return m;
}

}  // namespace

std::optional<TextMatch> FindText(OpenLog& log, const SearchText& text, SearchDirection direction,
                                  const SearchStart& start) {
  if (text.size() == 0) return std::nullopt;
  EntrySearch search(log, text, direction);
  const int32_t count = search.count();
  if (count == 0) return std::nullopt;
  const int32_t s = std::clamp(start.entry, 0, count - 1);
  const bool forward = direction == SearchDirection::kForward;
  if (!start.within) {
    if (auto m = forward ? search.Entries(s + 1, count - 1) : search.Entries(s - 1, 0)) return m;
    return Wrapped(forward ? search.Entries(0, s) : search.Entries(count - 1, s));
  }
  // Within the entry: its lines from the start on, the other entries, then its
  // lines before the start.
  const std::vector<ShownLine> lines = ShownLines(log, s);
  const size_t at = IndexOf(lines, start.place);
  const bool on_place = at < lines.size() && lines[at].place == start.place;
  if (forward) {
    const size_t from = on_place && start.skip_place ? at + 1 : at;
    if (auto m = FindInLines(lines, from, lines.size(), text, direction, s)) return m;
    if (auto m = search.Entries(s + 1, count - 1)) return m;
    if (auto m = search.Entries(0, s - 1)) return Wrapped(m);
    return Wrapped(FindInLines(lines, 0, from, text, direction, s));
  }
  const size_t to = on_place && !start.skip_place ? at + 1 : at;
  if (auto m = FindInLines(lines, 0, to, text, direction, s)) return m;
  if (auto m = search.Entries(s - 1, 0)) return m;
  if (auto m = search.Entries(count - 1, s + 1)) return Wrapped(m);
  return Wrapped(FindInLines(lines, to, lines.size(), text, direction, s));
}

std::string SearchPrompt(SearchDirection direction) {
  return Format("%s：検索する文字列を入力して下さい",
                direction == SearchDirection::kForward ? "前方検索" : "後方検索");
}

std::string SearchDefault(const std::string& last_search) {
  if (last_search.empty()) return std::string();
  return Format("空のまま Enter で「%s」", last_search.c_str());
}

std::optional<std::string> AskSearchText(Screen& screen, SearchDirection direction,
                                         std::string& last_search) {
  std::string typed;
  if (InputLine(screen, SearchPrompt(direction), SearchDefault(last_search), kSearchFieldWidth,
                typed) != kInputEnter) {
    return std::nullopt;
  }
  if (typed.empty()) {
    if (last_search.empty()) return std::nullopt;
    return last_search;
  }
  last_search = typed;
  return typed;
}

std::optional<TextMatch> SearchFromPrompt(Browsing& b, SearchDirection direction,
                                          const SearchStart& start) {
  const std::optional<std::string> text =
      AskSearchText(b.screen(), direction, b.choices.last_search);
  if (!text) return std::nullopt;
  // What an earlier search said in the title bar is over.
  DrawTitleBar(b.screen());
  ShowMessage(b.screen(), "", "☆  検索中  ☆", "", Wait::kNo);
  std::optional<TextMatch> found = FindText(b.log, SearchText(*text), direction, start);
  if (!found) {
    b.page.match = ReaderMatch{};  // nor is an earlier match shown
    ShowMessage(b.screen(), "", "見つかりませんでした", "", Wait::kForKey);
  }
  return found;
}

const char* WrapNotice(SearchDirection direction) {
  return direction == SearchDirection::kForward ? "先頭から検索しました" : "末尾から検索しました";
}

}  // namespace vope
