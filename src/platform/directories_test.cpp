/*
 * Checks name comparison, mask matching, listings and the current directory. The first and third
 * tests work on strings alone; the others build real files, links and directories under a
 * TempDirectory and compare what the functions return with what was put there. Names go in as host
 * bytes and come back as Shift-JIS, so several checks convert them back with HostFromSjis.
 */
#include "platform/directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/charset.h"
#include "platform/files.h"
#include "support/platform/temp_directory.h"
#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using testing::TempDirectory;
using testing::U8;

// The second bytes 41 and 61, and 4A and 6A, lie 20 hex apart, just as a capital and its small
// letter do. Folding them would make アカ and ヂニ one name.
TEST(ProgramDirectoryFiles, NamesDifferingInASecondByteAreDifferentNames) {
  struct Case {
    std::string a, b;
    bool shift_jis_names, same;
  };
  // アカ is 83 41 83 4A, ヂニ 83 61 83 6A.
  const Case cases[] = {
      {"VOPEHELP.TXT", "vopehelp.txt", false, true},
      {"アカ.TXT", "アカ.txt", true, true},
      {"アカ.txt", "ヂニ.txt", true, false},
      {"A.TXT", "A.TX", true, false},
      {"\x83", "\x83", true, true},  // a lead byte at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameNameAnyCase(c.a, c.b, c.shift_jis_names), c.same) << c.a << " " << c.b;
  }
}

// Directory listings.

std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
  // Keeps the listing's order, so that comparing the result checks the sorting too.
  std::vector<std::string> names;
  for (const DirectoryEntry& e : entries) names.push_back(e.name);
  return names;
}

TEST(DirectoryListing, DirectoriesOrOrdinaryFilesOfTheMaskInByteOrder) {
  TempDirectory world;
  const std::string dir = world.Path("list/");
  // The first of these calls also makes "list" itself, which the files below need.
  for (const char* d : {"old", "Bdir", ".hidden"}) std::filesystem::create_directories(dir + d);
  for (const char* f : {"b.log", "ATL0713.LOG", "a.txt", "README", ".profile.log", "c.log"}) {
    world.WriteFile(std::string("list/") + f, "x");
  }
  // Three links for three outcomes: link.log is listed as a file, dead.log nowhere as its target
  // is missing, and dirlink.log as a directory despite its extension.
  std::filesystem::create_symlink(dir + "b.log", dir + "link.log");
  std::filesystem::create_symlink(dir + "gone", dir + "dead.log");
  std::filesystem::create_directory_symlink(dir + "old", dir + "dirlink.log");
  // A FIFO is neither kind, so it must stay out although "*.log" fits its name.
  ASSERT_EQ(mkfifo((dir + "pipe.log").c_str(), 0600), 0);

  EXPECT_EQ(Names(ListMatches(dir, "*.*", ListingKind::kDirectories)),
            (std::vector<std::string>{".", "..", "Bdir", "dirlink.log", "old"}));
  EXPECT_EQ(Names(ListMatches(dir, "*.log", ListingKind::kFiles)),
            (std::vector<std::string>{"ATL0713.LOG", "b.log", "c.log", "link.log"}));
  EXPECT_EQ(Names(ListMatches(dir, "a*", ListingKind::kFiles)),
            (std::vector<std::string>{"ATL0713.LOG", "a.txt"}));
  EXPECT_EQ(
      Names(ListMatches(dir, "*.*", ListingKind::kFiles)),
      (std::vector<std::string>{"ATL0713.LOG", "README", "a.txt", "b.log", "c.log", "link.log"}));
  EXPECT_TRUE(ListMatches(dir, "*.doc", ListingKind::kFiles).empty());
  // A missing directory gives an empty list, just as a mask without matches does.
  EXPECT_TRUE(ListMatches(world.Path("none/"), "*.*", ListingKind::kDirectories).empty());
}

TEST(DirectoryListing, MasksMatchTheWholeNameInAnyCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  // ア is 83 41 and ヂ 83 61: their second bytes differ only as A and a do.
  const Case cases[] = {
      {"*.log", "atl0713.LOG", true},
      {"*.LOG", "atl0713.log", true},
      {"*.log", "a.log.bak", false},
      {"*.log", "a.lo", false},
      {"*.*", "README", true},
      {"*.*", "..", true},
      {"a.*", "a", true},
      {"a.*", "ab", false},
      {"atl*.log", "ATL0713.LOG", true},
      {"a?l.log", "atl.log", true},
      {"a?l.log", "al.log", false},
      {"?.txt", "ね.txt", true},
      {"??.txt", "ね.txt", false},
      {"ア*", "アカ.log", true},
      {"ア*", "ヂニ.log", false},
      {"*g", "a.log", true},
      {"*", "x", true},
      {"x*y*z", "xaybz", true},
      {"x*y*z", "xaybza", false},
      // A lead byte takes the "." for its second byte: no ".*" ends the mask.
      {"*\x81.*", "a\x81", false},
      {"*\x81.*", "a\x81.b", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
  }
}

TEST(DirectoryListing, NamesOpenAsTheHostHasThemAndShowInShiftJis) {
  struct Case {
    std::string host;     // the name on the disk
    std::string display;  // Shift-JIS
  };
  // é and 😀 take several bytes in UTF-8 but show as one "?" each. The name that is no UTF-8 shows
  // one "?" for each of 83, 8D and 83, while 4F stays "O".
  const Case cases[] = {
      {"ATL0713.LOG", "ATL0713.LOG"},       {U8(u8"ログ.log"), "ログ.log"},
      {U8(u8"café.log"), "caf?.log"},       {U8(u8"😀.log"), "?.log"},
      {"\x83\x8d\x83\x4f.log", "???O.log"},  // Shift-JIS bytes: no UTF-8
      {"tab\there.log", "tab?here.log"},
  };
  TempDirectory world;
  std::filesystem::create_directory(world.Path("names"));
  // Each file holds its own host name, so the bytes read back tell which file was opened.
  for (const Case& c : cases) world.WriteFile("names/" + c.host, c.host);
  const std::vector<DirectoryEntry> found =
      ListMatches(world.Path("names/"), "*.log", ListingKind::kFiles);
  ASSERT_EQ(found.size(), std::size(cases));
  for (const Case& c : cases) {
    // Found by display text, which differs in every case, because the listing is sorted by host
    // bytes and not in the order of the table.
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const DirectoryEntry& e) { return e.display == c.display; });
    ASSERT_NE(it, found.end()) << c.display;
    EXPECT_EQ(HostFromSjis(it->name), c.host);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(world.Path("names/") + it->name, bytes)) << c.display;
    EXPECT_EQ(bytes, c.host);
  }
}

TEST(DirectoryListing, TheCurrentDirectoryIsAFullPathAsTheHostHasIt) {
  TempDirectory world;
  // The current directory belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const std::string kept = std::filesystem::current_path();
  const std::string host_dir = world.dir() + U8(u8"😀ログ");
  std::filesystem::create_directory(host_dir);
  EXPECT_TRUE(ChangeDirectory(SjisPathFromHost(host_dir)));
  const std::string current = CurrentDirectory();
  // canonical resolves links on the way to the temporary directory, as the path from getcwd has
  // them resolved.
  EXPECT_EQ(HostFromSjis(current), std::filesystem::canonical(host_dir).string());
  // Five bytes: one for the "?" and two each for ロ and グ.
  EXPECT_EQ(ShownPath(current).substr(ShownPath(current).size() - 5), "?ログ");
  EXPECT_FALSE(ChangeDirectory(world.Path("none")));
  EXPECT_EQ(CurrentDirectory(), current);
  EXPECT_FALSE(SelectDrive('A'));  // POSIX has no drives
  // The checks above are EXPECTs, so a failed one still gets here, and the process leaves the
  // directory before world goes out of scope.
  std::filesystem::current_path(kept);
}

}  // namespace
}  // namespace vope
