#include "console/external.h"

#include "platform/files.h"

namespace vope {

void DeleteFile(const std::string& path) {
  if (!FileExists(path)) return;
  RemoveFile(path);
}

}  // namespace vope
