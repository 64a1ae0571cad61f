// The numbers of an entry's header lines as the host prints them: a message's
// number and board, a new-file notice's number. The scan notes them in the
// index for every entry, so they are read where the line stands, inline; each
// token is taken as ReadToken takes it from a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text_utils.h"
#include "log/host_layout.h"

namespace vope {

namespace header_numbers {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Passes over a token as ReadToken takes it: blanks and tabs passed over, up
// to the stop byte or a line end (passed too) or until it holds count + 1
// bytes; returns the value of the digits it begins with, as DecimalValue
// gives it.
inline int32_t PassToken(std::string_view& text, size_t count, char stop) {
  int32_t value = 0;
  bool in_digits = true;
  size_t taken = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == stop || c == '\r' || c == '\n') break;
    if (IsBlank(c)) continue;
    in_digits = in_digits && IsDigit(c);
    if (in_digits && value < 100000000) value = value * 10 + (c - '0');
    if (++taken > count) break;
  }
  text.remove_prefix(i);
  return value;
}

// The value of a number token that is where the host prints it: blanks, then
// digits, then no more digits behind a blank (where PassToken would join
// them); -1 where the text is otherwise.
inline int32_t PlainNumber(std::string_view text, size_t count) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const size_t first = i;
  int32_t value = 0;
  while (i < text.size() && IsDigit(text[i]) && i - first <= count)
    value = value * 10 + (text[i++] - '0');
  if (i - first > count) return -1;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i < text.size() && IsDigit(text[i]) ? -1 : value;
}

// The number token behind the label where the label stands as the host
// prints it (it ends at the stop byte where its token would), else taken
// token by token.
inline int32_t NumberBehind(std::string_view text, std::string_view label, size_t label_count,
                            char label_stop, size_t count, char stop) {
  if (text.starts_with(label)) {
    const int32_t plain = PlainNumber(text.substr(label.size()), count);
    if (plain >= 0) return plain;
    text.remove_prefix(label.size());
  } else {
    PassToken(text, label_count, label_stop);
  }
  return PassToken(text, count, stop);
}

}  // namespace header_numbers

// A message's number in its first line ("Message  #NUM is from: ...").
inline int32_t MessageNumberIn(std::string_view first_line) {
  return header_numbers::NumberBehind(first_line, "Message  #", host::kSenderLabelBytes, '#',
                                      host::kMessageNumberBytes, 'i');
}

// A message's board in its second line ("Section NNNN: ...").
inline int16_t SectionIn(std::string_view second_line) {
  return static_cast<int16_t>(header_numbers::NumberBehind(
      second_line, "Section", host::kSectionLabelBytes, 'n', host::kSectionNumberBytes, ':'));
}

// A new-file notice's number in the first 3 bytes of its line.
inline int32_t FileNumberIn(std::string_view line) {
  return DecimalValue(line.substr(0, host::kFileNumberDigits));
}

}  // namespace vope
