#include "config/up_file_prep.h"

#include "base/text_utils.h"
#include "config/log_rows.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "platform/files.h"
#include "platform/instance_lock.h"

namespace vope {

namespace {

constexpr const char* kTempNames[] = {"TEMP", "TMP"};

// The value of the first string, in environment order, that begins with TEMP
// or TMP (compared as written: the names are upper case).
bool FindTempValue(const std::vector<std::string>& environment, std::string& value) {
  for (const std::string& entry : environment) {
    for (const char* name : kTempNames) {
      if (entry.compare(0, std::char_traits<char>::length(name), name) != 0) continue;
      const size_t equals = entry.find('=');
      const size_t start = equals == std::string::npos ? entry.size() : equals + 1;
      // Blanks are dropped and a ";" ends the value; the host's path is never cut.
      CopyToken(value, static_cast<int>(entry.size()), ';', entry, start);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string SetupTempDir(Screen& screen, const std::vector<std::string>& environment,
                         Paths& paths) {
  std::string dir = paths.temp_dir;
  if (FindTempValue(environment, dir)) AddBackslash(dir);
  if (!CanCreateFileIn(dir, kTempTestFileName)) {
    HoldMessage(screen, "テンポラリディレクトリ", WhyUnusable(dir, "%s は存在しません。"),
                Format("%s に設定されます。", paths.program_dir.c_str()));
    dir = paths.program_dir;
  }
  paths.SetTempDir(dir);
  // Two runs on one temporary directory would delete each other's index and drafts.
  const std::string lock_path = dir + kLockFileName;
  int error = 0;
  switch (TakeInstanceLock(lock_path, &error)) {
    case LockResult::kTaken:
      break;
    case LockResult::kHeld:
      return "ＶＯＰＥはすでに起動しています。";
    case LockResult::kNotTaken:
      return Format("%s が作成できません。%s", lock_path.c_str(), FileErrorText(error).c_str());
  }
  DeleteFile(paths.message_file);
  return "";
}

std::string BackupName(const std::string& up_file, int generation) {
  return generation == 0 ? up_file + ".bak" : Format("%s.b%02d", up_file.c_str(), generation);
}

namespace {

// A rename of the up file's; a failure is said in a box that names the two,
// then as its last line.
bool MoveUpFile(Screen& screen, const std::string& up_dir, const std::string& from,
                const std::string& to, const std::string& then) {
  if (!PathExists(up_dir + from)) return true;
  const FileStatus moved = RenameFile(up_dir + from, up_dir + to);
  if (!moved) {
    ShowMessage(screen, Format("%s を %s にできませんでした。", from.c_str(), to.c_str()),
                FileErrorText(moved.error), then, Wait::kForKey);
  }
  return bool(moved);
}

}  // namespace

std::string BackupRotation::SetAside() const {
  return BackupName(file_, kBackupGenerations) + ".old";
}

bool BackupRotation::MoveOn(Screen& screen, const std::string& then) {
  moves_.clear();
  const auto move = [&](const std::string& from, const std::string& to) {
    if (!PathExists(dir_ + from)) return true;
    if (!MoveUpFile(screen, dir_, from, to, then)) return false;
    moves_.emplace_back(from, to);
    return true;
  };
  bool moved = move(BackupName(file_, kBackupGenerations), SetAside());
  for (int generation = kBackupGenerations; moved && generation >= 1; --generation) {
    moved = move(BackupName(file_, generation - 1), BackupName(file_, generation));
  }
  if (!moved) Undo();
  return moved;
}

void BackupRotation::Undo() {
  for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
    RenameFile(dir_ + move->second, dir_ + move->first);
  }
  moves_.clear();
}

void BackupRotation::Keep() {
  DeleteFile(dir_ + SetAside());
  moves_.clear();
}

bool TakeUpFileLock(Screen& screen, const std::string& up_dir, const std::string& up_file,
                    FileLock& lock) {
  const std::string lock_path = up_dir + up_file + kUpFileLockSuffix;
  switch (lock.Take(lock_path)) {
    case LockResult::kTaken:
      return true;
    case LockResult::kHeld:
      ShowMessage(screen, "", Format("%s は他のＶＯＰＥが使用中です。", up_file.c_str()), "",
                  Wait::kForKey);
      return false;
    case LockResult::kNotTaken:
      ShowMessage(screen, Format("%s が作成できません。", lock_path.c_str()),
                  FileErrorText(lock.error()), "", Wait::kForKey);
      return false;
  }
  return false;
}

namespace {

// "上書き": the backups move on, then the up file becomes NAME.EXT.bak. A
// file with other names (hard links) keeps its name, so that they stay its
// names: it is appended to.
void StartUpFileAnew(Screen& screen, const std::string& dir, const std::string& name,
                     const std::string& shown) {
  const std::string then = Format("%s に追加作成します。", shown.c_str());
  if (HardLinkCount(dir + name) > 1) {
    ShowMessage(screen, Format("%s には別の名前（ハードリンク）があります。", shown.c_str()),
                "名前を変えるとリンクが切れるので、", then, Wait::kForKey);
    return;
  }
  BackupRotation rotation(dir, name);
  if (!rotation.MoveOn(screen, then)) return;
  if (!MoveUpFile(screen, dir, name, BackupName(name), then)) {
    rotation.Undo();
    return;
  }
  rotation.Keep();
  ShowMessage(screen, "", Format("%s を新規作成しました。", shown.c_str()),
              Format("以前の内容は %s に残しました。", BackupName(name).c_str()), Wait::kForKey);
}

}  // namespace

bool HoldFromOtherRuns(Screen& screen, const std::string& path, FileLock& lock) {
  if (lock.Take(path + kUpFileLockSuffix) != LockResult::kHeld) return true;
  ShowMessage(screen, "", Format("%s は他のＶＯＰＥが使用中です。", BaseNameOf(path).c_str()), "",
              Wait::kForKey);
  return false;
}

bool PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file, FileLock& lock, std::string& up_path) {
  TestDirectory(screen, up_dir, program_dir);
  // A link to the up file stays a link: its target is the up file.
  up_path = FileBehindLinks(up_dir + up_file);
  const std::string dir = DirectoryOf(up_path), name = BaseNameOf(up_path);
  if (!TakeUpFileLock(screen, dir, name, lock)) return false;
  if (!PathExists(up_path)) return true;
  PrepareScreen(screen, PrepareMode::kNoRule);
  const Answer answer =
      AskYesNo(screen, Format("%s が既に存在します。", up_file.c_str()), "上書きしますか？");
  if (answer == Answer::kYes) {
    StartUpFileAnew(screen, dir, name, up_file);
  } else {
    ShowMessage(screen, "", Format("%s に追加作成します。", up_file.c_str()), "", Wait::kForKey);
  }
  return true;
}

}  // namespace vope
