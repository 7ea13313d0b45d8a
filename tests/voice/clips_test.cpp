// The game's own clips in data/: whole records within the limit, and each decodes to speech
// that fills it, not silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "voice/sound_helpers.h"
#include "voice_codec.h"
#include "wav_io.h"

namespace milim::voice {
namespace {

TEST(GameClips, AreWholeRecordsOfSoundWithinTheLimit) {
  constexpr int RATE = 22050;
  constexpr std::size_t WINDOW = RATE / 100;  // 10 ms
  std::map<std::vector<std::uint8_t>, std::string> seen;
  for (int n = 2; n <= 6; ++n) {
    const std::string name = "vt" + std::to_string(n) + ".dts";
    const std::filesystem::path path = std::filesystem::path(MILIM_SOURCE_DIR) / "data" / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    const std::vector<std::uint8_t> clip = ReadFileBytes(path.string());
    SCOPED_TRACE(name);
    EXPECT_EQ(clip.size() % RECORD_BYTES, 0u);
    EXPECT_GE(clip.size(), 16 * RECORD_BYTES);  // at least a quarter of a second
    EXPECT_LE(clip.size(), MAX_BYTES);
    EXPECT_TRUE(seen.emplace(clip, name).second) << "same as " << seen[clip];

    const Sound sound = DecodeClip(clip, RATE, 5000);
    EXPECT_NEAR(sound.Seconds(), double(clip.size() * 8) / CLIP_RATE, 1.0 / RATE);
    EXPECT_GT(test::Rms(sound.samples), 0.05);
    // Speech, not a click: most 10 ms stretches carry sound.
    std::size_t loud = 0, windows = 0;
    for (std::size_t at = 0; at + WINDOW <= sound.samples.size(); at += WINDOW, ++windows)
      if (test::Rms(std::span<const float>(sound.samples).subspan(at, WINDOW)) > 0.02) ++loud;
    EXPECT_GT(double(loud), 0.6 * double(windows)) << loud << " of " << windows;
  }
}

}  // namespace
}  // namespace milim::voice
