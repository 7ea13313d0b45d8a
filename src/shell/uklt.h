// UKLT: character-class sets and the short string types.
#pragma once

#include <bitset>
#include <cstdint>

#include "platform/rt_types.h"

namespace milim {

// A set over all 256 character codes.
class CHARSET {
 public:
  CHARSET() = default;
  CHARSET(int first, int last) {
    for (int c = first; c <= last; ++c) bits_.set(static_cast<std::size_t>(c));
  }
  bool contains(std::uint8_t c) const { return bits_.test(c); }

 private:
  std::bitset<256> bits_;
};

inline const CHARSET HEB{128, 154};  // the 27 Hebrew letters of code page 862
inline const CHARSET ENG{65, 122};   // 'A'..'z', the six signs between 'Z' and 'a' included
inline const CHARSET NUM{49, 57};    // '1'..'9'

}  // namespace milim
