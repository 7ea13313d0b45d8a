// SHA-256 (FIPS 180-4) of a run of bytes, as `sha256sum` prints it: 64 lower-case hex digits.
// The run records tell the exercise files apart by it.
#pragma once

#include <string>
#include <string_view>

namespace milim::platform {

std::string Sha256Hex(std::string_view bytes);

}  // namespace milim::platform
