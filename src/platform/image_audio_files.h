// Files the headless backend writes: screen shots as indexed-colour PNG, audio as WAV.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace milim::platform {

// The 320x200 screen as an 8-bit palette PNG: pixel values are the frame-buffer bytes, the
// palette the colour registers widened from 6 to 8 bits ((v << 2) | (v >> 4)).
bool WriteScreenPng(const std::filesystem::path& file, const std::uint8_t* frame,
                    const std::uint8_t* dac, std::string& error);

// 16-bit mono PCM WAV.
bool WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int rate,
              std::string& error);

}  // namespace milim::platform
