// Directories as the program sees them: the listings of the file chooser
// matched against DOS masks, the current directory and drives, and the
// lookup of a name whatever the case of its letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace vope {

// The same file name in the directory with other ASCII letter cases, if one
// exists: a host path, as found there; empty when there is none.
std::string FindFoldedName(const std::string& host_path);
// Whether two names are the same but for the case of ASCII letters; in names
// in Shift-JIS a double-byte character is compared whole.
bool SameNameAnyCase(std::string_view a, std::string_view b, bool shift_jis_names);

// Directory listings, the current directory and drives, for the file chooser.

// A name found in a directory.
struct DirectoryEntry {
  std::string name;         // as paths hold it (SjisPathFromHost): opens the host's own name
  std::string display;      // Shift-JIS for the screen: "?" for what it lacks and for control bytes
  int64_t size = 0;         // in bytes, as the listing found it
  LocalTime modified = {};  // the time of the last change, local
};

enum class ListingKind { kDirectories, kFiles };

// The subdirectories, or the ordinary files, of the directory (a path ending in
// the separator; empty for the current one) whose names match the DOS mask.
// Dot files are hidden, but for "." and ".."; those two come first, the rest
// in the byte order of the host's names (a POSIX directory's own order is a
// hash order). A symbolic link counts as what it points to.
std::vector<DirectoryEntry> ListMatches(const std::string& dir, std::string_view mask,
                                        ListingKind kind);
// Whether the Shift-JIS name matches the DOS mask as a whole: "*" any run of
// characters, "?" one character, ASCII letters in either case; a mask ending in
// ".*" also matches the name without that end, so "*.*" matches every name.
bool MaskMatches(std::string_view mask, std::string_view name);
bool ChangeDirectory(const std::string& dir);
// The full path of the current directory (the root ends in its separator);
// empty when it cannot be read.
std::string CurrentDirectory();
// The full path of what stands at the path, symbolic links, "." and ".."
// resolved (a directory without its separator at the end); empty when
// nothing stands there.
std::string ResolvedPath(const std::string& path);
// Makes the drive current; POSIX has no drives, so this always fails.
bool SelectDrive(char letter);

}  // namespace vope
