// Pieces the odd-word-out and sentence-completion runs share.
#pragma once

#include <cstdint>

namespace milim::testlib_detail {

// Reads keys until one the exercise screens act on arrives: Enter, Esc, or H, K, M, P, Q (the
// second codes of Up, Left, Right, Down and PgDn, or those capitals typed as such).
std::uint8_t READCOMMANDKEY();

}  // namespace milim::testlib_detail
