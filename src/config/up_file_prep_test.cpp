/*
 * Drives the choice of the temporary directory and the preparing of an up file against real files
 * in a scratch world with a scripted console. The tests queue keys, and checks of the screen rows
 * between them, before the call, since the call itself shows the boxes and reads the answers. So
 * the script must hold a key for each box or question the path reaches, in the order they come.
 * Afterwards the files left on disk tell which path was taken, their short contents marking which
 * file became which backup.
 */
#include "config/up_file_prep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "console/dialogs.h"
#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

// One directory serves as both the program directory and the temporary directory to start from, so
// the fallback and an environment without TEMP or TMP both end at world.dir().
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
    // SetupTempDir starts from the path already in paths, so without this reset a case with no
    // matching string would keep the directory of the case before it.
    paths.SetTempDir(world.dir());
    world.console().ClearWritten();
    EXPECT_EQ(SetupTempDir(world.display(), environment, paths), "");
    EXPECT_EQ(world.console().written(), "");  // nothing before the screen is taken
    ShowHeldMessages(world.display());
  }
  SessionWorld world;
  std::string other;
  Paths paths;
};

TEST_F(TempDirTest, TheFirstTempOrTmpStringDecides) {
  const std::string slashless = other.substr(0, other.size() - 1);
  struct Case {
    std::vector<std::string> environment;
    std::string temp_dir;
  };
  // The first string that begins with TEMP or TMP wins by its place in the list, so TMP comes
  // before the later TEMP=/nowhere. The match is on the beginning alone, which lets TEMPDIR count.
  // In the fourth case the blank is dropped and the value ends at the semicolon. Lower-case temp
  // does not match, so the starting directory stays.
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
  // Queued ahead of the key, so the rows are read while the box still stands; /nowhere shows as
  // /nowhere/ because the separator is added before the directory is tried.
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

TEST_F(TempDirTest, ALockThatCannotBeMadeEndsTheRunWithItsReason) {
  std::filesystem::create_directory(world.Path("vope.lck"));
  // The line is said on standard error, in the program's Shift-JIS.
  const std::string fatal = SetupTempDir(world.display(), {}, paths);
  EXPECT_NE(fatal.find(world.Path("vope.lck") + " が作成できません。"), std::string::npos);
  EXPECT_NE(fatal.find("同じ名前のディレクトリがあります。"), std::string::npos);
}

TEST_F(TempDirTest, AMessageFileLeftByAnEarlierRunGoes) {
  // The name is that of paths.message_file, which is deleted only once the lock is taken, so a run
  // that is turned away leaves it to the lock's holder.
  world.WriteFile("vopetxt2.tmp", "a message being built");
  Setup({});
  EXPECT_FALSE(world.Exists("vopetxt2.tmp"));
}

class PrepareUpFileTest : public ::testing::Test {
 protected:
  bool Prepare(const std::string& up_file) {
    return PrepareUpFile(world.display(), up_dir, world.dir(), up_file, lock, up_path);
  }
  std::string Row(int r) { return world.screen().Row(r); }
  // Each file with its bytes; an empty text: the file does not exist.
  void ExpectFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, bytes] : files) {
      if (bytes.empty()) {
        EXPECT_FALSE(world.Exists(name)) << name;
      } else {
        EXPECT_EQ(world.ReadFile(name), bytes) << name;
      }
    }
  }
  SessionWorld world;
  std::string up_dir = world.dir();
  std::string up_path;
  FileLock lock;
};

TEST_F(PrepareUpFileTest, NoUpFileYetAsksNothing) {
  world.console().ClearWritten();
  Prepare("atl.up");
  EXPECT_EQ(world.console().written().find(U8(u8"既に存在します")), std::string::npos);
}

TEST_F(PrepareUpFileTest, YesKeepsTheOldUpFileAndTheEarlierBackupsAsGenerations) {
  // Three runs answer the question with Enter (yes).
  for (const char* pieces : {"first", "second", "third"}) {
    // PrepareUpFile renames the old file but creates no new one, so each round writes atl.up
    // afresh. The text first goes to .bak, then to .b01 when second takes .bak, then to .b02 when
    // third does.
    world.WriteFile("atl.up", pieces);
    world.console().Then([&] {
      EXPECT_NE(Row(11).find(U8(u8"atl.up が既に存在します。")), std::string::npos);
      EXPECT_NE(Row(12).find(U8(u8"上書きしますか？")), std::string::npos);
    });
    world.console().Key('\r').Then([&] {
      EXPECT_NE(Row(12).find(U8(u8"atl.up を新規作成しました。")), std::string::npos);
      EXPECT_NE(Row(13).find(U8(u8"以前の内容は atl.up.bak に残しました。")), std::string::npos);
    });
    world.console().Key('x');
    ASSERT_TRUE(Prepare("atl.up"));
    lock.Release();
    EXPECT_FALSE(world.Exists("atl.up"));
  }
  ExpectFiles({{"atl.up.bak", "third"},
               {"atl.up.b01", "second"},
               {"atl.up.b02", "first"},
               {"atl.up.b03", ""}});
}

TEST_F(PrepareUpFileTest, TheOldestBeyondNineGenerationsIsDropped) {
  world.WriteFile("atl.up", "new");
  world.WriteFile("atl.up.bak", "0");
  // Each backup holds its own generation number, so a move of one place shows as the file at g
  // holding g - 1, and the 9 is the one that must go.
  for (int g = 1; g <= 9; ++g) world.WriteFile(BackupName("atl.up", g), std::to_string(g));
  world.console().Key('y').Key('x');
  ASSERT_TRUE(Prepare("atl.up"));
  EXPECT_EQ(world.ReadFile("atl.up.bak"), "new");
  for (int g = 1; g <= 9; ++g)
    EXPECT_EQ(world.ReadFile(BackupName("atl.up", g)), std::to_string(g - 1));
  EXPECT_FALSE(world.Exists("atl.up.b10"));
  // The ninth is first renamed to this name and deleted only once the up file itself has moved.
  EXPECT_FALSE(world.Exists("atl.up.b09.old"));
}

// The oldest backup cannot be set aside where a directory stands: nothing
// moves, and the up file is appended to.
TEST_F(PrepareUpFileTest, ARenameThatFailsMovesNothingAndTheUpFileIsAppendedTo) {
  world.WriteFile("atl.up", "pieces");
  world.WriteFile("atl.up.bak", "older");
  world.WriteFile("atl.up.b09", "ninth");
  std::filesystem::create_directories(world.Path("atl.up.b09.old/in"));
  world.console().Key('y').Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"atl.up.b09 を atl.up.b09.old にできませんでした。")),
              std::string::npos);
    EXPECT_NE(Row(13).find(U8(u8"atl.up に追加作成します。")), std::string::npos);
  });
  world.console().Key('x');
  ASSERT_TRUE(Prepare("atl.up"));
  ExpectFiles(
      {{"atl.up", "pieces"}, {"atl.up.bak", "older"}, {"atl.up.b09", "ninth"}, {"atl.up.b01", ""}});
}

// A rotation given up puts every backup back, the oldest included.
TEST_F(PrepareUpFileTest, AnUndoneRotationLeavesEveryBackup) {
  world.WriteFile("atl.up.bak", "0");
  for (int g = 1; g <= 9; ++g) world.WriteFile(BackupName("atl.up", g), std::to_string(g));
  // The rotation is used alone here; no atl.up takes the freed .bak place, which Undo needs empty
  // to put generation 0 back.
  BackupRotation rotation(world.dir(), "atl.up");
  ASSERT_TRUE(rotation.MoveOn(world.display(), ""));
  EXPECT_FALSE(world.Exists("atl.up.bak"));
  EXPECT_EQ(world.ReadFile("atl.up.b09"), "8");
  // The renames are reversed last one first: .b01 goes back to .bak, then .b02 to .b01, and
  // .b09.old to .b09 at the end, so each place is free when its file returns.
  rotation.Undo();
  EXPECT_EQ(world.ReadFile("atl.up.bak"), "0");
  for (int g = 1; g <= 9; ++g)
    EXPECT_EQ(world.ReadFile(BackupName("atl.up", g)), std::to_string(g));
  EXPECT_FALSE(world.Exists("atl.up.b09.old"));
}

// Up files that share a base name keep backups of their own.
TEST_F(PrepareUpFileTest, UpFilesOfOneBaseNameKeepTheirOwnBackups) {
  world.WriteFile("vope.up", "up's");
  world.WriteFile("vope.atl", "atl's");
  world.console().Key('y').Key('x');
  ASSERT_TRUE(Prepare("vope.up"));
  lock.Release();
  world.console().Key('y').Key('x');
  ASSERT_TRUE(Prepare("vope.atl"));
  // Backups are named after the whole name, so both files find their .bak place empty and no .b01
  // appears.
  ExpectFiles({{"vope.up.bak", "up's"},
               {"vope.atl.bak", "atl's"},
               {"vope.up.b01", ""},
               {"vope.atl.b01", ""}});
}

// A link to the up file stays a link: its target becomes the backup (beside
// it), the lock stands beside the target, and the pieces go to the target.
TEST_F(PrepareUpFileTest, ALinkedUpFileStaysLinked) {
  std::filesystem::create_directory(world.Path("real"));
  world.WriteFile("real/upload.txt", "sent already");
  std::filesystem::create_symlink("real/upload.txt", world.Path("vope.up"));
  world.console().Key('y').Key('x');
  ASSERT_TRUE(Prepare("vope.up"));
  EXPECT_EQ(up_path, world.Path("real/upload.txt"));
  // The lock is still held here, and it is taken after the link is followed, so runs that reach
  // the file through different symbolic links meet at one lock.
  EXPECT_TRUE(world.Exists("real/upload.txt.lck"));
  EXPECT_TRUE(std::filesystem::is_symlink(world.Path("vope.up")));
  EXPECT_EQ(world.ReadFile("real/upload.txt.bak"), "sent already");
  EXPECT_FALSE(world.Exists("vope.up.bak"));
}

// A file with another name (a hard link) keeps its name: "上書き" appends.
TEST_F(PrepareUpFileTest, AnUpFileWithAnotherNameIsAppendedTo) {
  world.WriteFile("atl.up", "pieces");
  // The second name raises the link count to 2, and a count above 1 ends the overwrite before any
  // rename.
  ASSERT_EQ(link(world.Path("atl.up").c_str(), world.Path("upload.txt").c_str()), 0);
  world.console().Key('y').Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"atl.up には別の名前（ハードリンク）があります。")),
              std::string::npos);
    EXPECT_NE(Row(13).find(U8(u8"atl.up に追加作成します。")), std::string::npos);
  });
  world.console().Key('x');
  ASSERT_TRUE(Prepare("atl.up"));
  ExpectFiles({{"atl.up", "pieces"}, {"upload.txt", "pieces"}, {"atl.up.bak", ""}});
}

TEST_F(PrepareUpFileTest, AnUpFileAnotherRunHoldsIsNotOpened) {
  world.WriteFile("atl.up", "the other run's pieces");
  FileLock other;
  // A second lock object stands for the other run, so a lock must be refused even between two
  // holders in one process.
  ASSERT_EQ(other.Take(world.Path("atl.up.lck")), LockResult::kTaken);
  world.console().Then([&] {
    EXPECT_NE(Row(12).find(U8(u8"atl.up は他のＶＯＰＥが使用中です。")), std::string::npos);
  });
  // One key is enough: the held lock ends the call before the question about the existing file.
  world.console().Key('x');
  EXPECT_FALSE(Prepare("atl.up"));
  EXPECT_FALSE(lock.held());
  other.Release();
  world.console().Key('n').Key('x');
  EXPECT_TRUE(Prepare("atl.up"));
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(world.ReadFile("atl.up"), "the other run's pieces");
}

TEST_F(PrepareUpFileTest, NoAppendsToTheUpFile) {
  world.WriteFile("atl.up", "old pieces");
  world.console().Key('n').Then(
      [&] { EXPECT_NE(Row(12).find(U8(u8"atl.up に追加作成します。")), std::string::npos); });
  world.console().Key('x');
  Prepare("atl.up");
  EXPECT_EQ(world.ReadFile("atl.up"), "old pieces");
  EXPECT_FALSE(world.Exists("atl.up.bak"));
}

TEST_F(PrepareUpFileTest, ABackupIsNamedAfterTheWholeName) {
  // A name without an extension: .bak is added to the whole name, with nothing replaced.
  world.WriteFile("atlup", "old");
  world.console().Key('y').Key('x');
  Prepare("atlup");
  EXPECT_EQ(world.ReadFile("atlup.bak"), "old");
  EXPECT_EQ(BackupName("a.b.c"), "a.b.c.bak");
  EXPECT_EQ(BackupName("a.b.c", 9), "a.b.c.b09");
}

// A directory that stands but cannot be written is said as such; the
// program directory takes its place all the same.
TEST_F(PrepareUpFileTest, AnUnwritableUpDirectoryIsSaidAsSuch) {
  up_dir = "/proc/self/";  // no file can be made there, not even by root
  world.console().Then(
      [&] { EXPECT_NE(Row(11).find(U8(u8"/proc/self/ に書き込めません。")), std::string::npos); });
  // One key closes the directory's box; the program directory holds no atl.up, so no question
  // follows.
  world.console().Key('x');
  Prepare("atl.up");
  EXPECT_EQ(up_dir, world.dir());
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
