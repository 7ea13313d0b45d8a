// The headless backend: the virtual clock, input from a script, PNG shots and recorded audio.
#include "headless/headless.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "headless/image_audio_files.h"
#include "headless/script.h"
#include "platform/audio_engine.h"
#include "platform/contrast.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace milim::platform {

namespace {

using script::Command;

class HeadlessBackend final : public VirtualClockBackend {
 public:
  HeadlessBackend(HeadlessOptions options, script::Script script)
      : VirtualClockBackend(options.start_time_of_day, script.uses_mouse),
        options_(std::move(options)),
        script_(std::move(script)) {}

  void OnInstalled() override {
    VirtualClockBackend::OnInstalled();
    if (options_.record_audio) {
      std::string error;
      if (!recording_.Open(options_.record_audio->string(), AUDIO_RATE,
                           options_.record_limit_bytes.value_or(WAV_MAX_DATA_BYTES), error,
                           Interrupted))
        Report(error);
    }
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
          if (Now() < wait_until_) {
            if (!idle) return;  // the program's own delays run the clock
            Advance(wait_until_, true);
            ActOnStop();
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
        case Command::Kind::Point:
          Next();
          gave_input_ = true;
          MousePosition(c.dx, c.dy);
          return;
        case Command::Kind::Button:
          Next();
          gave_input_ = true;
          MouseButton(0, c.down);
          return;
      }
    }
  }

  void OnProgramEvent(const char* name, int number) override { ++events_[{name, number}]; }

  // The shots up to the next input, taken of the screen as the program left it, and the WAV
  // (see FinishHeadless).
  HeadlessEnd Finish(bool stopped) {
    stopped = stopped || TerminationSignal() != 0 || recording_full_;
    bool out_of_memory = false;
    try {
      for (std::size_t i = cursor_; i < script_.commands.size() && !stopped; ++i) {
        const Command& c = script_.commands[i];
        if (c.kind == Command::Kind::Shot) {
          TakeShot(c.file);
        } else if (c.kind != Command::Kind::Wait) {
          break;
        }
      }
    } catch (const std::bad_alloc&) {
      std::fputs("milim: out of memory\n", stderr);
      out_of_memory = true;
    }
    cursor_ = script_.commands.size();
    // With MILIM_TRACE naming a file, the program time the run covered and how often each
    // marked point came (for bench/headless.py).
    if (Trace trace; trace.On()) {
      for (const auto& [event, count] : events_)
        trace.Line("event %s %d %d", event.first.c_str(), event.second, count);
      trace.Line("end %llu", static_cast<unsigned long long>(Now()));
    }
    EndRecording();
    if (out_of_memory) return HeadlessEnd::kStopped;
    return write_failed_ ? HeadlessEnd::kWriteFailed : HeadlessEnd::kWritten;
  }

  const std::vector<std::int16_t>& audio() const { return audio_; }

 private:
  // Everything rendered is kept (keep_audio), or goes to the recording through chunk_.
  std::int16_t* RenderTarget(int n) override {
    if (options_.keep_audio) {
      const std::size_t at = audio_.size();
      audio_.resize(at + static_cast<std::size_t>(n));
      return audio_.data() + at;
    }
    return recording_.IsOpen() ? chunk_.data() : nullptr;
  }
  bool Rendered(const std::int16_t* samples, int n) override {
    return !recording_.IsOpen() || Record(samples, n);
  }

  // Writes rendered samples into the recording; false when it has just filled up. A recording
  // that cannot be written is given up, the old file left in place (the run ends with the write
  // failure); one that is full ends there, and so does the run.
  bool Record(const std::int16_t* samples, int n) {
    std::string error;
    switch (recording_.Write(samples, static_cast<std::size_t>(n), error)) {
      case WavStream::Append::kOk:
        return true;
      case WavStream::Append::kFailed:
        Report(error);
        recording_.Discard();
        return true;
      case WavStream::Append::kFull:
        break;
    }
    const std::uint64_t bytes = recording_.DataBytes();
    const std::uint64_t seconds = bytes / 2 / AUDIO_RATE;
    char held[64];
    if (bytes >= (1ull << 30)) {
      std::snprintf(held, sizeof held, "%.0f GiB, %llu h %02llu min",
                    static_cast<double>(bytes) / (1ull << 30),
                    static_cast<unsigned long long>(seconds / 3600),
                    static_cast<unsigned long long>(seconds / 60 % 60));
    } else {
      std::snprintf(held, sizeof held, "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    Report("the recording " + options_.record_audio->string() +
           " is full: a WAV file holds at most " + held + " of sound; the run stops here");
    recording_full_ = true;
    EndRecording();
    return false;
  }

  void EndRecording() {
    std::string error;
    if (recording_.IsOpen() && !recording_.Close(error)) Report(error);
  }

  // A signal ends the program; a full recording ends it once with the write failure (its exit
  // procedures may still wait and render).
  void ActOnStop() override {
    VirtualClockBackend::ActOnStop();
    if (recording_full_ && !stop_halted_) {
      stop_halted_ = true;
      Halt(EXIT_WRITE_FAILED);
    }
  }

  void Report(const std::string& error) {
    std::fprintf(stderr, "milim: %s\n", error.c_str());
    write_failed_ = true;
  }

  void Next() {
    ++cursor_;
    Arrive();
  }

  // A wait counts from the moment the script reaches it.
  void Arrive() {
    if (cursor_ < script_.commands.size() && script_.commands[cursor_].kind == Command::Kind::Wait)
      wait_until_ = Now() + std::uint64_t{script_.commands[cursor_].ms} * 1000000u;
  }

  // A shot that cannot be written is told and fails the run, unless a signal broke it off: the
  // signal ends the run, and with one pending no shot is begun. Memory running out stops the
  // program (std::bad_alloc goes on).
  void TakeShot(const std::string& file) {
    if (Interrupted()) return;
    try {
      WriteScreenPng(file, FrameBuffer(), ShownColours(), Interrupted);
    } catch (const FileError& e) {
      if (!Interrupted()) Report(file + ": " + e.what());
    }
  }

  static bool Interrupted() { return TerminationSignal() != 0; }

  HeadlessOptions options_;
  script::Script script_;
  std::size_t cursor_ = 0;
  std::uint64_t wait_until_ = 0;
  bool gave_input_ = false;          // the previous look delivered an input
  std::vector<std::int16_t> audio_;  // with keep_audio: everything rendered
  WavStream recording_;
  std::array<std::int16_t, RENDER_CHUNK> chunk_{};  // one chunk on its way to the recording
  bool recording_full_ = false;
  bool stop_halted_ = false;
  bool write_failed_ = false;
  std::map<std::pair<std::string, int>, int> events_;  // marked point -> times it came
};

HeadlessBackend* CurrentHeadless() {
  return dynamic_cast<HeadlessBackend*>(&CurrentBackend());
}

// A shot or the recording that would replace one of the run's inputs, or the other output: the
// first such, as an error of its line (the recording's on line 0).
std::optional<ScriptError> RefusedOutput(const HeadlessOptions& options,
                                         const script::Script& script) {
  if (options.record_audio) {
    if (auto why = WhyNotAnOutput(options.record_audio->string(), options.inputs))
      return ScriptError{0, "--record-audio " + options.record_audio->string() + ": " + *why +
                                "; choose another name for the recording"};
  }
  std::set<std::string> checked;
  for (const Command& c : script.commands) {
    if (c.kind != Command::Kind::Shot || !checked.insert(c.file).second) continue;
    std::optional<std::string> why = WhyNotAnOutput(c.file, options.inputs);
    if (!why && options.record_audio) {
      const std::string recording = options.record_audio->string();
      if (CompareFiles(recording, c.file) != SameFile::kNo || SameNameButForCase(recording, c.file))
        why = "is the recording";
    }
    if (why) return ScriptError{c.line, "shot " + c.file + ": " + *why +
                                            "; choose another name for the shot"};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScriptError> InstallHeadlessBackend(const HeadlessOptions& options) {
  auto parsed = script::Parse(options.script);
  if (auto* error = std::get_if<ScriptError>(&parsed)) return *error;
  if (auto refused = RefusedOutput(options, std::get<script::Script>(parsed))) return refused;
  // Only a run that comes with a script is a program run that signals may end. A file size
  // limit makes a write fail, as a full disk does, rather than kill the run.
  if (!options.script.empty() || !options.script_name.empty()) {
    InstallTerminationSignals();
    std::signal(SIGXFSZ, SIG_IGN);
  }
  InstallBackend(
      std::make_unique<HeadlessBackend>(options, std::move(std::get<script::Script>(parsed))));
  return std::nullopt;
}

HeadlessEnd FinishHeadless(bool stopped) {
  if (HeadlessBackend* h = CurrentHeadless()) return h->Finish(stopped);
  return HeadlessEnd::kWritten;
}

std::vector<std::int16_t> HeadlessAudio() {
  if (HeadlessBackend* h = CurrentHeadless()) return h->audio();
  return {};
}

}  // namespace milim::platform
