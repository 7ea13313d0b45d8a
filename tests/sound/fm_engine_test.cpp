// The FM engine on a chip of its own: pitch, velocity, instruments and voice allocation.
#include "sound/fm_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/audio_analysis.h"
#include "sound/opl_chip.h"
#include "sound/soundb.h"

namespace milim::sound {
namespace {

// Runs the FM engine against an emulated chip, with no card kit and no melody player between them.
// Each rig wires the engine to a chip through a port, so a note becomes register writes and the
// chip then renders samples. The tests judge the result in three places: the rendered samples, the
// chip's registers and the engine's own record of which voice holds which note. The chip's timer
// is tested last, without an engine.
constexpr int kRate = 44100;

// The order matters: the address write selects the register that the following data write fills.
struct ChipPort : OplRegisterPort {
  explicit ChipPort(OplChip& c) : chip(c) {}
  void WriteRegister(std::uint8_t reg, std::uint8_t value) override {
    chip.WriteAddress(reg);
    chip.WriteData(value);
  }
  OplChip& chip;
};

// The members are built in the order declared, and that order must stay: the port keeps a
// reference to the chip, and the engine is handed the port. The instrument bank goes in after
// Init, as a pointer to its first byte and a count of records.
struct Rig {
  explicit Rig(OplEmulator e = OplEmulator::kNuked) : chip(e, kRate), port(chip), engine(port) {
    engine.Init();
    engine.SetInstrumentBank(&INSTRUMENT_BANK[0][0], MAX_INSTR + 1);
  }
  // Successive calls return successive stretches of sound, so a call whose result is dropped skips
  // that much time.
  std::vector<std::int32_t> Render(int n) {
    std::vector<std::int32_t> out(static_cast<std::size_t>(n), 0);
    chip.Mix(out.data(), n);
    return out;
  }
  OplChip chip;
  ChipPort port;
  FmEngine engine;
};

// The result is signed, and an octave is 1200: 880 against 440 gives +1200.
double Cents(double hz, double ref) {
  return 1200.0 * std::log2(hz / ref);
}

TEST(FmEngine, NoteNumbersMapToEqualTemperedPitch) {
  for (int note : {12, 21, 45, 60, 69, 81, 96, 110}) {
    const double want = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    // The tolerance of 3 cents is about 0.17 percent, or 0.76 Hz at 440 Hz. The F-number has ten
    // bits, so 1023 is its limit and higher pitches need a higher block.
    const FNumber f = NoteFNumber(note);
    EXPECT_LE(f.fnum, 1023);
    EXPECT_NEAR(Cents(FNumberHz(f), want), 0.0, 3.0) << "note " << note;
  }
  // Beyond the chip's top the highest pitch it has is used.
  EXPECT_EQ(NoteFNumber(127).block, 7);
  EXPECT_EQ(NoteFNumber(127).fnum, 1023);
}

class FmEngineOnEachEmulator : public ::testing::TestWithParam<OplEmulator> {};

TEST_P(FmEngineOnEachEmulator, Note69SoundsAt440Hz) {
  Rig rig(GetParam());
  rig.engine.ProgramChange(0, 5);
  rig.engine.NoteOn(0, 69, 127);
  rig.Render(kRate / 5);  // past the attack
  const auto steady = rig.Render(kRate / 5);
  // Stops the test if the note is hardly audible, since a pitch estimated from near silence would
  // mean nothing.
  ASSERT_GT(testing::Rms(steady), 100.0);
  EXPECT_NEAR(testing::EstimatePitchHz(steady, kRate), 440.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Emulators, FmEngineOnEachEmulator,
                         ::testing::Values(OplEmulator::kNuked, OplEmulator::kMame,
                                           OplEmulator::kWoody),
                         [](const auto& info) { return std::string(OplEmulatorName(info.param)); });

TEST(FmEngine, HigherVelocityIsLouderAndZeroStopsTheNote) {
  // A fresh rig for each velocity keeps the tail of one note out of the next measurement. The
  // first 100 ms are dropped and the next 100 ms measured.
  auto loudness = [](std::uint8_t velocity) {
    Rig rig;
    rig.engine.ProgramChange(3, 29);
    rig.engine.NoteOn(3, 60, velocity);
    rig.Render(kRate / 10);
    return testing::Rms(rig.Render(kRate / 10));
  };
  const double soft = loudness(20), medium = loudness(64), loud = loudness(127);
  EXPECT_GT(soft, 0.0);
  EXPECT_GT(medium, soft * 1.5);
  EXPECT_GT(loud, medium * 1.5);

  Rig rig;
  rig.engine.NoteOn(0, 60, 100);
  ASSERT_EQ(rig.engine.SoundingVoices(), 1);
  rig.engine.NoteOn(0, 60, 0);
  EXPECT_EQ(rig.engine.SoundingVoices(), 0);
}

TEST(FmEngine, ProgramLoadsItsRecordIntoTheVoiceAndVelocityScalesTheCarrier) {
  Rig rig;
  rig.engine.ProgramChange(2, 14);
  rig.engine.NoteOn(2, 57, 127);
  // A note that holds no voice gives -1, which must not reach the kMod index below.
  const int v = rig.engine.VoiceOf(2, 57);
  ASSERT_GE(v, 0);
  // Offset of each voice's modulator in the operator registers; the carrier lies 3 higher. Voice 4
  // has 9 and 12, so its 0x40 group is at 0x49 and 0x4C.
  constexpr std::uint8_t kMod[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  const std::uint8_t m = kMod[v], c = static_cast<std::uint8_t>(kMod[v] + 3);
  const auto& r = INSTRUMENT_BANK[14];
  // The order follows the bytes of an instrument record, so regs[i] must hold r[i]. At velocity
  // 127 even the carrier's level, byte 3, equals the record.
  const std::uint8_t regs[] = {
      static_cast<std::uint8_t>(0x20 + m), static_cast<std::uint8_t>(0x20 + c),
      static_cast<std::uint8_t>(0x40 + m), static_cast<std::uint8_t>(0x40 + c),
      static_cast<std::uint8_t>(0x60 + m), static_cast<std::uint8_t>(0x60 + c),
      static_cast<std::uint8_t>(0x80 + m), static_cast<std::uint8_t>(0x80 + c),
      static_cast<std::uint8_t>(0xE0 + m), static_cast<std::uint8_t>(0xE0 + c),
      static_cast<std::uint8_t>(0xC0 + v)};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(rig.chip.Register(regs[i]), r[i]) << "byte " << i;
  EXPECT_TRUE(rig.chip.Register(static_cast<std::uint8_t>(0xB0 + v)) & 0x20);  // key on

  // At a lower velocity only the carrier's attenuation grows; key-scale bits stay.
  rig.engine.NoteOn(2, 57, 40);
  // The low six bits are attenuation, so a larger value is quieter. Striking the note again keeps
  // its voice, which is why regs still points at the right registers.
  const std::uint8_t att = rig.chip.Register(regs[3]);
  EXPECT_EQ(att & 0xC0, r[3] & 0xC0);
  EXPECT_GT(att & 0x3F, r[3] & 0x3F);
  EXPECT_EQ(rig.chip.Register(regs[2]), r[2]);
}

TEST(FmEngine, AllVoicesBusyTheOldestGivesWay) {
  Rig rig;
  for (int ch = 0; ch < 9; ++ch) rig.engine.NoteOn(static_cast<std::uint8_t>(ch), 60, 100);
  EXPECT_EQ(rig.engine.SoundingVoices(), 9);
  // Read before the tenth note arrives, because the lookup gives -1 once the voice is taken.
  const int oldest = rig.engine.VoiceOf(0, 60);
  rig.engine.NoteOn(9, 72, 100);
  EXPECT_EQ(rig.engine.SoundingVoices(), 9);
  EXPECT_EQ(rig.engine.VoiceOf(0, 60), -1);
  EXPECT_EQ(rig.engine.VoiceOf(9, 72), oldest);
  // The next to go is the one that started second.
  const int second = rig.engine.VoiceOf(1, 60);
  rig.engine.NoteOn(10, 74, 100);
  EXPECT_EQ(rig.engine.VoiceOf(10, 74), second);

  // A note that sounds already on its channel is struck again on the same voice.
  const int again = rig.engine.VoiceOf(5, 60);
  rig.engine.NoteOn(5, 60, 90);
  EXPECT_EQ(rig.engine.VoiceOf(5, 60), again);
  EXPECT_EQ(rig.engine.SoundingVoices(), 9);

  // A note-off that matches nothing changes nothing; a freed voice is taken before any steal.
  rig.engine.NoteOff(5, 61);
  // The first note-off has a busy channel but the wrong note, this one the right note on an idle
  // channel; both must match to free a voice.
  rig.engine.NoteOff(15, 60);
  EXPECT_EQ(rig.engine.SoundingVoices(), 9);
  const int freed = rig.engine.VoiceOf(4, 60);
  rig.engine.NoteOff(4, 60);
  EXPECT_EQ(rig.engine.SoundingVoices(), 8);
  rig.engine.NoteOn(11, 50, 100);
  EXPECT_EQ(rig.engine.VoiceOf(11, 50), freed);
  EXPECT_EQ(rig.engine.SoundingVoices(), 9);
}

TEST(FmEngine, MusicOffSilencesAtOnce) {
  Rig rig;
  for (int ch = 0; ch < 4; ++ch) {
    rig.engine.ProgramChange(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(ch * 7));
    rig.engine.NoteOn(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(55 + ch * 4), 127);
  }
  // Proves that the four notes were sounding, so the quiet measured later is the work of MusicOff.
  ASSERT_GT(testing::Rms(rig.Render(kRate / 10)), 100.0);
  rig.engine.MusicOff();
  rig.Render(kRate / 100);  // 10 ms for the fastest release
  EXPECT_LT(testing::Rms(rig.Render(kRate / 10)), 2.0);
  EXPECT_EQ(rig.engine.SoundingVoices(), 0);
}

TEST(OplChip, TimerOneRaisesItsStatusBitsAfter80Microseconds) {
  OplChip chip(OplEmulator::kNuked, kRate);
  auto write = [&](std::uint8_t r, std::uint8_t v) {
    chip.WriteAddress(r);
    chip.WriteData(v);
  };
  write(0x04, 0x60);
  write(0x04, 0x80);
  EXPECT_EQ(chip.ReadStatus() & 0xE0, 0x00);
  // A count of 0xFF is one step short of overflow: 256 - 255 = 1 step of 80 microseconds. Hence
  // nothing shows after 79 and the bits appear after one more.
  write(0x02, 0xFF);
  write(0x04, 0x21);
  chip.AdvanceMicroseconds(79);
  EXPECT_EQ(chip.ReadStatus() & 0xE0, 0x00);
  chip.AdvanceMicroseconds(1);
  EXPECT_EQ(chip.ReadStatus() & 0xE0, 0xC0);
  write(0x04, 0x80);
  EXPECT_EQ(chip.ReadStatus() & 0xE0, 0x00);
  // A masked timer runs but raises nothing.
  write(0x04, 0x61);
  // More than twelve periods of 80 microseconds, so an unmasked timer would have raised its bits
  // long before.
  chip.AdvanceMicroseconds(1000);
  EXPECT_EQ(chip.ReadStatus() & 0xE0, 0x00);
}

}  // namespace
}  // namespace milim::sound
