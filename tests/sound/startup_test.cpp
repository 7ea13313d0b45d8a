// The sound start-up and shutdown with a kit double: detection paths, the FM retry loop, the
// BLASTER setting, the timer rate, the tick hook and the exit chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "sound/fake_kit.h"
#include "sound/soundb.h"

namespace milim {
namespace {

using testing::FakeKit;
using testing::SoundFixtureBase;
using Log = std::vector<std::string>;

// Runs the sound start-up and its shutdown against a kit double and checks the calls they make,
// the state they leave and the hooks they install. A test first sets the double's answers, then
// calls SoundbStartup, then compares the log; the fixture has already reset the machine, so logged
// times count from zero. The BLASTER setting and the timer rate are tested by direct calls,
// without a start-up.
class SoundStartup : public SoundFixtureBase, public ::testing::Test {};

TEST_F(SoundStartup, BlasterGivesTheBasePort) {
  struct Case {
    const char* value;  // null: not set
    std::uint16_t port;
  };
  // The port is read as hexadecimal from a word that begins with a capital A. Three digits count,
  // so A2500 gives 0x250, while A21 is too short; a value that is not accepted, such as A280,
  // gives 0x220.
  const Case cases[] = {
      {nullptr, 0x220},      {"", 0x220},      {"A240 I5 D1 T3", 0x240}, {"T3 A230", 0x230},
      {"A280", 0x220},       {"A200", 0x220},  {"a220", 0x220},          {"A21", 0x220},
      {"T3 A26", 0x220},     {"A", 0x220},     {"  \tA210", 0x210},      {"A260 ", 0x260},
      {"I7 A250 D1", 0x250}, {"A2500", 0x250}, {"XA240", 0x220},
  };
  for (const auto& c : cases) {
    if (c.value)
      setenv("BLASTER", c.value, 1);
    else
      unsetenv("BLASTER");
    // A value that no case expects, so a port left unwritten cannot pass for the default.
    SBKIT.CT_IO_ADDX = 0x999;
    READ_BLASTER();
    EXPECT_EQ(SBKIT.CT_IO_ADDX, c.port) << (c.value ? c.value : "(unset)");
  }
  // The environment belongs to the whole process and would otherwise carry over into later tests.
  unsetenv("BLASTER");
}

TEST_F(SoundStartup, TimerDivisorFollowsTheRateFactor) {
  struct Case {
    double T;
    std::uint32_t divisor;
  };
  // A larger factor means a smaller divisor and a faster tick. Factors of 1 or less, zero and
  // negatives included, give 0, the timer's standard rate, yet TEMP keeps the factor as given.
  for (const Case& c : {Case{2.0, 32767}, Case{1.0, 0}, Case{0.0, 0}, Case{-3.0, 0}, Case{0.5, 0},
                        Case{4.0, 16384}, Case{1.5, 43690}}) {
    SET_TIMER0(c.T);
    EXPECT_EQ(platform::TimerDivisor(), c.divisor) << c.T;
    EXPECT_EQ(SOUNDB.TEMP, c.T);
  }
}

struct PathCase {
  const char* name;
  std::uint16_t card_status;
  std::uint16_t scan_int;
  std::uint16_t ctvm_init;
  Log calls;
  bool fm, voice;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PathCase; failures
// then show the case's name.
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class SoundStartupPaths : public SoundFixtureBase, public ::testing::TestWithParam<PathCase> {};

TEST_P(SoundStartupPaths, StepsInOrder) {
  const PathCase& c = GetParam();
  kit.card_status = {c.card_status};
  kit.scan_int = c.scan_int;
  kit.ctvm_init = c.ctvm_init;
  // Captures nothing, so the unary plus turns it into a plain function pointer, the same one each
  // time, which can be compared after the start-up.
  auto previous_exit = [] {};
  platform::ExitProc = +previous_exit;
  const platform::InterruptHandler previous_tick = platform::GetIntVec(0x1C);
  SET_TIMER0(2.0);  // whatever the rate was before, the start-up leaves it standard

  SoundbStartup();

  EXPECT_EQ(kit.Take(), c.calls);
  EXPECT_EQ(kit.ElapsedMs(), 0u);  // no retry time
  EXPECT_EQ(SOUNDB.CARD_STATUS, c.card_status);
  EXPECT_EQ(SOUNDB.FM_PRESENT, c.fm);
  EXPECT_EQ(SOUNDB.VOICE_PRESENT, c.voice);
  EXPECT_EQ(platform::ExitProc, &SOUND_EXIT);
  EXPECT_EQ(SOUNDB.SAVED_EXIT, +previous_exit);
  EXPECT_EQ(SOUNDB.OLD_TIMER_VECTOR, previous_tick);
  EXPECT_EQ(platform::GetIntVec(0x1C), &TIMER_INTERRUPT);
  EXPECT_EQ(platform::TimerDivisor(), 0u);
  EXPECT_FALSE(SOUNDB.MUSIC_ON);
  // The driver is in memory whenever a DSP and its interrupt were found, even if its
  // initialisation then fails, as in DriverFails.
  if (c.scan_int != 0 && (c.card_status & CARD_DSP)) {
    // The driver now starts on a paragraph, its code moved down whole.
    ASSERT_NE(SBKIT.VOICE_DRV, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(SBKIT.VOICE_DRV) % 16, 0u);
    EXPECT_EQ(std::memcmp(SBKIT.VOICE_DRV, "CT-VOICE", 8), 0);
    EXPECT_EQ(sound::CallCtVoiceDriver(SBKIT.VOICE_DRV, 7, 0), 0xFFFF);  // unknown function
  } else {
    EXPECT_EQ(SBKIT.VOICE_DRV, nullptr);
  }
}

// The FM steps do not depend on the voice steps: a missing interrupt or a nonzero CTVM_INIT costs
// only the voice.
INSTANTIATE_TEST_SUITE_P(
    Cards, SoundStartupPaths,
    ::testing::Values(
        PathCase{"FmAndDsp",
                 6,
                 5,
                 0,
                 {"check@0", "scan", "ctvm_init", "ctvm_speaker 0", "init", "bank"},
                 true,
                 true},
        PathCase{"FmWithoutDsp", 2, 0, 0, {"check@0", "init", "bank"}, true, false},
        PathCase{"DspWithoutInterrupt", 6, 0, 0, {"check@0", "scan", "init", "bank"}, true, false},
        PathCase{
            "DriverFails", 6, 7, 1, {"check@0", "scan", "ctvm_init", "init", "bank"}, true, false},
        PathCase{"NoCard", 0, 0, 0, {"check@0"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundStartup, CardWhoseFmChipNeverAnswersIsRetried65Times10msApart) {
  kit.card_status = {CARD_DSP};
  SoundbStartup();
  EXPECT_FALSE(SOUNDB.FM_PRESENT);
  // One check at 0 ms and 65 retries 10 ms apart make 66 checks, the last at 65 * 10 = 650 ms.
  EXPECT_EQ(kit.ElapsedMs(), 650u);
  const Log log = kit.Take();
  Log checks;
  for (const auto& s : log)
    if (s.rfind("check", 0) == 0) checks.push_back(s);
  ASSERT_EQ(checks.size(), 66u);
  for (int i = 0; i < 66; ++i) EXPECT_EQ(checks[i], "check@" + std::to_string(10 * i));
}

TEST_F(SoundStartup, RetriesStopAsSoonAsTheFmChipAnswers) {
  // The fourth answer is the first with the FM bit, so it comes after three waits, at 30 ms. The
  // interrupt scan runs once, ahead of the retries.
  kit.card_status = {CARD_DSP, CARD_DSP, CARD_DSP, CARD_DSP | CARD_FM};
  SoundbStartup();
  EXPECT_TRUE(SOUNDB.FM_PRESENT);
  EXPECT_EQ(kit.Take(),
            (Log{"check@0", "scan", "check@10", "check@20", "check@30", "init", "bank"}));
  EXPECT_EQ(kit.ElapsedMs(), 30u);
}

// Exit procedures and tick handlers are plain function pointers that cannot capture, so what they
// record lives here and is reset by the test.
bool g_earlier_exit_ran = false;
platform::InterruptHandler g_first_tick = nullptr;
int g_old_ticks = 0;

TEST_F(SoundStartup, EndingWhileAMelodyPlaysPutsEverythingBackAndExitsWithZero) {
  kit.card_status = {CARD_FM | CARD_DSP};
  kit.scan_int = 7;
  g_earlier_exit_ran = false;
  g_old_ticks = 0;
  platform::ExitProc = [] { g_earlier_exit_ran = true; };
  platform::SetIntVec(0x1C, [] { ++g_old_ticks; });
  g_first_tick = platform::GetIntVec(0x1C);

  const int code = platform::RunProgram([] {
    SoundbStartup();
    INIT_MELODY(MANGINA1);
    // Five ticks leave the tune's first note, 0x37 + 24 = 79 for eight ticks, still sounding, so
    // its note-off can come only from the shutdown.
    for (int i = 0; i < 5; ++i) platform::GetIntVec(0x1C)();
    platform::Halt(9);
  });

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(g_earlier_exit_ran);
  EXPECT_EQ(g_old_ticks, 5);  // every tick was passed on to the handler found at start-up
  EXPECT_EQ(platform::GetIntVec(0x1C), g_first_tick);
  EXPECT_EQ(platform::TimerDivisor(), 0u);
  Log log = kit.Take();
  const auto first_off = std::find(log.begin(), log.end(), "off 0 79");
  ASSERT_NE(first_off, log.end());
  const Log tail(first_off, log.end());
  Log want = {"off 0 79"};
  // Channels 1 to 3 are still in their opening rest, so their current note is 0xFF; the melody has
  // no channels 4 to 15, and they send note 0.
  for (int c = 1; c < 16; ++c)
    want.push_back("off " + std::to_string(c) + " " + std::to_string(c < 4 ? 0xFF : 0));
  for (const char* s : {"music_off", "reset", "dsp_reset", "ctvm_terminate"}) want.push_back(s);
  // Compares everything to the end of the log, so a call after ctvm_terminate would fail too.
  EXPECT_EQ(tail, want);
}

}  // namespace
}  // namespace milim
