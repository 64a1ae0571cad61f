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

bool SetupTempDir(Screen& screen, const std::vector<std::string>& environment, Paths& paths) {
  std::string dir = paths.temp_dir;
  if (FindTempValue(environment, dir)) AddBackslash(dir);
  if (!CanCreateFileIn(dir, kTempTestFileName)) {
    HoldMessage(screen, "テンポラリディレクトリ", Format("%s は存在しません。", dir.c_str()),
                Format("%s に設定されます。", paths.program_dir.c_str()));
    dir = paths.program_dir;
  }
  paths.SetTempDir(dir);
  // Two runs on one temporary directory would delete each other's index and drafts.
  if (TakeInstanceLock(dir + kLockFileName) == LockResult::kHeld) return false;
  // A draft left by a run that ended during a compose is kept; an empty one goes.
  if (FileSize(paths.text_file) > 0) {
    if (KeepDraft(paths)) {
      HoldMessage(screen, "前回編集中のテキストを",
                  Format("%s に残しました。", (dir + kSavedTextFileName).c_str()), "");
    }
  } else {
    DeleteFile(paths.text_file);
  }
  DeleteFile(paths.message_file);
  return true;
}

bool KeepDraft(const Paths& paths) {
  if (FileSize(paths.text_file) <= 0) return false;
  const std::string saved = paths.temp_dir + kSavedTextFileName;
  RemoveFile(saved);
  if (RenameFile(paths.text_file, saved)) return true;
  // Where it cannot be renamed, a copy keeps it.
  std::string text;
  auto copy = ReadWholeFile(paths.text_file, text) ? OutFile::CreateTemporary(saved) : nullptr;
  return copy && copy->Write(text) && copy->Close();
}

std::string BackupName(const std::string& up_file) {
  return up_file.substr(0, up_file.find('.')) + ".bak";
}

void PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file) {
  TestDirectory(screen, up_dir, program_dir);
  const std::string path = up_dir + up_file;
  if (!FileExists(path)) return;
  PrepareScreen(screen, PrepareMode::kNoRule);
  const int answer =
      AskYesNo(screen, Format("%s が既に存在します。", up_file.c_str()), "上書きしますか？");
  if (answer == kYes) {
    const std::string backup = up_dir + BackupName(up_file);
    DeleteFile(backup);
    RenameFile(path, backup);
    ShowMessage(screen, "", Format("%s を新規作成しました。", up_file.c_str()), "", Wait::kForKey);
  } else {
    ShowMessage(screen, "", Format("%s に追加作成します。", up_file.c_str()), "", Wait::kForKey);
  }
}

}  // namespace vope
