// Runs of the built `milim` in a folder of their own, and reading the WAV files they record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/files.h"

namespace milim::testing {

// A fresh folder for the running test, holding a copy of the game's data when asked.
inline std::filesystem::path FreshDir(bool with_data) {
  const auto dir = FreshTestDir();
  if (with_data)
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(MILIM_SOURCE_DIR) / "data"))
      std::filesystem::copy_file(f.path(), dir / f.path().filename());
  return dir;
}

struct Wav {
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::vector<std::int16_t> samples;
};

// Reads a RIFF WAV file chunk by chunk; false when it is not one.
inline bool ReadWav(const std::filesystem::path& file, Wav& wav) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return v;
  };
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return false;
  bool have_fmt = false, have_data = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = u32(at + 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return false;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
      wav.format = u16(body);
      wav.channels = u16(body + 2);
      wav.rate = u32(body + 4);
      wav.bits = u16(body + 14);
      have_fmt = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      wav.samples.resize(size / 2);
      for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<std::int16_t>(u16(body + 2 * i));
      have_data = true;
    }
    at = body + size + (size & 1);
  }
  return have_fmt && have_data;
}

}  // namespace milim::testing
