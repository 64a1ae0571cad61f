// The key decoder, on any bytes a terminal may send at any times: beside
// memory safety, every key is a byte, or Ctrl-C's or Ctrl-Z's key where that
// byte was sent; a 0 is always followed by the scan code of a known key; DEL
// never arrives (it is Backspace); an ESC key comes only from an ESC sent;
// from a UTF-8 terminal every byte above 0x7F is part of a whole Shift-JIS
// character; and once the deadline has passed nothing is pending. The input:
// a byte 0xFF gives the next byte as milliseconds that pass; every other byte
// is sent at the time reached. The first byte picks UTF-8 (odd) or Shift-JIS
// (even).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/key_decoder.h"
#include "support/checked_console.h"

namespace vope::fuzz {
namespace {

// The DOS scan codes of the keys a terminal sends: Ctrl-@, Shift-Tab, the
// function, cursor and editing keys.
bool IsKnownScanCode(int code) {
  return code == 0x03 || code == 0x0F || (code >= 0x3B && code <= 0x44) || code == 0x47 || code == 0x48 ||
         code == 0x49 || code == 0x4B || code == 0x4C || code == 0x4D || code == 0x4F ||
         code == 0x50 || code == 0x51 || code == 0x52 || code == 0x53;
}

struct Sent {
  int escapes = 0;
  int interrupts = 0;  // Ctrl-C bytes
  int suspends = 0;    // Ctrl-Z bytes
};

void CheckKeys(const std::vector<int>& keys, bool utf8, const Sent& sent) {
  int escapes = 0, interrupts = 0, suspends = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const int k = keys[i];
    if (k == kInterruptKey) ++interrupts;
    if (k == kSuspendKey) ++suspends;
    if (k == kInterruptKey || k == kSuspendKey) continue;
    if (k < 0 || k > 0xFF) Fail("a key is not a byte");
    if (k == 0x7F) Fail("DEL arrived as a key");
    if (k == 0x1B) ++escapes;
    if (k == 0) {
      if (i + 1 == keys.size() || !IsKnownScanCode(keys[i + 1])) {
        Fail("a 0 without the scan code of a known key");
      }
      ++i;
      continue;
    }
    if (!utf8 || k < 0x80) continue;
    const unsigned char b = static_cast<unsigned char>(k);
    if (IsShiftJisLead(b)) {
      if (i + 1 == keys.size() || !IsShiftJisTrail(static_cast<unsigned char>(keys[i + 1]))) {
        Fail("a lead byte without its trail byte from UTF-8 text");
      }
      ++i;
    } else if (Cp932SingleByte(b) == 0) {
      Fail("a byte that is no Shift-JIS character from UTF-8 text");
    }
  }
  if (escapes > sent.escapes) Fail("more ESC keys than ESC bytes sent");
  if (interrupts > sent.interrupts) Fail("more Ctrl-C keys than Ctrl-C bytes sent");
  if (suspends > sent.suspends) Fail("more Ctrl-Z keys than Ctrl-Z bytes sent");
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  KeyDecoder decoder(utf8);
  std::vector<int> keys;
  int64_t now = 0;
  Sent sent;
  auto take = [&] {
    while (decoder.HasKey()) keys.push_back(decoder.NextKey());
  };
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size) {
      now += data[++i];
      decoder.Tick(now);
    } else {
      if (data[i] == 0x1B) ++sent.escapes;
      if (data[i] == 0x03) ++sent.interrupts;
      if (data[i] == 0x1A) ++sent.suspends;
      decoder.Feed(data[i], now);
    }
    take();
  }
  if (const auto deadline = decoder.Deadline()) {
    if (*deadline < now) Fail("a deadline that has passed is still pending");
    decoder.Tick(*deadline);
    take();
    if (decoder.Deadline()) Fail("something is pending after its deadline");
  }
  CheckKeys(keys, utf8, sent);
  return 0;
}
