// A draft, the text the user edits, on its way to the user's editor and back:
// the charset the editor is given and the one it saved in, the lines it left
// alone (which come back byte for byte) and those it changed or added (which
// are converted), and whether anything changed at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"

namespace vope {

enum class TextCharset { kUtf8, kShiftJis };
// editor_charset of vope.cfg: read back as the bytes tell, or always in one charset.
enum class EditorCharset { kAuto, kUtf8, kShiftJis };

// The charset a draft came back in and how that was told.
struct DraftReading {
  std::string text;  // Shift-JIS with CR LF line ends and no 0x1A
  TextCharset charset = TextCharset::kUtf8;
  // Told by a line of the prepared text that came back, by bytes valid in
  // one charset only, or by the setting; not when the bytes left it open.
  bool decided = false;
  // Every line stands as the editor was given it (the text is then the
  // prepared one, byte for byte).
  bool unchanged = false;
  int unmappable = 0;  // characters and bytes that became 〓
  // The bytes read in both charsets, differently: the first line they differ
  // in, as it was read and as the other charset reads it (Shift-JIS).
  bool ambiguous = false;
  std::string line_as_read;
  std::string line_in_other;
};

// How the run's drafts travel: the charset the editor is given, whether
// what comes back is read in it without guessing, and the charset the last
// decided draft came back in, which settles a draft its bytes leave open.
struct DraftCharsets {
  TextCharset given = TextCharset::kUtf8;
  bool fixed = false;
  std::optional<TextCharset> last_decided;

  void Remember(const DraftReading& reading) {
    if (reading.decided) last_decided = reading.charset;
  }
};
// The setting's choice on a host whose locale is (or is not) a Shift-JIS one:
// auto gives the editor the locale's charset.
DraftCharsets DraftCharsetsFor(EditorCharset setting, bool host_uses_shift_jis);

// The way there and back. The editor is given the prepared draft (Shift-JIS)
// in its charset: in UTF-8 with LF line ends, a code without a Unicode form as
// 〓; in Shift-JIS as it is. What it saved is read in one charset:
//  - the setting's, when it fixes one;
//  - else UTF-8 after a byte order mark;
//  - else the one in which a line of the prepared text holding more than
//    ASCII stands in the saved text (in UTF-8 its very bytes; in Shift-JIS its
//    characters, since an editor may choose other codes for the characters
//    CP932 has twice);
//  - else the one charset the bytes are valid in; valid in both and read
//    differently, the last decided charset of the run (else the one the
//    editor is given), and the reading says so; valid in neither, the reading
//    that makes fewer 〓.
// The lines are then compared with the prepared ones (a longest common
// subsequence): a line the user left alone comes back with its own bytes; a
// changed or added one is converted: from UTF-8 each character with the code
// it had in the lines it took the place of, else in the draft, else CP932's
// own; from Shift-JIS with the bytes the editor wrote. A character CP932
// lacks and a byte that forms no character become 〓, as does every 0x1A,
// which the host could take for the end of an upload; a NUL passes.
class DraftConversion {
 public:
  explicit DraftConversion(const DraftCharsets& charsets) : charsets_(charsets) {}
  // The text the editor is given for the prepared draft; unmappable counts
  // the codes that went out as 〓.
  std::string ToEditor(std::string_view prepared, int& unmappable);
  // The saved text as the program holds it. Without a prepared draft (a
  // draft left by an earlier run) every line counts as new.
  DraftReading FromEditor(std::string_view saved) const;

 private:
  struct PreparedLine {
    std::string_view bytes;  // of the prepared draft, without the line end
    std::string key;         // its characters as the editor is given them, in UTF-8
    int geta = 0;            // the codes that went out as 〓
    bool ascii = true;
  };
  TextCharset ChooseCharset(std::string_view saved, const std::vector<std::string_view>& lines,
                            DraftReading& reading) const;
  // The codes a changed UTF-8 line takes: those of the prepared lines from
  // first to last, then those of the whole draft.
  Cp932Codes CodesOfRun(size_t first, size_t last) const;

  DraftCharsets charsets_;
  std::string prepared_;
  std::string given_;  // what the editor was given
  std::vector<PreparedLine> lines_;
  bool prepared_ends_line_ = false;
  Cp932Codes codes_;  // the draft's first code of each character CP932 has under several
};

// A Shift-JIS text in the charset an editor is given (UTF-8 with LF line
// ends, or as it is); unmappable counts the codes that went as 〓.
std::string TextForEditor(std::string_view sjis, TextCharset charset, int& unmappable);
// Each 0x1A becomes 〓 (it is never the second byte of a character), and so
// does a lead byte just before one; returns how many.
int ReplaceEndOfFileMarks(std::string& sjis);
// The text with each LF that has no CR before it given one (no second byte
// of a double-byte character is an LF).
std::string WithCrLfLineEnds(std::string_view sjis);

}  // namespace vope
