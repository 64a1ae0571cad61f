#include "app/log_loop.h"

#include "app/program_state.h"
#include "browse/entry_list.h"
#include "config/settings.h"
#include "console/external.h"
#include "log/index.h"
#include "log/scan.h"

namespace vope {

int RunTurn() {
  ResetEntryCounts();
  if (!ScanLog(log_path)) return 0;
  current_entry = 0;
  OpenEntryFiles(log_path);
  const int result = entry_count > 0 ? RunEntryList() : RunNoEntries();
  CloseEntryFiles();
  DeleteFile(index_path);
  return result;
}

void RunLogLoop(const std::string& first_log) {
  log_path = first_log;
  if (settings.logdir.empty()) settings.logdir = program_dir;
  log_base_name = BaseNameOf(log_path);
  // A turn that ends with 0 would open the file chooser for the next log; until
  // the chooser exists, the first turn ends the program either way.
  RunTurn();
}

}  // namespace vope
