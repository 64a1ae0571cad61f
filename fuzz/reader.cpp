// The entry list and the reader, on any log and any keys of theirs: beside
// memory safety and the console's rule (the list lines, the header rows, the
// body lines as they scroll, the searches' boxes), the page stays within the
// entry's line table. The input: the log, then the keys, each byte one of the
// keys below (moving, paging, scrolling, stepping, the searches, the text
// search with the keys after it as its text, the next keyword file, help, the
// credits and quitting; never a key that writes or reviews the up file,
// which would start the editor, nor the shell).
#include <cstddef>
#include <cstdint>
#include <string>

#include "browse/entry_list.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

const std::string_view kKeys[] = {
    {"\0\x48", 2}, {"\0\x50", 2}, {"\0\x4b", 2}, {"\0\x4d", 2}, "\r",   " ", "\x1b",
    "8",           "2",           "4",           "6",           "X",    "C", "1",
    "3",           ",",           ".",           "Y",           "H",    "A", "@",
    "Q",           "P",           "5",           "\x0b",        "\x0c", "/", "?"};

// Keys beyond these are left out: each redraws a screen, so a long run of keys
// costs as much as many short ones. Five minutes of fuzzing with at most 8
// keys reached as many edges as with 16, 32 or 64, at twice the inputs a
// second of 64.
constexpr size_t kMaxKeys = 8;

std::string KeysOf(std::string_view bytes) {
  std::string keys;
  for (unsigned char b : bytes.substr(0, kMaxKeys)) keys += kKeys[b % std::size(kKeys)];
  return keys;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 2);
  World world;
  WriteFile("fuzz.you", "ねこ\r\nmessage\r\n");
  WriteFile("vopehelp.txt", "ヘルプ\r\n");
  if (!world.ScanAndOpen(parts[0])) Fail("the scan failed on a log that is there");
  // A log without entries goes to its own path, not to the list.
  if (world.log().counts.entry_count == 0) return 0;
  world.settings().youbun = {"fuzz.you", "fuzz.you"};
  world.ApplySettings();
  world.console().SetKeys(KeysOf(parts[1]));
  const ScreenResult result = RunEntryList(world.browsing());
  if (result != ScreenResult::kToChooser && result != ScreenResult::kEndProgram) {
    Fail("the list ended in a way it may not");
  }
  const ReaderPage& page = world.page();
  const LineTable& lines = world.current().lines;
  if (lines.count < 0 || lines.count > kLineTableCapacity) Fail("a line table overrun");
  if (page.top_line < 0 || (lines.count > 0 && page.top_line >= lines.count)) {
    Fail("the page stands outside its line table");
  }
  return 0;
}
