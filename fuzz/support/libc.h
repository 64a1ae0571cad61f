// The C library's own functions, for this build's replacements of its calls:
// a replacement passes on a call that is not its own to the function of the
// same name behind it.
#pragma once

#include <dlfcn.h>

namespace vope::fuzz {

// The C library's own function of the name.
template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace vope::fuzz

// The C library's own function of the name, looked up once.
#define LIBC(name)                                                         \
  (*[] {                                                                   \
    static auto* const real = ::vope::fuzz::Real<decltype(::name)>(#name); \
    return real;                                                           \
  }())
