/*
 * Gives the exercise tests a machine that runs without a user, a real clock or a sound device.
 * FreshMachine installs a StepBackend; a test queues steps in it, and each time the program looks
 * for input the next step runs, usually pushing a key. Time moves only through OnDelay. The other
 * helpers write exercise files into a directory of the test's own and compare pixels of the frame
 * buffer with the font.
 */
#include "exercise_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "exercises/genlib.h"
#include "exercises/testlib.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "sound/ukol.h"

namespace milim::test {

void StepBackend::OnInputPoll(bool /*idle*/) {
  ++polls;
  if (steps.empty()) {
    // Only looks in a row count, as a step sets the count back to 0; the 10001st empty one throws,
    // so a program waiting for a key cannot hang the test.
    if (++empty_polls_ > 10000) throw NoMoreInput{};
    return;
  }
  empty_polls_ = 0;
  // Taken off the queue before it runs, so a step may add further steps itself.
  Step step = std::move(steps.front());
  steps.pop_front();
  step();
}

void StepBackend::OnDelay(std::uint32_t ms) {
  delays.push_back(ms);
  if (on_delay) on_delay(ms);
  // Widened to 64 bits before multiplying, because 5000 ms is already 5,000,000,000 ns and exceeds
  // 32 bits.
  now_ns_ += std::uint64_t{ms} * 1'000'000u;
}

StepBackend& FreshMachine() {
  platform::ResetMachine();
  auto backend = std::make_unique<StepBackend>();
  // The reference is taken before the move, which hands the object over and leaves the pointer
  // null.
  StepBackend& ref = *backend;
  platform::InstallBackend(std::move(backend));
  platform::BiosFlushKeys();
  ResetGraph256();
  ResetTvartyp();
  TESTLIB = {};
  KOLVAR = {};
  INITGRAPHSCREEN();
  CLEARVIEWPORT();
  return ref;
}

StepBackend::Step Key(std::uint8_t ascii, std::uint8_t scan) {
  return [=] { platform::BiosPushKey(ascii, scan); };
}
StepBackend::Step ExtendedKey(std::uint8_t scan) {
  return Key(0, scan);
}

std::filesystem::path FreshDataDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::path(MILIM_BINARY_DIR) / "tests" / "exercises" / "data" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::SetDataDir(dir);
  return dir;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                bool final_break) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    if (final_break || i + 1 < lines.size()) bytes += "\r\n";
  }
  WriteBytes(file, bytes);
}

std::vector<std::string> ScreenLines::lines() const {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.insert(out.end(), {item.base, item.gbase, item.fit, item.gfit});
  for (const auto& d : distractors) out.insert(out.end(), {d.wrd, d.gwrd});
  return out;
}

ScreenLines TaggedScreen(std::string_view tag) {
  ScreenLines s;
  const std::string t(tag);
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    s.items[i] = {t + "b" + n, ";", t + "f" + n, ";"};
  }
  for (int d = 0; d < 4; ++d) s.distractors[d] = {t + "d" + std::to_string(d + 1), ";"};
  return s;
}

std::array<int, 9> ShuffleSlots(std::int32_t seed) {
  platform::RandSeed = seed;
  std::array<bool, 10> taken{};
  std::array<int, 9> slots{};
  for (auto& slot : slots) {
    int s = 1 + platform::Random(9);
    while (taken[static_cast<std::size_t>(s)]) s = s % 9 + 1;
    taken[static_cast<std::size_t>(s)] = true;
    slot = s;
  }
  return slots;
}

std::uint8_t Pixel(int x, int y, const std::uint8_t* frame) {
  if (frame == nullptr) frame = platform::FrameBuffer();
  return frame[y * platform::SCREEN_WIDTH + x];
}

bool TextShown(int x, int y, std::string_view text, std::uint8_t ink, const std::uint8_t* frame) {
  // x is the first column right of the text: three characters at x = 100 cover columns 76 to 99.
  const int left = x - 8 * static_cast<int>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const int cx = left + 8 * static_cast<int>(i);
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b) {
        // Each character has eight bytes, one per row, and the lowest bit is the leftmost pixel.
        const bool set = (HEBREWFONT[code * 8u + static_cast<unsigned>(r)] >> b) & 1;
        if (Pixel(cx + b, y + r, frame) != (set ? ink : 1)) return false;
      }
  }
  return true;
}

std::vector<std::pair<int, int>> PixelsOf(std::uint8_t colour, int x0, int y0, int x1, int y1,
                                          const std::uint8_t* frame) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Pixel(x, y, frame) == colour) out.emplace_back(x, y);
  return out;
}

}  // namespace milim::test
