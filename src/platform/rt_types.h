// The run time's value types: length-prefixed byte strings, arrays indexed from 1, far pointers.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace milim {

// A byte string of at most N characters (N <= 255), indexed from 1 like the run time's strings.
// Assigning a longer text keeps its first N characters.
template <std::size_t N>
class PString {
  static_assert(N >= 1 && N <= 255);

 public:
  constexpr PString() = default;
  constexpr PString(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  constexpr PString(const char* s) : PString(std::string_view(s)) {}
  template <std::size_t M>
  constexpr PString(const PString<M>& o) : PString(o.view()) {}  // NOLINT

  constexpr void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(std::min(s.size(), N));
    for (std::size_t i = 0; i < len_; ++i) chars_[i] = static_cast<std::uint8_t>(s[i]);
  }
  constexpr int length() const { return len_; }
  constexpr bool empty() const { return len_ == 0; }
  static constexpr int capacity() { return static_cast<int>(N); }

  // 1-based character access; i must lie in 1..N.
  constexpr std::uint8_t& operator[](int i) {
    assert(i >= 1 && i <= static_cast<int>(N));
    return chars_[static_cast<std::size_t>(i - 1)];
  }
  constexpr std::uint8_t operator[](int i) const {
    assert(i >= 1 && i <= static_cast<int>(N));
    return chars_[static_cast<std::size_t>(i - 1)];
  }
  // Sets the length byte directly; characters beyond the old length keep what they held.
  constexpr void set_length(int n) { len_ = static_cast<std::uint8_t>(std::clamp<int>(n, 0, N)); }

  std::string_view view() const { return {reinterpret_cast<const char*>(chars_.data()), len_}; }
  std::string str() const { return std::string(view()); }
  const std::uint8_t* data() const { return chars_.data(); }

  constexpr PString& operator+=(std::string_view s) {
    for (char c : s) {
      if (len_ >= N) break;
      chars_[len_++] = static_cast<std::uint8_t>(c);
    }
    return *this;
  }
  constexpr PString& operator+=(char c) { return *this += std::string_view(&c, 1); }
  friend PString operator+(PString a, std::string_view b) { return a += b; }

  friend constexpr bool operator==(const PString& a, const PString& b) {
    if (a.len_ != b.len_) return false;
    for (std::size_t i = 0; i < a.len_; ++i)
      if (a.chars_[i] != b.chars_[i]) return false;
    return true;
  }

 private:
  std::uint8_t len_ = 0;
  std::array<std::uint8_t, N> chars_{};
};

using ANYSTR = PString<255>;

// A far pointer to a raw byte block (glyph tables, picture data, a melody).
using FARR_PTR = const std::uint8_t*;
using STR80 = PString<80>;

// A fixed array indexed First..First+N-1 (indexed from 1 by default).
template <typename T, std::size_t N, int First = 1>
class Array1 {
 public:
  constexpr T& operator[](int i) {
    assert(i >= First && i < First + static_cast<int>(N));
    return items_[static_cast<std::size_t>(i - First)];
  }
  constexpr const T& operator[](int i) const {
    assert(i >= First && i < First + static_cast<int>(N));
    return items_[static_cast<std::size_t>(i - First)];
  }
  static constexpr int first() { return First; }
  static constexpr int last() { return First + static_cast<int>(N) - 1; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, N> items_{};
};

}  // namespace milim
