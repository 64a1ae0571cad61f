// The DOS masks of the directory listings, on any mask and any name: beside
// memory safety, MaskMatches agrees with a model matcher over characters (a
// lead byte and the byte after it are one character; "*" any run of them,
// "?" one, ASCII letters in either case, a mask ending in ".*" also matching
// the name without that end), and keeps the rules that the model states:
// "*" and "*.*" match every name; a name without "*" and "?" is a mask that
// matches itself; as many "?" as the name has characters match it, one more
// does not; swapping the case of the name's ASCII letters changes nothing,
// while swapping that of a letter that is the second byte of a double-byte
// character makes another character. The input: the mask, then the name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/directories.h"
#include "support/checked_console.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

// Longer masks and names say nothing more, and the model is quadratic.
constexpr size_t kMaxLength = 200;

std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < text.size();) {
    const size_t len =
        IsShiftJisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char SwappedCase(char c) {
  return IsAsciiLetter(c) ? static_cast<char>(c ^ 0x20) : c;
}

bool SameCharacter(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return a.size() == 1 && b.size() == 1 && IsAsciiLetter(a[0]) && SwappedCase(a[0]) == b[0];
}

// Whether the mask's characters match the name's, by dynamic programming.
bool GlobModel(const std::vector<std::string_view>& mask,
               const std::vector<std::string_view>& name) {
  // matched[j]: the mask so far matches the first j characters of the name.
  std::vector<bool> matched(name.size() + 1, false);
  matched[0] = true;
  for (std::string_view m : mask) {
    std::vector<bool> next(name.size() + 1, false);
    for (size_t j = 0; j <= name.size(); ++j) {
      if (m == "*") {
        next[j] = matched[j] || (j > 0 && next[j - 1]);
      } else if (j > 0) {
        next[j] = matched[j - 1] && (m == "?" || SameCharacter(m, name[j - 1]));
      }
    }
    matched = std::move(next);
  }
  return matched[name.size()];
}

bool Model(std::string_view mask, std::string_view name) {
  std::vector<std::string_view> m = Characters(mask);
  const std::vector<std::string_view> n = Characters(name);
  if (GlobModel(m, n)) return true;
  if (m.size() >= 2 && m[m.size() - 2] == "." && m.back() == "*") {
    m.resize(m.size() - 2);
    return GlobModel(m, n);
  }
  return false;
}

void Expect(bool matched, std::string_view mask, std::string_view name, std::string_view rule) {
  if (MaskMatches(mask, name) != matched) {
    Fail(std::string(rule) + (matched ? ": no match for mask " : ": a match for mask ") +
             Escaped(mask) + " and the name",
         name);
  }
}

bool HasWildcards(std::string_view text) {
  for (std::string_view c : Characters(text)) {
    if (c == "*" || c == "?") return true;
  }
  return false;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 2);
  const std::string_view mask = parts[0].substr(0, kMaxLength);
  const std::string_view name = parts[1].substr(0, kMaxLength);
  Expect(Model(mask, name), mask, name, "the model");
  Expect(true, "*", name, "\"*\" matches every name");
  Expect(true, "*.*", name, "\"*.*\" matches every name");
  const size_t count = Characters(name).size();
  Expect(true, std::string(count, '?'), name, "one \"?\" for each character");
  Expect(false, std::string(count + 1, '?'), name, "one \"?\" more than characters");
  if (!HasWildcards(name)) Expect(true, name, name, "a name is a mask of itself");

  std::string swapped(name), second_swapped(name);
  bool second_letter = false;
  size_t at = 0;
  for (std::string_view c : Characters(name)) {
    if (c.size() == 1) {
      swapped[at] = SwappedCase(c[0]);
    } else if (IsAsciiLetter(c[1])) {
      second_swapped[at + 1] = SwappedCase(c[1]);
      second_letter = true;
    }
    at += c.size();
  }
  Expect(MaskMatches(mask, name), mask, swapped, "the case of ASCII letters");
  if (second_letter && !HasWildcards(name)) {
    Expect(false, name, second_swapped, "a second byte's case");
  }
  return 0;
}
