// The card kit against the emulated card through the machine's ports: detection of the FM chip
// and the DSP, the test interrupt, the voice driver, and the start-up on each kind of card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sound/sbkit.h"
#include "sound/sound_mode.h"
#include "sound/soundb.h"
#include "sound/voice_driver.h"

namespace milim {
namespace {

class CardKitTest : public ::testing::Test {
 protected:
  CardKitTest() { platform::ResetProgramState(); }
  ~CardKitTest() override {
    InstallSoundCard(nullptr);
    SOUNDB = {};
  }
  void Plug(sound::SoundCardConfig config) { InstallSoundCard(&config); }
};

TEST_F(CardKitTest, CheckCardReportsWhatAnswers) {
  struct Case {
    const char* name;
    bool card, dsp, fm;
    std::uint16_t base_setting;
    std::uint16_t status;
  };
  const Case cases[] = {
      {"sound blaster", true, true, true, 0x220, CARD_FM | CARD_DSP},
      {"fm only", true, false, true, 0x220, CARD_FM},
      {"silent fm chip", true, true, false, 0x220, CARD_DSP},
      {"no card", false, false, false, 0x220, 0},
      {"card at another port", true, true, true, 0x240, 0},
  };
  for (const auto& c : cases) {
    if (c.card) {
      Plug({.base = 0x220, .irq = 5, .has_dsp = c.dsp, .fm_answers = c.fm});
    } else {
      InstallSoundCard(nullptr);
    }
    SBKIT.CT_IO_ADDX = c.base_setting;
    EXPECT_EQ(SBC_CHECK_CARD(), c.status) << c.name;
    EXPECT_EQ(SBC_DSP_RESET(), (c.status & CARD_DSP) ? 0 : 1) << c.name;
  }
}

TEST_F(CardKitTest, ScanFindsTheDspInterruptLineAndPutsTheVectorsBack) {
  const auto before = platform::GetIntVec(0x0D);
  Plug({.irq = 5});
  EXPECT_EQ(SBC_SCAN_INT(), 5);
  EXPECT_EQ(SBKIT.CT_INT_NUM, 5);
  EXPECT_EQ(platform::GetIntVec(0x0D), before);
  Plug({.has_dsp = false});
  SBKIT.CT_INT_NUM = 7;
  EXPECT_EQ(SBC_SCAN_INT(), 0);
  EXPECT_EQ(SBKIT.CT_INT_NUM, 7);
}

TEST_F(CardKitTest, StartUpOnTheEmulatedCardUsesFmAndTheVoiceDriver) {
  Plug({});
  SoundbStartup();
  EXPECT_EQ(SOUNDB.CARD_STATUS, CARD_FM | CARD_DSP);
  EXPECT_TRUE(SOUNDB.FM_PRESENT);
  EXPECT_TRUE(SOUNDB.VOICE_PRESENT);
  EXPECT_EQ(SBKIT.CT_INT_NUM, 7);
  EXPECT_FALSE(InstalledSoundCard()->dsp_speaker_on());
  // Waveform selection is on and nothing sounds.
  auto& chip = InstalledSoundCard()->chip();
  EXPECT_EQ(chip.Register(0x01), 0x20);
  for (int v = 0; v < 9; ++v) EXPECT_EQ(chip.Register(static_cast<std::uint8_t>(0xB0 + v)), 0);

  CTVM_SPEAKER(1);
  EXPECT_TRUE(InstalledSoundCard()->dsp_speaker_on());
  SBKIT.CT_VOICE_STATUS = 0x55;
  EXPECT_EQ(CTVM_INIT(), 0);
  EXPECT_EQ(SBKIT.CT_VOICE_STATUS, 0);  // the driver writes its status word
  CTVM_TERMINATE();
  EXPECT_FALSE(InstalledSoundCard()->dsp_speaker_on());
}

// The FM sound mode puts the card where the start-up looks: at the port BLASTER names, or at
// 220h for a value that names none. The voice driver keeps its own default port, 220h, as the
// real one does when nobody sets it, so it answers only there; the melody does not need it.
TEST_F(CardKitTest, TheFmModeFindsTheCardAtTheBlasterPort) {
  struct Case {
    const char* blaster;  // null: not set
    std::uint16_t port;
  };
  for (const Case& c : {Case{nullptr, 0x220}, Case{"A240 I5 D1 T3", 0x240}, Case{"T3 A210", 0x210},
                        Case{"A260", 0x260}, Case{"A280", 0x220}}) {
    SCOPED_TRACE(c.blaster ? c.blaster : "(unset)");
    if (c.blaster)
      setenv("BLASTER", c.blaster, 1);
    else
      unsetenv("BLASTER");
    platform::ResetProgramState();
    SetSoundMode(SoundMode::kFm);
    SoundbStartup();
    EXPECT_EQ(SBKIT.CT_IO_ADDX, c.port);
    EXPECT_EQ(InstalledSoundCard()->config().base, c.port);
    EXPECT_EQ(SOUNDB.CARD_STATUS, CARD_FM | CARD_DSP);
    EXPECT_TRUE(SOUNDB.FM_PRESENT);
    EXPECT_EQ(SOUNDB.VOICE_PRESENT, c.port == sound::CTVOICE_DEFAULT_PORT);
  }
  unsetenv("BLASTER");
}

TEST_F(CardKitTest, TheMelodyReachesTheChipThroughItsPorts) {
  Plug({});
  SoundbStartup();
  INIT_MELODY(MANGINA1);
  TIMER_INTERRUPT();
  auto& chip = InstalledSoundCard()->chip();
  int keyed = 0;
  for (int v = 0; v < 9; ++v)
    keyed += (chip.Register(static_cast<std::uint8_t>(0xB0 + v)) & 0x20) != 0;
  EXPECT_EQ(keyed, 1);  // the tune; the accompaniment rests for its first beat
  for (int i = 0; i < 8; ++i) TIMER_INTERRUPT();
  keyed = 0;
  for (int v = 0; v < 9; ++v)
    keyed += (chip.Register(static_cast<std::uint8_t>(0xB0 + v)) & 0x20) != 0;
  EXPECT_EQ(keyed, 4);
  NO_MUSIC();
  keyed = 0;
  for (int v = 0; v < 9; ++v)
    keyed += (chip.Register(static_cast<std::uint8_t>(0xB0 + v)) & 0x20) != 0;
  EXPECT_EQ(keyed, 0);
}

TEST_F(CardKitTest, DriverEnteredOffItsParagraphAnswersNothing) {
  EXPECT_EQ(sound::CallCtVoiceDriver(sound::CtVoiceDriverCode(), 3, 0), 0xFFFF);
  EXPECT_EQ(sound::CallCtVoiceDriver(nullptr, 3, 0), 0xFFFF);
}

}  // namespace
}  // namespace milim
