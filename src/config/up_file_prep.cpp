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
    HoldMessage(screen, "テンポラリディレクトリ", Format("%s は存在しません。", dir.c_str()),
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
  const std::string base = up_file.substr(0, up_file.find('.'));
  return generation == 0 ? base + ".bak" : Format("%s.b%02d", base.c_str(), generation);
}

namespace {

// Each backup moves on one place (NAME.b08 takes the place of NAME.b09, which
// is dropped, down to NAME.bak becoming NAME.b01), then the up file becomes
// NAME.bak. A rename that fails stops the moves there: every file keeps a
// name, and the box names the two.
bool KeepUpFileAsBackup(Screen& screen, const std::string& up_dir, const std::string& up_file) {
  for (int generation = kBackupGenerations; generation >= 0; --generation) {
    const std::string from = generation == 0 ? up_file : BackupName(up_file, generation - 1);
    const std::string to = BackupName(up_file, generation);
    if (!PathExists(up_dir + from)) continue;
    const FileStatus moved = RenameFile(up_dir + from, up_dir + to);
    if (!moved) {
      ShowMessage(screen, Format("%s を %s にできませんでした。", from.c_str(), to.c_str()),
                  FileErrorText(moved.error), Format("%s に追加作成します。", up_file.c_str()),
                  Wait::kForKey);
      return false;
    }
  }
  return true;
}

}  // namespace

bool PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file, FileLock& lock) {
  TestDirectory(screen, up_dir, program_dir);
  const std::string path = up_dir + up_file;
  const std::string lock_path = path + kUpFileLockSuffix;
  switch (lock.Take(lock_path)) {
    case LockResult::kTaken:
      break;
    case LockResult::kHeld:
      ShowMessage(screen, "", Format("%s は他のＶＯＰＥが使用中です。", up_file.c_str()), "",
                  Wait::kForKey);
      return false;
    case LockResult::kNotTaken:
      ShowMessage(screen, Format("%s が作成できません。", lock_path.c_str()),
                  FileErrorText(lock.error()), "", Wait::kForKey);
      return false;
  }
  if (!FileExists(path)) return true;
  PrepareScreen(screen, PrepareMode::kNoRule);
  const int answer =
      AskYesNo(screen, Format("%s が既に存在します。", up_file.c_str()), "上書きしますか？");
  if (answer == kYes) {
    if (KeepUpFileAsBackup(screen, up_dir, up_file)) {
      ShowMessage(screen, "", Format("%s を新規作成しました。", up_file.c_str()), "",
                  Wait::kForKey);
    }
  } else {
    ShowMessage(screen, "", Format("%s に追加作成します。", up_file.c_str()), "", Wait::kForKey);
  }
  return true;
}

}  // namespace vope
