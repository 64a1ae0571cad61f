// A virtual terminal screen on libvterm: the bytes a terminal receives go in,
// and tests read what a person would see: row texts, the cursor, attributes.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vope::testing {

struct CellAttributes {
  bool underline = false;
  bool reverse = false;
  bool bold = false;
  int foreground = -1;  // palette index, -1 for the default colour
};

class VirtualScreen {
 public:
  explicit VirtualScreen(int rows = 25, int columns = 80);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  void Feed(std::string_view terminal_bytes);

  // The row as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  // The text of the row from a column for a number of columns (wide characters
  // count two), as UTF-8, trailing blanks kept.
  std::string Text(int row, int column, int width) const;
  // The column at which the text first appears on the row, or -1.
  int FindColumn(int row, std::string_view utf8) const;
  CellAttributes Attributes(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;
  bool AltScreen() const { return alt_screen_; }
  std::string Dump() const;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool alt_screen_ = false;
};

// UTF-8 text of a u8 literal.
inline std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

}  // namespace vope::testing
