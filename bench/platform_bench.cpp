// The window's present of one frame: palette conversion, our own scaling into the window's
// surface and its hand-over. Runs under SDL's dummy video driver unless another is chosen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl/sdl_video.h"

namespace {

// A window under the dummy driver and a frame with every colour in use; null (the benchmark
// skipped) when no window opens.
struct PresentBench {
  std::unique_ptr<milim::platform::SdlVideo> video;
  std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(milim::platform::FRAME_BYTES);
  std::vector<std::uint8_t> dac = std::vector<std::uint8_t>(768);

  explicit PresentBench(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    video = milim::platform::SdlVideo::Open(milim::platform::WindowOptions{}, error);
    if (!video) state.SkipWithError(("no video: " + error).c_str());
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  }
};

void BM_SdlPresentFrame(benchmark::State& state) {
  PresentBench b(state);
  if (!b.video) return;
  std::uint8_t n = 0;
  for (auto _ : state) {
    b.frame[0] = ++n;  // a changed frame every time
    benchmark::DoNotOptimize(b.video->Present(b.frame.data(), b.dac.data(), false));
  }
}
BENCHMARK(BM_SdlPresentFrame)->Unit(benchmark::kMicrosecond);

// Conversion and hand-over alone, with the colours changed too, so the colour table is rebuilt.
void BM_SdlUploadFrame(benchmark::State& state) {
  PresentBench b(state);
  if (!b.video) return;
  std::uint8_t n = 0;
  for (auto _ : state) {
    b.frame[0] = ++n;
    b.dac[0] = n & 63;
    benchmark::DoNotOptimize(b.video->Upload(b.frame.data(), b.dac.data()));
  }
}
BENCHMARK(BM_SdlUploadFrame)->Unit(benchmark::kMicrosecond);

void BM_SdlPresentUnchangedFrame(benchmark::State& state) {
  PresentBench b(state);
  if (!b.video) return;
  b.video->Present(b.frame.data(), b.dac.data(), false);
  for (auto _ : state)
    benchmark::DoNotOptimize(b.video->Present(b.frame.data(), b.dac.data(), false));
}
BENCHMARK(BM_SdlPresentUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
