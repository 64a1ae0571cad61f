/*
 * Turns a log's header and footer files into entry counts and orders of use, keeping entry numbers
 * and not the texts. One routine serves both kinds, steered by constants that hold member pointers
 * and box texts. Headers must be loaded first, because that step zeroes both counts before the
 * footers fill their own list.
 */
#include "config/header_footer.h"

#include <algorithm>
#include <utility>

#include "console/dialogs.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr size_t kSeparatorLineRead = 81;
constexpr int kShuffleSwapsPerEntry = 5;

// What differs between the header and the footer file.
struct FileKind {
  std::string LogRows::*name;
  EntryOrder HeaderFooterLists::*list;
  const char* context;     // the not-found box's context line
  const char* limit_line;  // the box of more than 256 entries
};

constexpr FileKind kHeaders = {&LogRows::head_file, &HeaderFooterLists::headers, "ヘッダファイル",
                               "ヘッダの登録数は２５６件までです。"};
constexpr FileKind kFooters = {&LogRows::foot_file, &HeaderFooterLists::footers, "フッタファイル",
                               "フッタの登録数は２５６件までです。"};

int CountSeparatorLines(InFile& file) {
  int separators = 0;
  std::string line;
  while (file.ReadLine(line, kSeparatorLineRead)) {
    if (line[0] == '#') ++separators;
    file.SkipRestOfLine(line);  // only a line's start can make a separator
  }
  return separators;
}

void Load(const FileKind& kind, Screen& screen, const std::string& program_dir, const LogRows& rows,
          bool shuffle, Random& random, HeaderFooterLists& lists) {
  const std::string path = program_dir + rows.*kind.name;
  auto file = InFile::OpenResource(path);
  if (!file) {
    ShowNotFound(screen, kind.context, path);
    // The file is dereferenced below, so this call must not return.
    AbortProgram(screen, AbortMode::kFatalBox);
  }
  EntryOrder& list = lists.*kind.list;
  // Entries lie between separators, so four separator lines give three entries; a file without any
  // would give -1, which is raised to 0.
  list.count = std::max(0, CountSeparatorLines(*file) - 1);
  // The cut must come before the loop below, which writes one slot of the fixed array per entry:
  // 300 entries become 256, numbered 0 to 255.
  if (list.count > kMaxHeaderEntries) {
    ShowMessage(screen, kind.limit_line, "", "２５６件より多い分は無視されます。", Wait::kForKey);
    PrepareScreen(screen, PrepareMode::kNoRule);
    list.count = kMaxHeaderEntries;
  }
  for (int i = 0; i < list.count; ++i) list.order[i] = static_cast<int16_t>(i);
  if (shuffle) ShuffleOrder(list, random);
}

}  // namespace

void LoadHeaderFooter(Screen& screen, const std::string& program_dir, const LogRows& rows,
                      bool shuffle, Random& random, HeaderFooterLists& lists) {
  LoadHeaders(screen, program_dir, rows, shuffle, random, lists);
  LoadFooters(screen, program_dir, rows, shuffle, random, lists);
}

void LoadHeaders(Screen& screen, const std::string& program_dir, const LogRows& rows, bool shuffle,
                 Random& random, HeaderFooterLists& lists) {
  lists.headers.count = 0;
  lists.footers.count = 0;
  Load(kHeaders, screen, program_dir, rows, shuffle, random, lists);
}

void LoadFooters(Screen& screen, const std::string& program_dir, const LogRows& rows, bool shuffle,
                 Random& random, HeaderFooterLists& lists) {
  Load(kFooters, screen, program_dir, rows, shuffle, random, lists);
}

void ShuffleOrder(EntryOrder& list, Random& random) {
  const int n = list.count;
  if (n <= 0) return;
  // Read before the swaps, which may move it; right after a load it is the highest entry number.
  const int16_t last = list.order[n - 1];
  for (int i = 0; i < kShuffleSwapsPerEntry * n; ++i) {
    const int a = random.Next() % n;
    const int b = random.Next() % n;
    std::swap(list.order[a], list.order[b]);
  }
  // Swapping the two ends keeps the list a permutation. If {0, 1} was drawn as {1, 0}, it turns
  // back into {0, 1}; a single entry swaps with itself.
  if (list.order[0] == last) std::swap(list.order[0], list.order[n - 1]);
}

}  // namespace vope
