/*
 * Decodes index records, looks up the rows of listed area numbers, and passes over log lines and
 * cuts text.
 */
#include "log/index.h"

namespace vope {

IndexRecord DecodeIndexRecord(std::string_view bytes) {
  // Through unsigned char, so that a byte of 0x80 or more does not sign-extend over the bytes it
  // is ORed with.
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  IndexRecord record;
  record.kind = static_cast<uint8_t>(b(0));
  record.position = static_cast<int32_t>(b(1) | (b(2) << 8) | (b(3) << 16) | (b(4) << 24));
  record.value = static_cast<int16_t>(static_cast<uint16_t>(b(5) | (b(6) << 8)));
  record.number = static_cast<int32_t>(b(7) | (b(8) << 8) | (b(9) << 16) | (b(10) << 24));
  return record;
}

void AreaTable::Clear() {
  // Old entries stay in rows_, but no number leads to them any more.
  index_.fill(-1);
  count_ = 0;
}

int AreaTable::Row(int number) const {
  if (number < 0 || number >= kNumbers) return -1;
  return index_[number];
}

void SkipLine(InFile& file) {
  int c = file.ReadByte();
  // A lone LF does not stop the skip; a negative result does.
  while (c >= 0) {
    if (c == '\r') {
      c = file.ReadByte();
      if (c == '\n') return;
      continue;  // the byte after a lone CR is looked at again
    }
    c = file.ReadByte();
  }
}

void CutAtLastBlank(std::string& text) {
  const size_t blank = text.rfind(' ');
  if (blank != std::string::npos) text.resize(blank);
}

std::string CopyFrom(std::string_view source, size_t n) {
  // Beyond the size, substr would throw.
  if (n >= source.size()) return std::string();
  return std::string(source.substr(n));
}

}  // namespace vope
