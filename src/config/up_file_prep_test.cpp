#include "config/up_file_prep.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/dialogs.h"
#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;
using testing::U8;

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    other = world.Path("other/");
    std::filesystem::create_directory(other);
    paths.program_dir = world.dir();
    paths.SetTempDir(world.dir());
  }
  // Its boxes are held, and shown as start-up shows them once the screen is taken.
  void Setup(const std::vector<std::string>& environment) {
    paths.SetTempDir(world.dir());
    world.console().ClearWritten();
    EXPECT_TRUE(SetupTempDir(world.display(), environment, paths));
    EXPECT_EQ(world.console().written(), "");  // nothing before the screen is taken
    ShowHeldMessages(world.display());
  }
  TestWorld world;
  std::string other;
  Paths paths;
};

TEST_F(TempDirTest, TheFirstTempOrTmpStringDecides) {
  const std::string slashless = other.substr(0, other.size() - 1);
  struct Case {
    std::vector<std::string> environment;
    std::string temp_dir;
  };
  const Case cases[] = {
      {{"HOME=/x", "TMP=" + slashless, "TEMP=/nowhere"}, other},
      {{"TEMP=" + other}, other},
      {{"TEMPDIR=" + slashless}, other},
      {{"TEMP= " + slashless + ";" + "/nowhere"}, other},
      {{"temp=/nowhere", "PATH=/bin"}, world.dir()},
      {{}, world.dir()},
  };
  for (const Case& c : cases) {
    Setup(c.environment);
    EXPECT_EQ(paths.temp_dir, c.temp_dir) << c.environment.front();
    EXPECT_EQ(paths.text_file, c.temp_dir + "vopetxt.tmp");
    EXPECT_EQ(paths.message_file, c.temp_dir + "vopetxt2.tmp");
    EXPECT_EQ(paths.index_path, c.temp_dir + "vopelog.tmp");
    EXPECT_FALSE(world.Exists("other/vopetest.tmp"));
  }
}

TEST_F(TempDirTest, AMissingDirectoryFallsBackToTheProgramDirectory) {
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"テンポラリディレクトリ")), std::string::npos);
    EXPECT_NE(world.screen().Row(12).find("/nowhere/ " + U8(u8"は存在しません。")),
              std::string::npos);
    EXPECT_NE(world.screen().Row(13).find(world.dir() + " " + U8(u8"に設定されます。")),
              std::string::npos);
  });
  world.console().Key('x');
  Setup({"TEMP=/nowhere"});
  EXPECT_EQ(paths.temp_dir, world.dir());
}

TEST_F(TempDirTest, ADraftLeftByAnEarlierRunIsKeptAndEmptyLeftoversGo) {
  world.WriteFile("vopetxt.sav", "an older draft");
  world.WriteFile("vopetxt.tmp", "my unfinished reply\r\n");
  world.WriteFile("vopetxt2.tmp", "a message being built");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"前回編集中のテキストを")), std::string::npos);
    EXPECT_NE(world.screen().Row(12).find(world.Path("vopetxt.sav")), std::string::npos);
  });
  world.console().Key('x');
  Setup({});
  EXPECT_EQ(world.ReadFile("vopetxt.sav"), "my unfinished reply\r\n");
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vopetxt2.tmp"));
  world.WriteFile("vopetxt.tmp", "");
  Setup({});
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_EQ(world.ReadFile("vopetxt.sav"), "my unfinished reply\r\n");
}

class PrepareUpFileTest : public ::testing::Test {
 protected:
  void Prepare(const std::string& up_file) {
    PrepareUpFile(world.display(), up_dir, world.dir(), up_file);
  }
  std::string Row(int r) { return world.screen().Row(r); }
  TestWorld world;
  std::string up_dir = world.dir();
};

TEST_F(PrepareUpFileTest, NoUpFileYetAsksNothing) {
  world.console().ClearWritten();
  Prepare("atl.up");
  EXPECT_EQ(world.console().written().find(U8(u8"既に存在します")), std::string::npos);
}

TEST_F(PrepareUpFileTest, YesMakesTheOldUpFileTheOneBackup) {
  world.WriteFile("atl.up", "old pieces");
  world.WriteFile("atl.bak", "an older backup");
  world.console().Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"atl.up が既に存在します。")), std::string::npos);
    EXPECT_NE(Row(12).find(U8(u8"上書きしますか？")), std::string::npos);
  });
  world.console().Key('y').Then(
      [&] { EXPECT_NE(Row(12).find(U8(u8"atl.up を新規作成しました。")), std::string::npos); });
  world.console().Key('x');
  Prepare("atl.up");
  EXPECT_FALSE(world.Exists("atl.up"));
  EXPECT_EQ(world.ReadFile("atl.bak"), "old pieces");
}

TEST_F(PrepareUpFileTest, NoAppendsToTheUpFile) {
  world.WriteFile("atl.up", "old pieces");
  world.console().Key('n').Then(
      [&] { EXPECT_NE(Row(12).find(U8(u8"atl.up に追加作成します。")), std::string::npos); });
  world.console().Key('x');
  Prepare("atl.up");
  EXPECT_EQ(world.ReadFile("atl.up"), "old pieces");
  EXPECT_FALSE(world.Exists("atl.bak"));
}

TEST_F(PrepareUpFileTest, ANameWithoutExtensionGetsDotBak) {
  world.WriteFile("atlup", "old");
  world.console().Key('y').Key('x');
  Prepare("atlup");
  EXPECT_EQ(world.ReadFile("atlup.bak"), "old");
  EXPECT_EQ(BackupName("a.b.c"), "a.bak");
}

TEST_F(PrepareUpFileTest, AMissingUpDirectoryFallsBackToTheProgramDirectory) {
  up_dir = world.Path("gone/");
  world.WriteFile("atl.up", "in the program directory");
  world.console().Key('x');           // the directory's box
  world.console().Key('n').Key('x');  // the question about the up file found there
  Prepare("atl.up");
  EXPECT_EQ(up_dir, world.dir());
}

}  // namespace
}  // namespace vope
