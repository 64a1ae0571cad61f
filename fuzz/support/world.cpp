#include "support/world.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/text_utils.h"
#include "log/scan.h"
#include "platform/charset.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "support/kept_threads.h"
#include "support/memory_files.h"

namespace vope {

// The host's terminal is not part of this build: the end of the program
// throws, and nothing needs giving back.
void RestoreTerminal() {}
void ExitProgram(int code) {
  throw fuzz::ProgramEnded{code};
}

}  // namespace vope

namespace vope::fuzz {

namespace {

class NoProgress : public ScanProgress {
 public:
  void Counted(int32_t) override {}
  void Finished(int32_t) override {}
};

void RemoveProgramDir() {
  std::error_code ec;
  std::filesystem::remove_all(ProgramDir(), ec);
}

CheckedConsole& TheConsole() {
  static CheckedConsole* const console = new CheckedConsole;
  return *console;
}

// Made once, after the host's locale is taken, as start-up does first.
Session& TheSession() {
  static Session* const session = [] {
    TakeHostLocale();
    return new Session(TheConsole());
  }();
  return *session;
}

WriteState& TheWriteState() {
  static Random* const random = new Random;
  static WriteState* const state = new WriteState(*random);
  return *state;
}

LocalTime FixedTime() {
  LocalTime t;
  t.year = 1996;
  t.month = 7;
  t.day = 13;
  t.hour = 21;
  t.minute = 5;
  t.second = 9;
  t.weekday = 6;
  return t;
}

// The memory directory does for the program what a directory on the disk
// does: checked once, through the program's own files, before any input.
void CheckMemoryDirectory(const std::string& dir) {
  const std::string a = dir + "check.a", b = dir + "check.b";
  auto created = OutFile::CreateTemporary(a);
  std::string bytes;
  bool ok = created && created->Write("abc") && created->Close() &&
            AppendWhole(a, "de", FileOwner::kUser) && AppendTemporaryFile(a, "f") &&
            ReadWholeFile(a, bytes) && bytes == "abcdef" && FileSize(a) == 6 && RenameFile(a, b) &&
            !PathExists(a) && PathExists(b) && truncate(b.c_str(), 4) == 0 &&
            ReadWholeFile(b, bytes) && bytes == "abcd";
  auto in = InFile::Open(dir + "CHECK.B", NameCase::kAnyCase);
  ok = ok && in && in->Seek(1) && in->Read(2) == "bc";
  auto part = SequentialFile::Open(b, 2);
  char two[2] = {};
  ok = ok && part && part->Read(two, 2) == 2 && std::string_view(two, 2) == "cd" &&
       part->FileSize() == 4;
  const auto listed = ListMatches(dir, "check.*", ListingKind::kFiles);
  ok = ok && listed.size() == 1 && listed[0].name == "check.b";
  ok = ok && WriteTemporaryFile(b, "x") && ReadWholeFile(b, bytes) && bytes == "x" &&
       !PathExists(b + ".new");
  ok = ok && DeleteFile(b) && !PathExists(b) && !InFile::Open(b);
  // The world's own way to put a file there.
  ok = ok && PutInMemory(a, "gh") && ReadWholeFile(a, bytes) && bytes == "gh" && DeleteFile(a);
  if (!ok) Fail("the program directory in memory is not what a directory is");
}

// What every input starts from: an xterm's escape strings, two keyword
// colours, an editor that fails, one bbs row; the program directory, also the
// temporary one.
struct Start {
  Settings settings;
  Paths paths;
};

const Start& WorldStart() {
  static const Start* const start = [] {
    auto* made = new Start;
    Settings& s = made->settings;
    s.cls = "[H[2J";
    s.clr_line = "[2K";
    s.ins_a_line = "[L";
    s.del_a_line = "[M";
    s.under_line = "[4m";
    s.reverse = "[7m";
    s.rev_col = "[1;37;44m";
    s.default_color = "[0m";
    s.cursol_on = "[?25h";
    s.cursol_off = "[?25l";
    s.console_on = "[?1049l";
    s.console_off = "[?1049h";
    s.youbun_color = {"[1;33m", "[1;36m"};
    s.editor = "false";
    s.youbun = {"fuzz.you"};
    s.bbs = {BbsRow{"", "A09999", "じぶん", "vope.up", "vopehead.txt", "vopefoot.txt"}};
    made->paths.program_dir = ProgramDir();
    made->paths.SetTempDir(ProgramDir());
    return made;
  }();
  return *start;
}

}  // namespace

std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t cut = rest.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.push_back(rest.substr(0, cut));
    rest.remove_prefix(cut + kPartSeparator.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

const std::string& ProgramDir() {
  // Never destroyed: the exit handler that removes the directory reads it.
  static const std::string* const dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vope_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary directory");
    auto* made = new std::string(pattern + "/");
    HoldInMemory(*made);
    CheckMemoryDirectory(*made);
    KeepThreads();
    std::atexit(RemoveProgramDir);
    return made;
  }();
  return *dir;
}

void WriteFile(std::string_view name, std::string_view bytes) {
  // Under the host's name of the Shift-JIS name, the one the program opens.
  if (!PutInMemory(HostFromSjis(ProgramDir() + std::string(name)), bytes)) {
    Fail("cannot write a file of the world");
  }
}

std::string ResourceText(std::string_view bytes) {
  return IsUtf8Text(bytes) ? SjisFromUtf8(bytes) : std::string(bytes);
}

World::World()
    : console_(TheConsole()),
      session_(TheSession()),
      write_state_(TheWriteState()),
      browsing_{session_, session_.screen, write_state_, choices_, log_, page_, current_, marks_} {
  // Copied over the last input's: strings and lists keep their room.
  session_.settings = WorldStart().settings;
  session_.paths = WorldStart().paths;
  session_.screen.UseKeywords(KeywordTable{});
  session_.screen.TakeHeld();
  session_.screen.RestartColors();
  WriteState& w = write_state_;
  w.random.Seed(1);
  w.clock = [] { return FixedTime(); };
  w.counts = UpFileCounts{};
  w.up_dir = ProgramDir();
  log_.up_file_path = ProgramDir() + "vope.up";
  w.positions = HeaderFooterPositions{};
  w.drafts = DraftCharsetsFor(EditorCharset::kShiftJis, true);
  w.up_files.clear();
  ApplySettings();
  console_.SetKeys("");
}

World::~World() {
  CloseEntryFiles(log_);
}

void World::ApplySettings() {
  session_.screen.SetOptions(ScreenOptionsFrom(session_.settings, choices_.youbun_index));
  console_.Allow(session_.screen.options());
}

bool World::ScanAndOpen(std::string_view log_bytes, int lm_writing) {
  CloseEntryFiles(log_);
  WriteFile("fuzz.log", log_bytes);
  log_.log_path = ProgramDir() + "fuzz.log";
  log_.log_base_name = BaseNameOf(log_.log_path);
  log_.counts = EntryCounts{};
  NoProgress progress;
  if (ScanLog(log_.log_path, session_.paths.index_path, lm_writing, progress, log_,
              kWorldScanSizes) != ScanResult::kDone) {
    return false;
  }
  log_.current_entry = 0;
  current_ = CurrentEntry{};  // of the log before
  return OpenEntryFiles(log_, session_.paths.index_path);
}

}  // namespace vope::fuzz
