// Shift-JIS byte classes as the program's texts use them: a lead byte and the
// byte after it form one double-byte character.
#pragma once

#include "platform/charset.h"

namespace vope {

inline bool IsLeadByte(unsigned char b) {
  return IsShiftJisLead(b);
}
inline bool IsLeadByte(char c) {
  return IsLeadByte(static_cast<unsigned char>(c));
}
inline bool IsTrailByte(char c) {
  return IsShiftJisTrail(static_cast<unsigned char>(c));
}

}  // namespace vope
