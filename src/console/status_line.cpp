/*
 * Composes the status line and keeps track of what stands on its row. The text remembered in the
 * screen's status_shown decides the work: drawing is skipped when the same text is there, and
 * clearing when none is. Code that scrolls the body has to clear the row or report it moved, or
 * the next draw would wrongly be skipped.
 */
#include "console/status_line.h"

#include <algorithm>

#include "base/text_utils.h"

namespace vope {

namespace {

constexpr const char* kCutMark = "…";
// Counts bytes as well as columns, since the padding is worked out from name.size().
constexpr size_t kCutMarkColumns = 2;
constexpr const char* kPlaceGap = "  ";

// Every control byte as "?": a name is one row of plain text. The second
// byte of a double-byte character is never one.
std::string Plain(std::string text) {
  for (char& c : text) {
    // Where char is signed, the bytes of a double-byte character are negative and would pass for
    // control bytes without the cast.
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return text;
}

// The end of the text in at most room bytes, beginning on a character.
std::string TailWithin(const std::string& text, size_t room) {
  // The walk starts at the front because a second byte can have the value of a lead byte, so
  // character starts cannot be told from the end. Five double-byte characters with room 7 give i =
  // 2, then 4, and a tail of 6 bytes.
  size_t i = 0;
  while (text.size() - i > room) i += IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
  return text.substr(i);
}

}  // namespace

std::string StatusLineText(const StatusLine& line) {
  std::string places;
  for (const std::string& place : line.places) {
    if (!places.empty()) places += kPlaceGap;
    places += Plain(place);
  }
  CutToLimit(places, kStatusColumns);
  const size_t gap = places.empty() ? 0 : std::string_view(kPlaceGap).size();
  // The min keeps the unsigned subtraction from wrapping: places of 78 bytes and a gap of 2 make
  // 80, which leaves room 0.
  const size_t room = kStatusColumns - std::min(kStatusColumns, places.size() + gap);
  std::string name = Plain(line.name);
  if (name.size() > room) {
    name = room < kCutMarkColumns ? std::string()
                                  : kCutMark + TailWithin(name, room - kCutMarkColumns);
  }
  return name + std::string(kStatusColumns - name.size() - places.size(), ' ') + places;
}

std::string PlaceText(int64_t number, int64_t count) {
  return Format("%lld/%lld", static_cast<long long>(number), static_cast<long long>(count));
}

std::string ShownLinesText(int first, int last, int count) {
  if (count <= 0) return "行 0/0 100%";
  // Widened before multiplying, as last * 100 can exceed an int. The division rounds down: 40 of
  // 65 lines is 61%.
  return Format("行 %d-%d/%d %d%%", first, last, count,
                static_cast<int>(static_cast<int64_t>(last) * 100 / count));
}

bool DrawStatusLine(Screen& screen, const StatusLine& line) {
  if (!screen.options().status_line) return false;
  std::string text = StatusLineText(line);
  if (text == screen.status_shown()) return false;
  MoveCursor(screen, 0, screen.options().StatusRow());
  Print(screen, text);
  screen.NoteStatusShown(std::move(text));
  return true;
}

void ClearStatusRow(Screen& screen) {
  if (screen.status_shown().empty()) return;
  MoveCursor(screen, 0, screen.options().StatusRow());
  const std::string& clear = screen.options().clr_line;
  Print(screen, clear.empty() ? std::string(kStatusColumns, ' ') : EscapeText(clear));
  screen.NoteStatusShown("");
}

void StatusRowMoved(Screen& screen) {
  screen.NoteStatusShown("");
}

}  // namespace vope
