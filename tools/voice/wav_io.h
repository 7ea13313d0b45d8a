// RIFF WAVE files to and from mono sound.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "voice_codec.h"

namespace milim::voice {

// The most samples a second, and bytes a frame (all its channels), a WAV file may have: far
// beyond what sound cards make, and what keeps the sound a clip needs within a few megabytes.
inline constexpr std::uint32_t MAX_WAV_RATE = 768000;
inline constexpr std::size_t MAX_WAV_FRAME = 1024;

// Reads integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit float, plain or in the
// extensible format, of any rate and any number of channels up to the limits above (mixed down
// to mono). Chunks other than "fmt " and "data" are skipped. A data chunk that claims more
// bytes than the file holds (as a file written to a pipe does) is read to the end of the file.
// Throws VoiceError with the reason for anything else.
Sound ReadWav(std::span<const std::uint8_t> bytes);

// The same from a file, but only the frames a clip is made from (ClipInputFrames): however long
// the sound, no more of the file is read or held. `seconds`, when given, gets the length of all
// the sound the file holds.
Sound ReadWavForClip(const std::string& path, double cutoff_hz, double* seconds = nullptr);

// 16-bit PCM mono at the sound's rate; samples beyond -1..1 are clipped.
std::vector<std::uint8_t> WriteWav(const Sound& sound);

// Whole files. Reading throws VoiceError with the reason (a folder, missing, more than
// max_bytes); writing is atomic (the old file stays when it fails) and throws VoiceError
// naming the file.
std::vector<std::uint8_t> ReadFileBytes(
    const std::string& path, std::size_t max_bytes = std::numeric_limits<std::size_t>::max());
void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace milim::voice
