#include "config/settings.h"

namespace vope {

Settings settings;

}  // namespace vope
