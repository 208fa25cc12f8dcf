// The data tool's one way of giving up: a message and a non-zero exit, so the build stops.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace datagen {

[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "binora-datagen: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

inline void Require(bool ok, const std::string& message) {
  if (!ok) Fail(message);
}

}  // namespace datagen
