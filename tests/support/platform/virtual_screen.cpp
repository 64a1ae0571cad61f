/*
 * Feeds terminal bytes to libvterm and reads the resulting grid of cells back as UTF-8. Row,
 * FindColumn and Dump all rest on Text, which counts in screen columns and not in bytes. The
 * alternate screen flag takes another path: a callback sets it during Feed, while the other state
 * is asked of the library when a test wants it.
 */
#include "support/platform/virtual_screen.h"

#include <vterm.h>

#include "platform/charset.h"

namespace vope::testing {

namespace {

int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  // The user pointer is the address of alt_screen_, registered in the constructor.
  if (prop == VTERM_PROP_ALTSCREEN) static_cast<bool*>(user)[0] = value->boolean != 0;
  return 1;
}

// The members are given by position: the property callback is the fourth, and a null one is not
// called.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, SetTermProp, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

VirtualScreen::VirtualScreen(int rows, int columns)
    : rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Without this the library ignores the switch to the alternate screen, and the callback would
  // not hear of it.
  vterm_screen_enable_altscreen(screen_, 1);
  // The library keeps the address of alt_screen_, so the object must stay where it was built; that
  // is why it cannot be copied.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &alt_screen_);
  vterm_screen_reset(screen_, 1);
}

VirtualScreen::~VirtualScreen() {
  vterm_free(vt_);
}

void VirtualScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string VirtualScreen::Text(int row, int column, int width) const {
  std::string out;
  for (int col = column; col < column + width && col < columns_;) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    if (cell.chars[0] == 0) {
      out += ' ';
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
        AppendUtf8(out, cell.chars[i]);
      }
    }
    // A wide character fills two cells, and the second has no text of its own. Four columns
    // holding two kanji are read at columns 0 and 2 and give six bytes.
    col += cell.width > 0 ? cell.width : 1;
  }
  return out;
}

std::string VirtualScreen::Row(int row) const {
  std::string text = Text(row, 0, columns_);
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

int VirtualScreen::FindColumn(int row, std::string_view utf8) const {
  for (int col = 0; col < columns_; ++col) {
    const std::string rest = Text(row, col, columns_ - col);
    // Tried column by column, because an offset in the string is not a column: after one kanji the
    // next character is at byte 3 but column 2. An empty text is found at column 0.
    if (rest.compare(0, utf8.size(), utf8) == 0) return col;
  }
  return -1;
}

CellAttributes VirtualScreen::Attributes(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  CellAttributes a;
  a.underline = cell.attrs.underline != 0;
  a.reverse = cell.attrs.reverse != 0;
  a.bold = cell.attrs.bold != 0;
  // A colour given as RGB is no palette index and leaves -1 too, like the default colour.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    a.foreground = cell.fg.indexed.idx;
  }
  return a;
}

int VirtualScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VirtualScreen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

std::string VirtualScreen::Dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    char label[16];
    std::snprintf(label, sizeof(label), "%2d|", r);
    out += label + Row(r) + "\n";
  }
  return out;
}

}  // namespace vope::testing
