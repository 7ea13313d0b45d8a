// The headless backend: a virtual clock, input from a script, PNG shots and recorded audio.
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/image_audio_files.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "platform/trace.h"

namespace milim::platform {

namespace {

using script::Command;

constexpr int RENDER_CHUNK = 4096;

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(HeadlessOptions options, script::Script script)
      : options_(std::move(options)), script_(std::move(script)) {}

  void OnInstalled() override {
    SetStartTimeOfDay(options_.start_time_of_day);
    SetMouseDriverPresent(script_.uses_mouse);
    Arrive();
  }

  // One look of the program that found no key: at most one input arrives; shots at the cursor
  // are taken; a pending wait lets the clock jump when the program only polls. The look after
  // one that gave input is never idle: the program has just acted on that input (a key may
  // have started an animation, whose Delays come only after this look).
  void OnInputPoll(bool idle) override {
    idle = idle && !gave_input_;
    gave_input_ = false;
    for (;;) {
      if (cursor_ >= script_.commands.size()) Halt(EXIT_SCRIPT_DONE);
      const Command& c = script_.commands[cursor_];
      switch (c.kind) {
        case Command::Kind::Shot:
          TakeShot(c.file);
          Next();
          continue;
        case Command::Kind::Wait:
          if (now_ < wait_until_) {
            if (!idle) return;  // the program's own delays run the clock
            Advance(wait_until_);
          }
          Next();
          continue;
        case Command::Kind::Key:
          Next();
          gave_input_ = true;
          BiosPushKey(c.ascii, c.scan);
          return;
        case Command::Kind::CtrlBreak:
          Next();
          gave_input_ = true;
          RaiseCtrlBreak();
          return;
        case Command::Kind::Mouse:
          Next();
          gave_input_ = true;
          MouseMotion(c.dx, c.dy);
          return;
        case Command::Kind::Button:
          Next();
          gave_input_ = true;
          MouseButton(0, c.down);
          return;
      }
    }
  }

  void OnDelay(std::uint32_t ms) override { Advance(now_ + std::uint64_t{ms} * 1000000u); }
  void OnProgramEvent(const char* name, int number) override { ++events_[{name, number}]; }
  void OnPortAccess(std::uint32_t ns) override { Advance(now_ + ns); }

  std::uint64_t NowNs() const override {
    // Inside a tick the clock stands at the tick's own time.
    return audio::InInterrupt() ? audio::FineToNs(audio::InterruptFine()) : now_;
  }
  bool AudioDevicePresent() const override { return false; }

  // The shots up to the next input, taken of the screen as the program left it, and the WAV.
  // Writes what is still pending; false when any shot or the recording could not be written.
  bool Finish() {
    for (std::size_t i = cursor_; i < script_.commands.size(); ++i) {
      const Command& c = script_.commands[i];
      if (c.kind == Command::Kind::Shot) {
        TakeShot(c.file);
      } else if (c.kind != Command::Kind::Wait) {
        break;
      }
    }
    cursor_ = script_.commands.size();
    // With MILIM_TRACE naming a file, the program time the run covered and how often each
    // marked point came (for bench/headless.py).
    if (Trace trace; trace.On()) {
      for (const auto& [event, count] : events_)
        trace.Line("event %s %d %d", event.first.c_str(), event.second, count);
      trace.Line("end %llu", static_cast<unsigned long long>(now_));
    }
    if (options_.record_audio && !wav_written_) {
      wav_written_ = true;
      std::string error;
      if (!WriteWav(*options_.record_audio, audio_, AUDIO_RATE, error)) {
        std::fprintf(stderr, "milim: %s\n", error.c_str());
        write_failed_ = true;
      }
    }
    return !write_failed_;
  }

  const std::vector<std::int16_t>& audio() const { return audio_; }

 private:
  bool Keeping() const { return options_.record_audio.has_value() || options_.keep_audio; }

  void Advance(std::uint64_t to) {
    if (to <= now_) return;
    const std::uint64_t target = audio::NsToSamples(to);
    std::uint64_t done = audio::RenderedSamples();
    while (done < target) {
      const int n = static_cast<int>(std::min<std::uint64_t>(RENDER_CHUNK, target - done));
      if (Keeping()) {
        const std::size_t at = audio_.size();
        audio_.resize(at + static_cast<std::size_t>(n));
        audio::Render(audio_.data() + at, n);
      } else {
        audio::Render(nullptr, n);
      }
      done += static_cast<std::uint64_t>(n);
    }
    now_ = to;
  }

  void Next() {
    ++cursor_;
    Arrive();
  }

  // A wait counts from the moment the script reaches it.
  void Arrive() {
    if (cursor_ < script_.commands.size() && script_.commands[cursor_].kind == Command::Kind::Wait)
      wait_until_ = now_ + std::uint64_t{script_.commands[cursor_].ms} * 1000000u;
  }

  void TakeShot(const std::string& file) {
    std::string error;
    if (!WriteScreenPng(file, FrameBuffer(), DacRegisters(), error)) {
      std::fprintf(stderr, "milim: %s\n", error.c_str());
      write_failed_ = true;
    }
  }

  HeadlessOptions options_;
  script::Script script_;
  std::size_t cursor_ = 0;
  std::uint64_t now_ = 0;
  std::uint64_t wait_until_ = 0;
  bool gave_input_ = false;  // the previous look delivered an input
  std::vector<std::int16_t> audio_;
  bool wav_written_ = false;
  bool write_failed_ = false;
  std::map<std::pair<std::string, int>, int> events_;  // marked point -> times it came
};

HeadlessBackend* CurrentHeadless() {
  return dynamic_cast<HeadlessBackend*>(&CurrentBackend());
}

}  // namespace

std::optional<ScriptError> InstallHeadlessBackend(const HeadlessOptions& options) {
  auto parsed = script::Parse(options.script);
  if (auto* error = std::get_if<ScriptError>(&parsed)) return *error;
  // Only a run that comes with a script is a program run that signals may end.
  if (!options.script.empty() || !options.script_name.empty()) InstallTerminationSignals();
  InstallBackend(
      std::make_unique<HeadlessBackend>(options, std::move(std::get<script::Script>(parsed))));
  return std::nullopt;
}

bool FinishHeadless() {
  if (HeadlessBackend* h = CurrentHeadless()) return h->Finish();
  return true;
}

std::vector<std::int16_t> HeadlessAudio() {
  if (HeadlessBackend* h = CurrentHeadless()) return h->audio();
  return {};
}

}  // namespace milim::platform
