#include "config/program_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

// $VOPE_DIR first; then the executable's directory where it holds vope.cfg
// and can be written to; then the user's own, in $XDG_CONFIG_HOME or
// ~/.config; without a home, the executable's directory as before.
TEST(ProgramDir, TheOrderOfTheChoice) {
  using K = ProgramDirKind;
  struct Case {
    ProgramDirPlaces places;
    std::string dir;
    ProgramDirKind kind;
  };
  const Case cases[] = {
      {{"/srv/vope", "/opt/v/", true, "/cfg", "/home/me"}, "/srv/vope/", K::kVopeDir},
      {{"/srv/vope/", "/opt/v/", false, "", ""}, "/srv/vope/", K::kVopeDir},
      {{"", "/home/me/.local/share/vope/", true, "/cfg", "/home/me"},
       "/home/me/.local/share/vope/",
       K::kExecutableDir},
      {{"", "/usr/share/vope/", false, "/cfg", "/home/me"}, "/cfg/vope/", K::kUserConfig},
      {{"", "/usr/bin/", false, "/cfg/", "/home/me"}, "/cfg/vope/", K::kUserConfig},
      {{"", "/usr/bin/", false, "", "/home/me"}, "/home/me/.config/vope/", K::kUserConfig},
      {{"", "/usr/bin/", false, "", "/home/me/"}, "/home/me/.config/vope/", K::kUserConfig},
      {{"", "/usr/bin/", false, "", ""}, "/usr/bin/", K::kExecutableDir},
  };
  for (const Case& c : cases) {
    const ProgramDirChoice choice = ChooseProgramDir(c.places);
    EXPECT_EQ(choice.dir, c.dir) << c.places.executable_dir;
    EXPECT_EQ(choice.kind, c.kind) << c.places.executable_dir;
  }
}

class ProgramDirTest : public ::testing::Test {
 protected:
  ProgramDirTest() {
    std::filesystem::create_directories(world.Path("usr/bin"));
    std::filesystem::create_directories(world.Path("usr/share/vope"));
    testing::WriteStandardProgramFiles(world.Path("usr/share/vope/"));
    world.WriteFile(U8(u8"usr/share/vope/妖分検出.you"), "ねこ\r\n");
    places.executable_dir = world.Path("usr/bin/");
    places.home = world.Path("home");
  }
  std::string Prepare() { return PrepareProgramDir(world.display(), places); }
  SessionWorld world;
  ProgramDirPlaces places;
};

// The first run of a system install makes ~/.config/vope from the files in
// share/vope beside bin/, and says so in a box held until the screen is taken;
// the next run finds it and says nothing.
TEST_F(ProgramDirTest, AFirstRunMakesTheUsersOwnFromTheShippedFiles) {
  EXPECT_EQ(ShippedFilesDir(places.executable_dir),
            std::filesystem::canonical(world.Path("usr/share/vope")).string() + "/");
  const std::string own = world.Path("home/.config/vope/");
  EXPECT_EQ(Prepare(), own);
  for (const auto& e : std::filesystem::directory_iterator(world.Path("usr/share/vope"))) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(world.ReadFile("home/.config/vope/" + name), world.ReadFile("usr/share/vope/" + name))
        << name;
  }
  struct stat st;
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // it holds the user's ID and handle
  ASSERT_EQ(world.display().held().size(), 1u);
  const auto& box = world.display().held()[0];
  EXPECT_NE(box[0].find(own), std::string::npos) << box[0];
  EXPECT_NE(box[1].find("bbs"), std::string::npos);
  EXPECT_NE(box[1].find("ID"), std::string::npos);
  EXPECT_NE(box[2].find("editor"), std::string::npos);
  // The user's edits stay, and no box comes again.
  world.WriteFile("home/.config/vope/vope.cfg", "editor = nano\r\n");
  EXPECT_EQ(Prepare(), own);
  EXPECT_EQ(world.ReadFile("home/.config/vope/vope.cfg"), "editor = nano\r\n");
  EXPECT_EQ(world.display().held().size(), 1u);
}

// An executable directory that holds vope.cfg but cannot be written to (a
// make install as root) ships its own files; only those missing are copied.
TEST_F(ProgramDirTest, AnUnwritableExecutableDirectoryShipsItsFiles) {
  places.executable_dir = world.Path("usr/share/vope/");
  places.executable_dir_usable = false;
  places.config_home = world.Path("config");
  world.WriteFile("usr/share/vope/vope", "the executable");
  std::filesystem::create_directories(world.Path("config/vope"));
  world.WriteFile("config/vope/vopehead.txt", "mine\r\n");
  EXPECT_EQ(Prepare(), world.Path("config/vope/"));
  EXPECT_EQ(world.ReadFile("config/vope/vope.cfg"), world.ReadFile("usr/share/vope/vope.cfg"));
  EXPECT_EQ(world.ReadFile("config/vope/vopehead.txt"), "mine\r\n");
  EXPECT_FALSE(world.Exists("config/vope/vope"));
}

// Without shipped files nothing is made: vope.cfg is then said to be missing
// in the user's own directory. The other choices are used as they are.
TEST_F(ProgramDirTest, NothingIsMadeWithoutShippedFilesNorForTheOtherChoices) {
  std::filesystem::remove_all(world.Path("usr/share"));
  EXPECT_EQ(ShippedFilesDir(places.executable_dir), "");
  EXPECT_EQ(Prepare(), world.Path("home/.config/vope/"));
  EXPECT_FALSE(world.Exists("home"));
  places.vope_dir = world.Path("elsewhere");
  EXPECT_EQ(Prepare(), world.Path("elsewhere/"));
  EXPECT_FALSE(world.Exists("elsewhere"));
  EXPECT_TRUE(world.display().held().empty());
}

// The host's places: the environment's strings, and whether the executable's
// directory (the test binary's) holds vope.cfg.
TEST(ProgramDir, TheHostsPlacesComeFromTheEnvironment) {
  const ProgramDirPlaces places = HostProgramDirPlaces(
      nullptr, {"PATH=/bin", "VOPE_DIRX=no", "VOPE_DIR=/srv/v", "XDG_CONFIG_HOME=/c", "HOME=/h"});
  EXPECT_EQ(places.vope_dir, "/srv/v");
  EXPECT_EQ(places.config_home, "/c");
  EXPECT_EQ(places.home, "/h");
  EXPECT_FALSE(places.executable_dir.empty());
  EXPECT_EQ(places.executable_dir.back(), '/');
  EXPECT_EQ(places.executable_dir_usable,
            std::filesystem::exists(places.executable_dir + "vope.cfg"));
  EXPECT_EQ(HostProgramDirPlaces(nullptr, {}).vope_dir, "");
}

}  // namespace
}  // namespace vope
