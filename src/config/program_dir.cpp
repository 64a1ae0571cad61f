#include "config/program_dir.h"

#include "base/text_utils.h"
#include "config/log_rows.h"
#include "console/dialogs.h"
#include "platform/directories.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr const char* kVopeDirName = "VOPE_DIR";
constexpr const char* kConfigHomeName = "XDG_CONFIG_HOME";
constexpr const char* kHomeName = "HOME";
constexpr const char* kUserConfigDir = ".config/";
constexpr const char* kOwnDirName = "vope/";
// Beside the directory of a system install's executable (bin/).
constexpr const char* kSharedFilesDir = "../share/vope/";
constexpr const char* kWriteTestFileName = "vopetest.tmp";
// The executable itself, in a directory that holds it and the shipped files.
constexpr const char* kExecutableName = "vope";

// The value of the environment string of the name; empty when there is none.
std::string EnvironmentValue(const std::vector<std::string>& environment, const char* name) {
  const std::string prefix = std::string(name) + "=";
  for (const std::string& entry : environment) {
    if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
  }
  return std::string();
}

std::string AsDirectory(std::string path) {
  AddBackslash(path);
  return path;
}

// A vope.cfg that stands there but cannot be read (a FIFO, a file without
// read permission) is still this directory's, to be said as such.
bool HoldsConfig(const std::string& dir) {
  const std::string path = dir + kConfigFileName;
  return !dir.empty() && (PathExists(path) || InFile::Open(path, NameCase::kAnyCase) != nullptr);
}

// The shipped files not there yet go into the directory, made if need be;
// false when one of them could not be.
bool CopyShippedFiles(const std::string& from, const std::string& to) {
  if (!MakeDirectories(to)) return false;
  for (const DirectoryEntry& e : ListMatches(from, "*.*", ListingKind::kFiles)) {
    if (e.name == kExecutableName || PathExists(to + e.name)) continue;
    std::string bytes;
    if (!ReadWholeFile(from + e.name, bytes) || !ReplaceFile(to + e.name, bytes)) return false;
  }
  return true;
}

}  // namespace

ProgramDirChoice ChooseProgramDir(const ProgramDirPlaces& places) {
  if (!places.vope_dir.empty()) {
    return {AsDirectory(places.vope_dir), ProgramDirKind::kVopeDir};
  }
  if (places.executable_dir_usable) return {places.executable_dir, ProgramDirKind::kExecutableDir};
  if (!places.config_home.empty()) {
    return {AsDirectory(places.config_home) + kOwnDirName, ProgramDirKind::kUserConfig};
  }
  if (!places.home.empty()) {
    return {AsDirectory(places.home) + kUserConfigDir + kOwnDirName, ProgramDirKind::kUserConfig};
  }
  return {places.executable_dir, ProgramDirKind::kExecutableDir};
}

ProgramDirPlaces HostProgramDirPlaces(const char* argv0,
                                      const std::vector<std::string>& environment) {
  ProgramDirPlaces places;
  places.vope_dir = EnvironmentValue(environment, kVopeDirName);
  places.executable_dir = ProgramDirectory(argv0);
  places.executable_dir_usable = HoldsConfig(places.executable_dir) &&
                                 CanCreateFileIn(places.executable_dir, kWriteTestFileName);
  places.config_home = EnvironmentValue(environment, kConfigHomeName);
  places.home = EnvironmentValue(environment, kHomeName);
  return places;
}

std::string ShippedFilesDir(const std::string& executable_dir) {
  if (HoldsConfig(executable_dir)) return executable_dir;
  const std::string shared = executable_dir + kSharedFilesDir;
  return HoldsConfig(shared) ? FullPath(shared) : std::string();
}

std::string PrepareProgramDir(Screen& screen, const ProgramDirPlaces& places) {
  const ProgramDirChoice choice = ChooseProgramDir(places);
  if (choice.kind != ProgramDirKind::kUserConfig || HoldsConfig(choice.dir)) return choice.dir;
  const std::string shipped = ShippedFilesDir(places.executable_dir);
  // Without them vope.cfg is said to be missing there, where it belongs.
  if (shipped.empty()) return choice.dir;
  if (!CopyShippedFiles(shipped, choice.dir)) {
    HoldMessage(screen, Format("%s を作れませんでした。", choice.dir.c_str()),
                Format("%s の中身を写して下さい。", shipped.c_str()), "");
    return choice.dir;
  }
  HoldMessage(screen, Format("設定ファイルを %s に作りました。", choice.dir.c_str()),
              "まず vope.cfg の bbs 行の ID とハンドル、",
              "editor（使うエディタ）を書き換えて下さい。");
  return choice.dir;
}

}  // namespace vope
