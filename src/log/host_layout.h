// The host's layouts of the lines it prints, by byte column: where each field
// of a board or file-area listing line, an entry's header lines and a
// new-file notice stands and how wide it is, and how long a line is read.
#pragma once

#include <cstddef>

namespace vope::host {

// A header line of an entry, read up to and including its line end.
constexpr size_t kHeaderLineRead = 81;
// A new-file notice's line, read for the reader's rule row.
constexpr size_t kNewFileLineRead = 83;

// A result line of the board or file-area listing ("  3 ..."): the area's
// number in its first 4 bytes, its name from byte 15 on, and the part of the
// line that is shown (the board chooser, a file area's row, a one-line
// board's entry), its first 48 bytes cut at their last blank.
constexpr size_t kAreaNumberBytes = 4;
constexpr size_t kAreaNameOffset = 15;
constexpr size_t kResultLineBytes = 48;
// A board's name is what of the shown part follows the number; a file
// area's name, 48 bytes from byte 15.
constexpr size_t kBoardNameBytes = kResultLineBytes - kAreaNameOffset;
constexpr size_t kFileAreaNameBytes = 48;

// The third line of a message or mail: a 6-byte label, then the title.
constexpr size_t kTitleLabelBytes = 6;

// A new-file notice's line: "NNN:" (the file's number in the first 3 bytes),
// the file name in bytes 4 to 15, the uploader's ID in bytes 35 to 42, the
// description from byte 44 on.
constexpr size_t kFileNumberBytes = 4;
constexpr size_t kFileNumberDigits = 3;
constexpr size_t kFileNameBytes = 12;
constexpr size_t kUploaderIdOffset = 35;
constexpr size_t kUploaderIdBytes = 8;
constexpr size_t kDescriptionOffset = 44;

// A message's or mail's first line: "Message  #NUM is from: ID handle" (a
// mail's " to ..." behind), read token by token: the label up to "#", the
// number up to the "i" of "is", the words up to ":", the ID up to a blank, and
// the rest, up to this many bytes. A message's second line names its board
// behind "Section" (up to its "n"), up to ":".
constexpr int kSenderLabelBytes = 12;
constexpr int kMessageNumberBytes = 5;
constexpr int kSenderWordsBytes = 12;
constexpr size_t kSenderRestRead = 19;
constexpr int kSectionLabelBytes = 40;
constexpr int kSectionNumberBytes = 4;

}  // namespace vope::host
