// The program's version, as the titles, the usage text and the macro variable
// ver show it.
#pragma once

namespace vope {

constexpr const char* kVersionText = "v1.96";
constexpr const char* kVersionNumber = kVersionText + 1;  // "1.96"

}  // namespace vope
