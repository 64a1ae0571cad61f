/*
 * Lets the user walk through directories and pick a log, keeping the place in a FileChooser that
 * outlasts each visit. ChooseLog calls BrowseLogDir, which lists the directory and runs RunChooser
 * again after each directory picked, until a file is picked or the user quits. RunChooser wraps
 * the FileChooser in a Visit and hands the command loop a table of small functions, each of which
 * changes the cursor or the listing and returns what must be drawn next. The cursor is chooser_top
 * plus chooser_pos, so whatever shortens the listing must also bring these two back into range.
 */
#include "chooser/file_chooser.h"

#include <algorithm>

#include "base/text_utils.h"
#include "config/config_file.h"
#include "config/log_rows.h"
#include "config/up_file_prep.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "console/help.h"
#include "console/keys.h"
#include "console/screen_result.h"

namespace vope {

namespace {

// The 8.3 layout of a cell: a base of 8 columns and an extension of 4 with its dot.
constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 4;
constexpr char kShortenedMark = '~';
// A cell takes 13 columns, so 2 blank ones part it from the next. The fifth cell starts at column
// 4 * 15 + 3 = 63 and ends at 75, within an 80-column row.
constexpr int kCellStride = 15;
constexpr int kFirstCellColumn = 3;
constexpr int kMaskFieldWidth = 52;
constexpr int kMaskRow = 1;
constexpr int kDirectoryRow = 2;
constexpr size_t kShownDirectoryBytes = 76;
constexpr int kDriveDigits = 9;  // 1 to 9 stand for the drives A to I
constexpr size_t kDigitGroup = 3;

struct NameParts {
  std::string base;
  std::string extension;  // with its dot
};

NameParts SplitAt(const std::string& name, size_t dot) {
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

bool Fits(const NameParts& parts) {
  return parts.base.size() <= kBaseWidth && parts.extension.size() <= kExtensionWidth;
}

// A DOS name splits at its first dot. A longer name splits at its last dot, so
// that its own extension shows; what still does not fit is cut, the base to 7
// columns and the mark, the extension to 4, never through a character.
NameParts CellParts(const std::string& name) {
  // A dot is never the second byte of a double-byte character.
  NameParts parts = SplitAt(name, name.find('.'));
  // "x.tar.gz" fails here, as ".tar.gz" has 7 columns; split at its last dot it becomes "x.tar"
  // and ".gz", which fit.
  if (Fits(parts)) return parts;
  const size_t last = name.rfind('.');
  // A name whose only dot comes first is all base: ".bashrc" shows whole in 7 columns, where a
  // split at the dot would leave no base and cut the rest to ".bas".
  parts = SplitAt(name, last == 0 ? std::string::npos : last);
  if (Fits(parts)) return parts;
  // The base gets the mark even when only the extension is too long: "notes.markdown" becomes
  // "notes~" and ".mar". The limit of 7 leaves the eighth column for the mark.
  CutToLimit(parts.base, kBaseWidth - 1);
  parts.base += kShortenedMark;
  CutToLimit(parts.extension, kExtensionWidth);
  return parts;
}

// used must not exceed width, as the unsigned difference would wrap to a huge count. CellParts
// keeps both parts within their widths.
std::string Blanks(size_t used, size_t width) {
  return std::string(width - used, ' ');
}

// What a visit's commands work on.
struct Visit {
  const Session& session;
  Screen& display;
  FileChooser& c;
  int chosen = kNoChoice;
  Screen& screen() { return display; }
  int page() const { return ChooserPage(display.options()); }
  int count() const { return static_cast<int>(c.list.size()); }
  int cursor() const { return c.chooser_top + c.chooser_pos; }
  // Null when the listing is empty. The pointer goes into c.list, so it must not be used after
  // Relist, which clears that list.
  const ChooserEntry* entry() const {
    return cursor() < count() ? &c.list[static_cast<size_t>(cursor())] : nullptr;
  }
  // The cursor's entry drawn plainly before the cursor moves on the page.
  ScreenResult MoveOnPage(int place) {
    DrawChooserEntry(screen(), c, c.chooser_pos, false);
    c.chooser_pos = place;
    return ScreenResult::kShowLine;
  }
  // Draws nothing itself: every cell changes with the page, so the whole screen is asked for anew.
  ScreenResult TurnPage(int top, int place) {
    c.chooser_top = top;
    c.chooser_pos = place;
    return ScreenResult::kRedraw;
  }
  // The order matters: the cursor is checked against the count of the new listing.
  void Relist() {
    ListDirectory(c);
    KeepCursorInList(c, page());
  }
};

ScreenResult Up(Visit& v) {
  const int pos = v.c.chooser_pos;
  if (pos >= kChooserColumns) return v.MoveOnPage(pos - kChooserColumns);
  if (v.c.chooser_top == 0) return ScreenResult::kStay;
  // The page before is always full, so its last row has an entry in this column. With pages of
  // 100, place 2 of the second page leads to place 100 - 5 + 2 = 97 of the first.
  return v.TurnPage(v.c.chooser_top - v.page(), v.page() - kChooserColumns + pos);
}

ScreenResult Down(Visit& v) {
  const int pos = v.c.chooser_pos;
  // Asks for an entry straight below, not just for a later one. On a short last row the cursor
  // therefore stays, though Right could still move on.
  if (v.cursor() + kChooserColumns >= v.count()) return ScreenResult::kStay;
  if (pos + kChooserColumns < v.page()) return v.MoveOnPage(pos + kChooserColumns);
  return v.TurnPage(v.c.chooser_top + v.page(), pos % kChooserColumns);
}

ScreenResult Right(Visit& v) {
  if (v.cursor() + 1 >= v.count()) return ScreenResult::kStay;
  if (v.c.chooser_pos + 1 < v.page()) return v.MoveOnPage(v.c.chooser_pos + 1);
  return v.TurnPage(v.c.chooser_top + v.page(), 0);
}

ScreenResult Left(Visit& v) {
  if (v.cursor() == 0) return ScreenResult::kStay;
  if (v.c.chooser_pos > 0) return v.MoveOnPage(v.c.chooser_pos - 1);
  return v.TurnPage(v.c.chooser_top - v.page(), v.page() - 1);
}

// The cursor to the entry (within the listing), on its page.
ScreenResult MoveTo(Visit& v, int entry) {
  // Must come before the clamp, whose upper bound would be -1, below its lower one; std::clamp is
  // undefined then.
  if (v.count() == 0) return ScreenResult::kStay;
  entry = std::clamp(entry, 0, v.count() - 1);
  if (entry == v.cursor()) return ScreenResult::kStay;
  // The integer division rounds down to the page's first entry: with pages of 100, entry 603 gives
  // top 600 and place 3.
  const int top = entry / v.page() * v.page();
  if (top == v.c.chooser_top) return v.MoveOnPage(entry - top);
  return v.TurnPage(top, entry - top);
}

ScreenResult PageDown(Visit& v) {
  // MoveTo clamps the target, so a step beyond the end lands on the last entry: of 604 entries,
  // 508 + 100 becomes 603.
  return MoveTo(v, v.cursor() + v.page());
}

ScreenResult PageUp(Visit& v) {
  return MoveTo(v, v.cursor() - v.page());
}

ScreenResult First(Visit& v) {
  return MoveTo(v, 0);
}

ScreenResult Last(Visit& v) {
  return MoveTo(v, v.count() - 1);
}

ScreenResult Choose(Visit& v) {
  if (v.entry() == nullptr) return ScreenResult::kStay;
  // Counted from 1, so that the first entry differs from kNoChoice. A directory is returned in the
  // same way, and BrowseLogDir tells the two apart.
  v.chosen = v.cursor() + 1;
  return ScreenResult::kBack;
}

ScreenResult Quit(Visit& v) {
  return ConfirmQuit(v.screen()) == Answer::kYes ? ScreenResult::kEndProgram
                                                 : ScreenResult::kRedraw;
}

ScreenResult Drive(Visit& v) {
  if (ChangeDrive(v.screen(), v.c)) {
    // ChangeDrive has already listed the new drive's directory; the old cursor means nothing
    // there.
    v.c.chooser_top = 0;
    v.c.chooser_pos = 0;
  }
  return ScreenResult::kRedraw;
}

ScreenResult Masks(Visit& v) {
  std::string typed;
  if (InputLine(v.screen(), "ファイルマスクを入力して下さい",
                "複数指定する場合は｢,｣で区切って下さい（４つまで）", kMaskFieldWidth,
                typed) == kInputEnter) {
    // Reached only when the input ended with Enter, so leaving the prompt in another way keeps the
    // masks, the cursor and the listing.
    ParseMasks(typed, v.c.masks);
    v.c.chooser_top = 0;
    v.c.chooser_pos = 0;
    ListDirectory(v.c);
  }
  return ScreenResult::kRedraw;
}

ScreenResult Help(Visit& v) {
  ShowHelp(v.screen(), v.session.paths.program_dir);
  return ScreenResult::kRedraw;
}

ScreenResult Credits(Visit& v) {
  ShowCredits(v.screen(), CreditedHandle(v.session.settings));
  return ScreenResult::kRedraw;
}

// The file in the user's editor, by its own name, as the app edits it.
ScreenResult Edit(Visit& v) {
  const ChooserEntry* e = v.entry();
  // edit_file may be unset, and calling an empty std::function throws. ReviewUpFile tests its own
  // function for the same reason.
  if (e == nullptr || e->directory || !v.c.edit_file) return ScreenResult::kStay;
  v.c.edit_file(v.c.logdir + e->file.name);
  v.Relist();
  return ScreenResult::kRedraw;
}

// A file, never a directory; never an up file another run holds.
ScreenResult Delete(Visit& v) {
  const ChooserEntry* e = v.entry();
  if (e == nullptr || e->directory) return ScreenResult::kStay;
  const std::string path = v.c.logdir + e->file.name;
  if (AskYesNo(v.screen(), Format("%s を削除しますか？", e->file.display.c_str()), "") ==
      Answer::kYes) {
    FileLock lock;
    // The file is deleted only if HoldFromOtherRuns agrees, but the directory is listed anew
    // either way.
    if (HoldFromOtherRuns(v.screen(), path, lock)) DeleteFile(path);
    v.Relist();
  }
  return ScreenResult::kRedraw;
}

// U: the up file of the log under the cursor, or of no log on a directory;
// the listing then shows the backups it may have made.
ScreenResult ReviewUpFile(Visit& v) {
  if (!v.c.review_up_file) return ScreenResult::kStay;
  const ChooserEntry* e = v.entry();
  v.c.review_up_file(v.c.logdir, e != nullptr && !e->directory ? e->file.name : "");
  v.Relist();
  return ScreenResult::kRedraw;
}

ScreenResult Shell(Visit& v) {
  ShellEscape(v.screen());
  return ScreenResult::kRedraw;
}

const CommandRow<Visit> kChooserCommands[] = {
    {CmdUp, Up},        {CmdDown, Down},     {CmdRight, Right}, {CmdLeft, Left},
    {CmdEnter, Choose}, {CmdSpace, Choose},  {CmdQuit, Quit},   {CmdEscape, Quit},
    {CmdDrive, Drive},  {CmdMail, Masks},    {CmdHelp, Help},   {CmdAbout, Credits},
    {CmdEdit, Edit},    {CmdDelete, Delete}, {CmdShell, Shell}, {CmdUpFile, ReviewUpFile},
};

// The paging keys; any other key is ignored.
const CommandRow<Visit> kPagingCommands[] = {
    {CmdPageDown, PageDown},
    {CmdPageUp, PageUp},
    {CmdHome, First},
    {CmdEnd, Last},
};

ScreenResult PageOrIgnore(Visit& v, int command) {
  // A command without a row in the table yields no result, which becomes kStay, so nothing is
  // redrawn.
  return RunCommandRow<Visit>(kPagingCommands, v, command).value_or(ScreenResult::kStay);
}

void DrawListing(Visit& v) {
  DrawChooser(v.screen(), v.c);
}

void DrawCursor(Visit& v) {
  DrawChooserEntry(v.screen(), v.c, v.c.chooser_pos, true);
}

void ShowPlace(Visit& v) {
  DrawStatusLine(v.screen(), ChooserStatus(v.c, v.page()));
}

const CommandScreen<Visit> kChooserScreen = {kChooserCommands, PageOrIgnore, DrawListing,
                                             DrawCursor, ShowPlace};

char UpperLetter(char c) {
  // ToUpperAscii works on a string in place, hence the string of one character.
  std::string text(1, c);
  ToUpperAscii(text);
  return text[0];
}

// Makes the directory current and logdir its full path; a directory that
// cannot be entered leaves logdir as it was.
void MakeCurrent(FileChooser& c, const std::string& dir) {
  if (!ChangeDirectory(dir)) return;
  std::string full = CurrentDirectory();
  if (full.empty()) return;
  // The separator is needed because the paths of files and subdirectories are made by joining
  // logdir and a name directly.
  AddBackslash(full);
  c.logdir = full;
}

}  // namespace

std::string SizeText(int64_t size) {
  const std::string digits = std::to_string(size);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of 3: in
    // 1234567 at i = 1 (6 left) and i = 4 (3 left). The test of i keeps 123456 from starting with
    // a comma.
    if (i > 0 && (digits.size() - i) % kDigitGroup == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + "バイト";
}

std::string DateText(const LocalTime& t) {
  return Format("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

StatusLine ChooserStatus(const FileChooser& c, int page) {
  const int count = static_cast<int>(c.list.size());
  // Rounds up: 127 entries in pages of 100 give 226 / 100 = 2. An empty listing still counts as
  // one page.
  const int pages = std::max(1, (count + page - 1) / page);
  const std::string page_place = PlaceText(c.chooser_top / page + 1, pages);
  const int cursor = c.chooser_top + c.chooser_pos;
  if (cursor >= count) return StatusLine{"", {page_place}};
  const ChooserEntry& e = c.list[static_cast<size_t>(cursor)];
  if (e.directory) {
    return StatusLine{e.file.display + kDirSeparator,
                      {"ディレクトリ", DateText(e.file.modified), page_place}};
  }
  return StatusLine{e.file.display, {SizeText(e.file.size), DateText(e.file.modified), page_place}};
}

int ChooserPage(const ScreenOptions& options) {
  return options.PageRows() * kChooserColumns;
}

std::string ChooserCellText(const ChooserEntry& entry) {
  const NameParts parts = CellParts(entry.file.display);
  const char after = entry.directory ? kDirSeparator : ' ';
  // The separator follows the extension directly and the padding comes after it, so the length is
  // 8 + 4 + 1 = 13 for each entry. For ".." the base is empty, which gives 8 blanks, "../" and 2
  // blanks.
  return parts.base + Blanks(parts.base.size(), kBaseWidth) + parts.extension + after +
         Blanks(parts.extension.size(), kExtensionWidth);
}

void AddMatches(FileChooser& c, std::string_view mask, ListingKind kind) {
  for (DirectoryEntry& e : ListMatches(c.logdir, mask, kind)) {
    c.list.push_back({std::move(e), kind == ListingKind::kDirectories});
  }
}

void ListDirectory(FileChooser& c) {
  c.list.clear();
  AddMatches(c, "*.*", ListingKind::kDirectories);
  // The files stay grouped by mask in the order of the masks; they are not sorted together, and a
  // file returned for two masks is appended twice.
  for (const std::string& mask : c.masks) AddMatches(c, mask, ListingKind::kFiles);
}

void KeepCursorInList(FileChooser& c, int page) {
  const int count = static_cast<int>(c.list.size());
  if (c.chooser_top + c.chooser_pos < count) return;
  // When the 101st entry, alone on the second page of 100, is deleted, last is 99 and the cursor
  // goes to top 0, place 99. An empty listing gives 0 and 0, where Visit::entry returns null.
  const int last = count > 0 ? count - 1 : 0;
  c.chooser_top = last / page * page;
  c.chooser_pos = last - c.chooser_top;
}

void EnterDirectory(FileChooser& c, const std::string& name) {
  // If the directory cannot be entered, logdir stays and the same directory is listed again. The
  // cursor is left to the caller.
  MakeCurrent(c, c.logdir + name);
  ListDirectory(c);
}

bool ChangeDrive(Screen& screen, FileChooser& c) {
  FlushKeyboard(screen);
  const int row = screen.options().MiddleRow() + 1;
  auto draw = [&] {
    DrawBox(screen, "ドライブ名を入れて下さい", "", "[   ]");
    MoveCursor(screen, kCentreColumn, row);
    if (c.drive_letter != 0) Print(screen, std::string(1, c.drive_letter));
  };
  draw();
  // The layer gets the same drawing function that was just run. It is declared after draw and row,
  // so it is destroyed before them.
  const ScreenLayer layer(screen, draw);
  const int key = ReadKeyByte(screen);
  if (key == 0) {
    // An extended key arrives as a 0 byte and a second byte. The second must be read here, or it
    // would be taken for the next command.
    ReadKeyByte(screen);  // an extended key names no drive
    return false;
  }
  char letter = 0;
  if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
    letter = UpperLetter(static_cast<char>(key));
  } else if (key >= '1' && key < '1' + kDriveDigits) {
    // A digit counts from A: '3' gives 'A' + 2, the drive C.
    letter = static_cast<char>('A' + (key - '1'));
  }
  if (letter == 0 || !SelectDrive(letter)) return false;
  // Set only after SelectDrive succeeded, so after a refused letter the prompt goes on showing the
  // former drive.
  c.drive_letter = letter;
  MakeCurrent(c, "");
  MoveCursor(screen, kCentreColumn, row);
  Print(screen, std::string(1, c.drive_letter));
  ListDirectory(c);
  return true;
}

void DrawChooserHeader(Screen& screen, const FileChooser& c) {
  PrepareScreen(screen, PrepareMode::kHeaderRows);
  std::string masks;
  for (const std::string& mask : c.masks) masks += (masks.empty() ? "" : ", ") + mask;
  // Only the joined copy is put in capitals; c.masks keeps the case in which the files are
  // matched.
  ToUpperAscii(masks);
  PrintCentered(screen, kMaskRow, Format("%s[ %s ]", "File Mask : ", masks.c_str()),
                CenterMode::kHighlighted);
  std::string dir = ShownPath(c.logdir);
  CutToLimit(dir, kShownDirectoryBytes);
  PrintCentered(screen, kDirectoryRow, Format("%s[ %s ]", "Now Dir : ", dir.c_str()),
                CenterMode::kHighlighted);
}

void DrawChooserEntry(Screen& screen, const FileChooser& c, int place, bool marked) {
  const size_t index = static_cast<size_t>(c.chooser_top + place);
  // Places behind the last entry draw nothing, which leaves the rest of a short last page blank.
  if (index >= c.list.size()) return;
  // The remainder gives the column and the quotient the row: place 97 is cell 2 of body row 19, at
  // column 2 * 15 + 3 = 33.
  MoveCursor(screen, place % kChooserColumns * kCellStride + kFirstCellColumn,
             place / kChooserColumns + kFirstBodyRow);
  if (marked) MarkSelection(screen);
  Print(screen, ChooserCellText(c.list[index]));
  // Sets the default colour again, so that text printed later is not marked too.
  if (marked) SendEscape(screen, screen.options().default_color);
}

void DrawChooser(Screen& screen, const FileChooser& c) {
  PrepareScreen(screen, PrepareMode::kStandard);
  DrawChooserHeader(screen, c);
  for (int place = 0; place < ChooserPage(screen.options()); ++place) {
    // All cells are drawn plain here; the mark comes from DrawCursor, which the command loop gets
    // as a separate function.
    DrawChooserEntry(screen, c, place, false);
  }
}

int RunChooser(const Session& session, Screen& screen, FileChooser& chooser) {
  Visit v{session, screen, chooser};
  // Choose leaves with kBack, a confirmed quit with kEndProgram.
  const ScreenResult result = RunCommandLoop(screen, v, kChooserScreen);
  return result == ScreenResult::kBack ? v.chosen : kNoChoice;
}

int BrowseLogDir(const Session& session, Screen& screen, FileChooser& c) {
  TestDirectory(screen, c.logdir, session.paths.program_dir);
  // c.logdir is passed by reference and also assigned inside; this works because MakeCurrent reads
  // the argument only before it assigns.
  MakeCurrent(c, c.logdir);
  // The drive of the directory listed: its path's first byte ("/" on POSIX).
  if (!c.logdir.empty()) c.drive_letter = UpperLetter(c.logdir[0]);
  ListDirectory(c);
  // The cursor comes from the last visit, and files may have gone since, so it is checked before
  // the first drawing.
  KeepCursorInList(c, ChooserPage(screen.options()));
  for (;;) {
    const int chosen = RunChooser(session, screen, c);
    if (chosen == kNoChoice) return kNoChoice;
    const ChooserEntry& entry = c.list[static_cast<size_t>(chosen - 1)];
    if (!entry.directory) return chosen;
    // "." leads nowhere new, so the chooser opens again with its listing and cursor untouched.
    if (entry.file.name == ".") continue;
    const std::string name = entry.file.name;  // the listing is made anew
    EnterDirectory(c, name);
    c.chooser_top = 0;
    c.chooser_pos = 0;
  }
}

bool ChooseLog(const Session& session, Screen& screen, FileChooser& chooser, OpenLog& log) {
  const int chosen = BrowseLogDir(session, screen, chooser);
  if (chosen == kNoChoice) return false;
  // The number still fits the listing, as BrowseLogDir returns a file's number without listing
  // again. When the user quits, log is left unchanged.
  const std::string& name = chooser.list[static_cast<size_t>(chosen - 1)].file.name;
  log.log_path = chooser.logdir + name;
  log.log_base_name = name;
  return true;
}

}  // namespace vope
