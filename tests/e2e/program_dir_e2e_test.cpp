// The program directory of the real program: a system install (the executable
// in bin/, the shipped files in share/vope/) and an executable directory that
// cannot be written to start the user's own directory on the first run and
// say where it is; $XDG_CONFIG_HOME moves it, and the next run just uses it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/config/program_files.h"
#include "support/log/log_builder.h"
#include "support/platform/virtual_screen.h"
#include "support/pty_session.h"

namespace vope::testing {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A tree of the test's own, open to the user the program runs as.
class ProgramDirE2E : public ::testing::Test {
 protected:
  ProgramDirE2E() {
    char pattern[] = "/tmp/vope_dirs_XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    root_ = made != nullptr ? made : "/tmp";
    chmod(root_.c_str(), 0755);
    std::filesystem::create_directories(Path("logs"));
    LogBuilder().Message({1, "A1", "ねこ", 3, "b", "題", {"本文"}}).WriteTo(Path("logs/a.log"));
    std::filesystem::create_directories(Path("home"));
    if (geteuid() == 0) {
      const struct passwd* nobody = getpwnam("nobody");
      EXPECT_NE(nobody, nullptr);
      if (nobody == nullptr) return;
      options_.user = static_cast<int>(nobody->pw_uid);
      options_.group = static_cast<int>(nobody->pw_gid);
      GiveToUser("home");
      GiveToUser("logs");
      GiveToUser("logs/a.log");
    }
  }
  // What the user the program runs as owns.
  void GiveToUser(const std::string& name) {
    if (options_.user < 0) return;
    EXPECT_EQ(chown(Path(name).c_str(), static_cast<uid_t>(options_.user),
                    static_cast<gid_t>(options_.group)),
              0)
        << name;
  }
  ~ProgramDirE2E() override {
    std::error_code ec;
    std::filesystem::permissions(Path("opt"), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(root_, ec);
  }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  // The executable, and the shipped files in the directory.
  void Install(const std::string& bin, const std::string& files) {
    std::filesystem::create_directories(Path(bin));
    std::filesystem::create_directories(Path(files));
    std::filesystem::copy_file(VOPE_BINARY, Path(bin + "/vope"));
    WriteStandardProgramFiles(Path(files) + "/");
  }
  std::unique_ptr<PtySession> Run(const std::string& program,
                                  const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = {"HOME=" + Path("home")};
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<PtySession>(Path(program), std::vector<std::string>{"a.log"},
                                        Path("logs"), all, options_);
  }
  // Through the box, if one comes, to the list, and out.
  void ReadAndQuit(PtySession& run, bool box_first) {
    if (box_first) {
      run.WaitQuiet();
      run.Send("x");
    }
    ASSERT_TRUE(run.WaitForText("Push any key.")) << run.screen().Dump();
    run.WaitQuiet();
    run.Send("x");
    ASSERT_TRUE(run.WaitForText("M003 0001")) << run.screen().Dump();
    run.WaitQuiet();
    run.Send("q");
    ASSERT_TRUE(run.WaitForText(U8(u8"終了してよろしいですか？")));
    run.WaitQuiet();
    run.Send("y");
    EXPECT_EQ(run.WaitExit(), 0);
  }
  bool ShowsMadeBox(PtySession& run, const std::string& dir) {
    return run.WaitForText(U8(u8"設定ファイルを ") + dir + U8(u8" に作りました。"), 5000) &&
           run.WaitForText(U8(u8"bbs 行の ID とハンドル"), 5000) &&
           run.WaitForText(U8(u8"editor（使うエディタ）を書き換えて下さい。"), 5000);
  }
  void ExpectCopiesOf(const std::string& shipped, const std::string& own) {
    for (const char* name : {"vope.cfg", "test.you", "vopehead.txt", "voperesp.txt"}) {
      EXPECT_EQ(ReadAll(Path(own + "/" + name)), ReadAll(Path(shipped + "/" + name))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(Path(own + "/vope")));
  }

  std::string root_;
  PtyOptions options_;
};

TEST_F(ProgramDirE2E, ASystemInstallStartsTheUsersOwnDirectoryOnTheFirstRun) {
  Install("usr/bin", "usr/share/vope");
  auto first = Run("usr/bin/vope");
  ASSERT_TRUE(ShowsMadeBox(*first, Path("home/.config/vope/"))) << first->screen().Dump();
  ReadAndQuit(*first, true);
  ExpectCopiesOf("usr/share/vope", "home/.config/vope");
  // The user's edit stays, and the next run goes straight to the log.
  std::ofstream(Path("home/.config/vope/vope.cfg"), std::ios::app) << "select = 1\r\n";
  const std::string edited = ReadAll(Path("home/.config/vope/vope.cfg"));
  auto next = Run("usr/bin/vope");
  ReadAndQuit(*next, false);
  EXPECT_EQ(next->output().find(U8(u8"に作りました")), std::string::npos);
  EXPECT_EQ(ReadAll(Path("home/.config/vope/vope.cfg")), edited);
}

TEST_F(ProgramDirE2E, XdgConfigHomeHoldsTheUsersOwnDirectory) {
  Install("usr/bin", "usr/share/vope");
  std::filesystem::create_directories(Path("home/cfg"));
  GiveToUser("home/cfg");
  auto run = Run("usr/bin/vope", {"XDG_CONFIG_HOME=" + Path("home/cfg")});
  ASSERT_TRUE(ShowsMadeBox(*run, Path("home/cfg/vope/"))) << run->screen().Dump();
  ReadAndQuit(*run, true);
  ExpectCopiesOf("usr/share/vope", "home/cfg/vope");
  EXPECT_FALSE(std::filesystem::exists(Path("home/.config")));
}

// A program directory the user cannot write to (a make install as root, run
// by an ordinary user) ships its files; its vope.cfg is not used in place.
TEST_F(ProgramDirE2E, AnExecutableDirectoryThatCannotBeWrittenToShipsItsFiles) {
  Install("opt", "opt");
  if (options_.user < 0) chmod(Path("opt").c_str(), 0555);
  auto run = Run("opt/vope");
  ASSERT_TRUE(ShowsMadeBox(*run, Path("home/.config/vope/"))) << run->screen().Dump();
  ReadAndQuit(*run, true);
  ExpectCopiesOf("opt", "home/.config/vope");
  EXPECT_FALSE(std::filesystem::exists(Path("opt/vope.lck")));
}

// $VOPE_DIR comes first, before a usable executable directory.
TEST_F(ProgramDirE2E, VopeDirComesFirst) {
  Install("opt", "opt");
  std::filesystem::create_directories(Path("mine"));
  WriteStandardProgramFiles(Path("mine") + "/");
  options_ = PtyOptions{};  // run as the tests' user, to whom the executable's directory is open
  auto run = Run("opt/vope", {"VOPE_DIR=" + Path("mine")});
  ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
  EXPECT_TRUE(std::filesystem::exists(Path("mine/vope.lck")));  // its temporary directory
  EXPECT_FALSE(std::filesystem::exists(Path("opt/vope.lck")));
  ReadAndQuit(*run, false);
}

}  // namespace
}  // namespace vope::testing
