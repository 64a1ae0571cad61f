/*
 * Looks up and lists names in host directories by DOS habits: letters match in either case, and a
 * double-byte Shift-JIS character counts as one. Paths are turned to the host's form before a
 * system call, and what is found is turned back; FindFoldedName alone takes and returns host
 * paths. ListMatches filters a directory by kind and mask, then sorts it, and MaskMatches leaves
 * the matching to GlobMatches.
 */
#include "platform/directories.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/charset.h"
#include "platform/files.h"

namespace vope {

// Returns the first match in readdir's order, which decides between names that differ only in
// case. A path without a slash is looked up in "." but comes back without "./".
std::string FindFoldedName(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      if (SameNameAnyCase(e->d_name, name, HostUsesShiftJis())) {
        found = (slash == std::string::npos ? "" : dir) + e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

bool SameNameAnyCase(std::string_view a, std::string_view b, bool shift_jis_names) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    // A second byte can have a letter's code: folded byte by byte, 83 41 and 83 61 would be equal.
    // A lead byte at the end stands alone.
    if (shift_jis_names && IsShiftJisLead(x)) {
      if (x != y || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (lower(x) != lower(y)) {
      return false;
    }
  }
  return true;
}

// Directory listings, the current directory and drives.

namespace {

size_t CharLengthAt(std::string_view text, size_t i) {
  return IsShiftJisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Two characters, ASCII letters in either case.
bool SameCharAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameNameAnyCase(a, b, true);
}

// A "*" first takes nothing; each later mismatch lets the last "*" take one more character and
// tries again behind it. Earlier stars need no retry, as the last one can take up any characters
// they would.
bool GlobMatches(std::string_view mask, std::string_view name) {
  constexpr size_t kNone = std::string_view::npos;
  size_t m = 0;
  size_t n = 0;
  size_t star_mask = kNone;  // behind the last "*" seen, and where its run ends now
  size_t star_name = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star_mask = ++m;
      star_name = n;
      continue;
    }
    const size_t name_length = CharLengthAt(name, n);
    if (m < mask.size()) {
      const size_t mask_length = CharLengthAt(mask, m);
      if (mask[m] == '?' ||
          SameCharAnyCase(mask.substr(m, mask_length), name.substr(n, name_length))) {
        m += mask_length;
        n += name_length;
        continue;
      }
    }
    if (star_mask == kNone) return false;
    // Grows by a whole character, so that no retry starts on a second byte.
    star_name += CharLengthAt(name, star_name);
    n = star_name;
    m = star_mask;
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // With the name used up, only stars may be left: "x*y*z" fails on "xaybza" because the "z"
  // remains.
  return m == mask.size();
}

// "." first, ".." second, then the host's bytes.
int ListingRank(const std::string& host_name) {
  return host_name == "." ? 0 : host_name == ".." ? 1 : 2;
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  constexpr std::string_view kAnyExtension = ".*";
  // The "." must be a character of its own, not a lead byte's second byte.
  size_t start = 0;
  while (start + kAnyExtension.size() < mask.size()) start += CharLengthAt(mask, start);
  // For "*.*" start is 1 and the name is tried against "*". For "*\x81.*" the walk goes 0, 1, 3,
  // past the ".", so only the full mask is tried.
  if (start + kAnyExtension.size() == mask.size() && mask.substr(start) == kAnyExtension &&
      GlobMatches(mask.substr(0, start), name)) {
    return true;
  }
  return GlobMatches(mask, name);
}

std::vector<DirectoryEntry> ListMatches(const std::string& dir, std::string_view mask,
                                        ListingKind kind) {
  std::string host_dir = dir.empty() ? std::string(".") : HostFromSjis(dir);
  if (host_dir.back() != kDirSeparator) host_dir += kDirSeparator;
  std::vector<std::pair<std::string, DirectoryEntry>> found;  // with the host's name
  if (DIR* d = opendir(host_dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      const std::string host_name = e->d_name;
      if (host_name[0] == '.' && ListingRank(host_name) == 2) continue;
      struct stat st;
      // stat follows links, so a link whose target is gone fails here and is left out.
      if (stat((host_dir + host_name).c_str(), &st) != 0) continue;
      const bool wanted =
          kind == ListingKind::kDirectories ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
      if (!wanted) continue;
      std::string name = SjisPathFromHost(host_name);
      DirectoryEntry entry{name, ShownPath(name), static_cast<int64_t>(st.st_size),
                           LocalTimeAt(static_cast<int64_t>(st.st_mtime))};
      // The mask is held against the text on the screen, where "café.log" is "caf?.log", not
      // against the host's bytes.
      if (!MaskMatches(mask, entry.display)) continue;
      found.emplace_back(host_name, std::move(entry));
    }
    closedir(d);
  }
  // The host's name decides, not the converted one; its bytes put capitals before small letters.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const int rank_a = ListingRank(a.first);
    const int rank_b = ListingRank(b.first);
    return rank_a != rank_b ? rank_a < rank_b : a.first < b.first;
  });
  std::vector<DirectoryEntry> entries;
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}

bool ChangeDirectory(const std::string& dir) {
  return dir.empty() || chdir(HostFromSjis(dir).c_str()) == 0;
}

std::string CurrentDirectory() {
  // With a null buffer getcwd allocates the result itself, so it is freed once converted.
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return std::string();
  const std::string path = SjisPathFromHost(cwd);
  std::free(cwd);
  return path;
}

std::string ResolvedPath(const std::string& path) {
  char* resolved = realpath(HostFromSjis(path).c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  const std::string full = SjisPathFromHost(resolved);
  std::free(resolved);
  return full;
}

bool SelectDrive(char) {
  return false;
}

}  // namespace vope
