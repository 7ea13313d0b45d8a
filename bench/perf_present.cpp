// The cost of a present in the window, counted over the whole process (SDL's and the graphics
// drivers' threads included), and, when MILIM_XSERVER_PID names the X server (bench/present.py
// does), the X server's CPU time per present too. Runs under SDL's dummy video driver unless
// another is chosen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl/sdl_video.h"

namespace {

using milim::platform::FRAME_BYTES;
using milim::platform::SCREEN_WIDTH;
using milim::platform::SdlVideo;

// utime + stime of another process, in seconds (0 when unknown).
double ProcessCpu(const char* pid) {
  if (pid == nullptr) return 0;
  std::ifstream in(std::string("/proc/") + pid + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  double ticks = 0;
  for (int i = 0; i < 13 && fields >> f; ++i)
    if (i == 11 || i == 12) ticks += std::stod(f);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::unique_ptr<SdlVideo> OpenVideo(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = SdlVideo::Open(milim::platform::WindowOptions{}, error);
  if (!video) state.SkipWithError(("no video: " + error).c_str());
  return video;
}

// Presents frames that differ from the one shown in `rows` rows starting at row 0 (the whole
// frame for 200), the colours staying.
void PresentChangedRows(benchmark::State& state, int rows) {
  auto video = OpenVideo(state);
  if (!video) return;
  std::vector<std::uint8_t> a(FRAME_BYTES), b(FRAME_BYTES), dac(768);
  for (int i = 0; i < FRAME_BYTES; ++i) a[i] = b[i] = static_cast<std::uint8_t>(i * 7);
  for (int i = 0; i < rows * SCREEN_WIDTH; ++i) b[i] = static_cast<std::uint8_t>(a[i] + 1);
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
  video->Present(a.data(), dac.data(), true);
  const char* xpid = std::getenv("MILIM_XSERVER_PID");
  const double x0 = ProcessCpu(xpid);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(video->Present(flip ? b.data() : a.data(), dac.data(), false));
  }
  if (xpid != nullptr)
    state.counters["xserver_ms"] =
        benchmark::Counter((ProcessCpu(xpid) - x0) * 1e3 / static_cast<double>(state.iterations()));
  state.SetLabel(video->Describe());
}

void BM_PresentWholeFrameChanged(benchmark::State& state) {
  PresentChangedRows(state, 200);
}
BENCHMARK(BM_PresentWholeFrameChanged)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A menu cursor or one line of text: eight rows.
void BM_PresentEightRowsChanged(benchmark::State& state) {
  PresentChangedRows(state, 8);
}
BENCHMARK(BM_PresentEightRowsChanged)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A palette change: every row converted again through the new colours.
void BM_PresentColoursChanged(benchmark::State& state) {
  auto video = OpenVideo(state);
  if (!video) return;
  std::vector<std::uint8_t> frame(FRAME_BYTES), dac(768);
  for (int i = 0; i < FRAME_BYTES; ++i) frame[i] = static_cast<std::uint8_t>(i * 7);
  std::uint8_t n = 0;
  for (auto _ : state) {
    dac[0] = ++n & 63;
    benchmark::DoNotOptimize(video->Present(frame.data(), dac.data(), false));
  }
}
BENCHMARK(BM_PresentColoursChanged)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
