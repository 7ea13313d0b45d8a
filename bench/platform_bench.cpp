// The window's present of one changed frame: palette conversion and upload to the streaming
// texture, then the draw. Runs under SDL's dummy video driver unless another is chosen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_video.h"

namespace {

void BM_SdlPresentFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = milim::platform::SdlVideo::Open(milim::platform::WindowOptions{}, error);
  if (!video) {
    state.SkipWithError(("no video: " + error).c_str());
    return;
  }
  std::vector<std::uint8_t> frame(milim::platform::FRAME_BYTES);
  std::vector<std::uint8_t> dac(768);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  std::uint8_t n = 0;
  for (auto _ : state) {
    frame[0] = ++n;  // a changed frame every time
    benchmark::DoNotOptimize(video->Present(frame.data(), dac.data(), false));
  }
}
BENCHMARK(BM_SdlPresentFrame)->Unit(benchmark::kMicrosecond);

// The part of a present that is ours: palette conversion and upload to the texture (the draw
// after it is the renderer's scaling, done by the GPU in a real window).
void BM_SdlUploadFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = milim::platform::SdlVideo::Open(milim::platform::WindowOptions{}, error);
  if (!video) {
    state.SkipWithError(("no video: " + error).c_str());
    return;
  }
  std::vector<std::uint8_t> frame(milim::platform::FRAME_BYTES);
  std::vector<std::uint8_t> dac(768);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  std::uint8_t n = 0;
  for (auto _ : state) {
    frame[0] = ++n;
    dac[0] = n & 63;  // colours changed too: the table is rebuilt
    benchmark::DoNotOptimize(video->Upload(frame.data(), dac.data()));
  }
}
BENCHMARK(BM_SdlUploadFrame)->Unit(benchmark::kMicrosecond);

void BM_SdlPresentUnchangedFrame(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = milim::platform::SdlVideo::Open(milim::platform::WindowOptions{}, error);
  if (!video) {
    state.SkipWithError(("no video: " + error).c_str());
    return;
  }
  std::vector<std::uint8_t> frame(milim::platform::FRAME_BYTES, 1), dac(768, 20);
  video->Present(frame.data(), dac.data(), false);
  for (auto _ : state) benchmark::DoNotOptimize(video->Present(frame.data(), dac.data(), false));
}
BENCHMARK(BM_SdlPresentUnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
