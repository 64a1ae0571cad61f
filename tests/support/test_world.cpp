/*
 * Builds the world the tests run in: a throwaway directory filled with program files, settings
 * that match them, and state objects wired to a fake console. The constructor makes the directory,
 * fills in the settings and pushes them to the screen; ScanAndOpen then takes a log through
 * scanning and opening, and the destructor closes the files and deletes the directory. Settings
 * changed later reach the screen only through ApplySettings. File names are appended straight to
 * the directory, so its path has to end in a slash.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scan_screen.h"
#include "base/text_utils.h"

namespace vope::testing {

void UseTerminalEscapes(Settings& s) {
  s.cls = "[2J";
  s.clr_line = "[2K";
  s.ins_a_line = "[L";
  s.del_a_line = "[M";
  s.under_line = "[4m";
  s.reverse = "[7m";
  s.rev_col = "[7m";
  s.default_color = "[0m";
  s.cursol_on = "[?25h";
  s.cursol_off = "[?25l";
  s.console_on = "[?1049l";
  s.console_off = "[?1049h";
}

// The constructor sets the same values directly instead of parsing this text, so a change here
// usually needs one there too. youbun_color stands twice because it is a list: the two lines match
// the two elements set in the constructor.
std::string StandardConfig() {
  return "editor = true\r\n"
         "youbun = test.you\r\n"
         "cls = [2J\r\n"
         "clr_line = [2K\r\n"
         "ins_a_line = [L\r\n"
         "del_a_line = [M\r\n"
         "under_line = [4m\r\n"
         "reverse = [7m\r\n"
         "rev_col = [7m\r\n"
         "default_color = [0m\r\n"
         "cursol_on = [?25h\r\n"
         "cursol_off = [?25l\r\n"
         "console_on = [?1049l\r\n"
         "console_off = [?1049h\r\n"
         "youbun_color = [33m\r\n"
         "youbun_color = [36m\r\n"
         "bbs = >A09999>じぶん>vope.up>>\r\n";
}

// Binary mode and the explicit size write the bytes exactly as given, including CR LF and any NUL;
// an existing file is replaced.
void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteStandardProgramFiles(const std::string& dir) {
  WriteBytes(dir + "vope.cfg", StandardConfig());
  WriteBytes(dir + "test.you", "ねこ\r\n");
  WriteBytes(dir + "vopehead.txt", "#\r\nヘッダ\r\n#\r\n");
  WriteBytes(dir + "vopefoot.txt", "#\r\nフッタ\r\n#\r\n");
  for (const char* name : {"voperesp.txt", "vopemail.txt", "vopewrit.txt", "vopejres.txt",
                           "vopealin.txt", "vopetres.txt"}) {
    WriteBytes(dir + name, "%mes%\r\n");
  }
}

void WriteFieldTemplates(const std::string& dir) {
  const std::pair<const char*, const char*> files[] = {
      {"vopehead.txt", "#\r\nH %sec% %num% %handle%\r\n#\r\n"},
      {"vopefoot.txt", "#\r\nF %id% %handle%\r\n#\r\n"},
      {"voperesp.txt", "RESP %sec% %num% [%title%] %id%\r\n%mes%END\r\n"},
      {"vopetres.txt", "TRES [%title%]\r\n%mes%"},
      {"vopemail.txt", "MAIL %id% %handle% [%title%]\r\n%mes%"},
      {"vopewrit.txt", "WRIT %sec% [%title%]\r\n%mes%"},
      {"vopejres.txt", "JRES %sec% %num% [%title%] %keisyo%\r\n%mes%"},
      {"vopealin.txt", "ALIN %sec% %title%\r\n"},
  };
  for (const auto& [name, text] : files) WriteBytes(dir + name, text);
}

void FillTheDisk(unsigned long limit, bool hard_limit) {
  // The default action of SIGXFSZ ends the process. With it ignored, a write beyond the limit
  // fails with EFBIG, which the program can handle like a full disk.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit r;
  // Read first so that the hard limit stays as it was unless hard_limit is set; the soft limit can
  // then be raised again up to it.
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = limit;
  if (hard_limit) r.rlim_max = limit;
  setrlimit(RLIMIT_FSIZE, &r);
}

LocalTime FixedTime() {
  LocalTime t;
  t.year = 1996;
  t.month = 7;
  t.day = 13;
  t.hour = 21;
  t.minute = 5;
  t.second = 9;
  t.weekday = 6;  // a Saturday
  return t;
}

TestWorld::TestWorld(int rows)
    : working_directory_(std::filesystem::current_path()), console_(rows), session_(console_) {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/vope_test_XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  dir_ = std::string(made != nullptr ? made : "/tmp") + "/";
  WriteStandardProgramFiles(dir_);
  Settings& s = session_.settings;
  UseTerminalEscapes(s);
  s.editor = "true";
  s.youbun = {"test.you"};
  s.youbun_color = {"[33m", "[36m"};
  s.bbs = {BbsRow{"", "A09999", "じぶん", "vope.up", "vopehead.txt", "vopefoot.txt"}};
  session_.paths.program_dir = dir_;
  session_.paths.SetTempDir(dir_);
  write_state_.up_dir = dir_;
  log_.up_file_path = dir_ + "vope.up";
  // As on a host whose locale is a Shift-JIS one: the editor has the bytes.
  write_state_.drafts = DraftCharsetsFor(EditorCharset::kAuto, true);
  write_state_.clock = [] { return FixedTime(); };
  // Comes last, since the screen options are computed from the settings filled in above.
  ApplySettings();
}

// The working directory is restored before the removal, so the process is not left in a deleted
// directory. The error_code overloads report failures without throwing from the destructor.
TestWorld::~TestWorld() {
  CloseEntryFiles(log_);
  std::error_code kept;
  std::filesystem::current_path(working_directory_, kept);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TestWorld::ApplySettings() {
  session_.screen.SetOptions(ScreenOptionsFrom(session_.settings, choices_.youbun_index));
}

void TestWorld::Garble() {
  for (int r = 0; r < kMinScreenRows; ++r) {
    MoveCursor(display(), 0, r);
    Print(display(), std::string(kScreenColumns, '#'));
  }
}

void TestWorld::WriteFile(std::string_view name, std::string_view bytes) const {
  WriteBytes(Path(name), bytes);
}

// A file that can't be opened reads as an empty string; Exists tells it from an empty one.
std::string TestWorld::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TestWorld::Exists(std::string_view name) const {
  return access(Path(name).c_str(), F_OK) == 0;
}

void TestWorld::UseScreen(int max_line, bool status_line) {
  session_.settings.max_line = max_line;
  session_.settings.status_line = status_line ? 1 : 0;
  ApplySettings();
}

// Can be called again for another log: the old files are closed and the counts and current entry
// reset first. A failed ASSERT_TRUE returns from this function only, so the calling test goes on.
void TestWorld::ScanAndOpen(const LogBuilder& log, std::string_view name) {
  CloseEntryFiles(log_);
  log.WriteTo(Path(name));
  log_.log_path = Path(name);
  log_.log_base_name = BaseNameOf(log_.log_path);
  log_.counts = EntryCounts{};
  // Queued before the scan, which takes it from the script while it runs.
  console_.Key('x');  // the count screen's key
  ASSERT_TRUE(ScanWithCounts(session_, log_));
  log_.current_entry = 0;
  current_ = CurrentEntry{};  // of the log before
  ASSERT_TRUE(OpenEntryFiles(log_, session_.paths.index_path));
}

}  // namespace vope::testing
