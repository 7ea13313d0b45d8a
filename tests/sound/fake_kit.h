// A kit double that answers detection as told and writes every call into a log.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sound/sbkit.h"
#include "sound/soundb.h"
#include "sound/voice_driver.h"

namespace milim::testing {

class FakeKit : public SoundKit {
 public:
  // Answers of SBC_CHECK_CARD in turn; the last one repeats.
  std::deque<std::uint16_t> card_status{0};
  std::uint16_t scan_int = 0;
  std::uint16_t ctvm_init = 0;
  std::vector<std::string> log;
  // Calls are logged with the program time since the double was made, in milliseconds.
  std::uint64_t start_ns = platform::ProgramTimeNs();
  std::uint64_t ElapsedMs() const { return (platform::ProgramTimeNs() - start_ns) / 1000000; }

  std::uint16_t SBC_CHECK_CARD() override {
    const std::uint16_t s = card_status.front();
    if (card_status.size() > 1) card_status.pop_front();
    log.push_back("check@" + std::to_string(ElapsedMs()));
    return s;
  }
  std::uint16_t SBC_SCAN_INT() override {
    log.push_back("scan");
    if (scan_int) SBKIT.CT_INT_NUM = scan_int;
    return scan_int;
  }
  std::uint16_t SBC_DSP_RESET() override {
    log.push_back("dsp_reset");
    return 0;
  }
  void SBFD_INIT() override { log.push_back("init"); }
  void SBFD_INSTRUMENT(const std::uint8_t* bank) override {
    log.push_back(bank == &INSTRUMENT_BANK[0][0] ? "bank" : "bank?");
  }
  void SBFD_PROGRAM_CHANGE(std::uint8_t c, std::uint8_t p) override {
    log.push_back("prog " + std::to_string(c) + " " + std::to_string(p));
  }
  void SBFD_NOTE_ON(std::uint8_t c, std::uint8_t n, std::uint8_t v) override {
    log.push_back("on " + std::to_string(c) + " " + std::to_string(n) + " " + std::to_string(v));
  }
  void SBFD_NOTE_OFF(std::uint8_t c, std::uint8_t n, std::uint8_t) override {
    log.push_back("off " + std::to_string(c) + " " + std::to_string(n));
  }
  void SBFD_MUSIC_OFF() override { log.push_back("music_off"); }
  void SBFD_RESET() override { log.push_back("reset"); }
  std::uint16_t CTVM_INIT() override {
    log.push_back("ctvm_init");
    return ctvm_init;
  }
  void CTVM_SPEAKER(std::uint16_t on) override {
    log.push_back("ctvm_speaker " + std::to_string(on));
  }
  void CTVM_TERMINATE() override { log.push_back("ctvm_terminate"); }

  // The calls logged so far; the log starts afresh.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};

// A clean machine and sound module with the double in place of the card kit.
struct SoundFixtureBase {
  SoundFixtureBase() {
    platform::ResetProgramState();
    kit.start_ns = platform::ProgramTimeNs();
    SetSoundKit(&kit);
  }
  ~SoundFixtureBase() {
    SetSoundKit(nullptr);
    SOUNDB = {};
  }
  FakeKit kit;
};

}  // namespace milim::testing
