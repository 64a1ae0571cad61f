/*
 * Keeps one process-wide console pointer, not owned here; TheConsole aborts until SetConsole has
 * installed one.
 */
#include "platform/console.h"

#include <cstdlib>

namespace vope {

namespace {
Console* installed_console = nullptr;
}

Console& TheConsole() {
  if (installed_console == nullptr) std::abort();
  return *installed_console;
}

void SetConsole(Console* console) {
  installed_console = console;
}

}  // namespace vope
