// The voice clips: file to buffer, and the one-bit players on the speaker or the parallel port.
#include "sound/ukol.h"

#include <algorithm>

namespace milim {

KolvarState KOLVAR;

namespace {
[[maybe_unused]] const bool RESET_REGISTERED = platform::RegisterStateReset([] { KOLVAR = {}; });
}  // namespace

namespace {

// The word at 0040:0008 of the BIOS data area: this machine has no parallel port.
constexpr std::uint16_t kBiosFirstParallelPort = 0;

// The bytes a player sends: whole groups of four, in blocks of 219 bytes and then the rest of
// the groups; the last length mod 4 bytes are left out.
std::uint32_t PlayedBytes(std::uint16_t length) {
  return (length / 4u) * 4u;
}

}  // namespace

void PLAY_SPEAKER(const KolPlayBlock& block) {
  // Speaker data and timer gate off, counter 2 parked at mode 3 with its gate closed.
  platform::Outp(0x61, static_cast<std::uint8_t>(platform::Inp(0x61) & ~0x03));
  platform::Outp(0x43, 0xB6);
  platform::Outp(0x42, 10);
  platform::Outp(0x42, 0);

  const std::uint32_t bytes = PlayedBytes(block.BUF_LENGTH);
  if (block.BUF != nullptr && bytes > 0) {
    // Each byte holds eight samples, bit 0 first; the speaker cone follows the bit.
    const std::uint32_t ms = platform::QueueSpeakerBits(block.BUF, bytes * 8u, KOL_SAMPLE_RATE);
    KOLVAR.clip_ends_ns = platform::ProgramTimeNs() + std::uint64_t{ms} * 1000000u;
    // The clip plays while the program waits for it, as the busy-wait player did.
    if (KOLVAR.clip_waits) platform::Delay(ms);
  }

  platform::Outp(0x61, static_cast<std::uint8_t>(platform::Inp(0x61) & ~0x03));
}

void PLAY_PORT(const KolPlayBlock& block) {
  if (kBiosFirstParallelPort == 0) return;  // no first parallel port: nothing is played
  const std::uint32_t bytes = PlayedBytes(block.BUF_LENGTH);
  for (std::uint32_t i = 0; i < bytes && block.BUF != nullptr; ++i)
    for (int b = 0; b < 8; ++b) {
      const std::uint8_t d1 = static_cast<std::uint8_t>(((block.BUF[i] >> b) & 1u) << 1);
      platform::Outp(kBiosFirstParallelPort, d1);
      platform::Outp(kBiosFirstParallelPort, static_cast<std::uint8_t>(d1 | 1));
    }
}

void KOL(std::int16_t N) {
  auto& k = KOLVAR;
  if (k.SWRM == '3') return;
  switch (N) {
    case 1:
    case 2:
      k.FILENAME = "vt2.dts";
      break;
    case 3:
      k.FILENAME = "vt3.dts";
      break;
    case 4:
      k.FILENAME = "vt4.dts";
      break;
    case 5:
      k.FILENAME = "vt5.dts";
      break;
    case 6:
      k.FILENAME = "vt6.dts";
      break;
    default:  // the name of the previous call (none on the first: no file opens)
      break;
  }
  if (k.KOLSW1 == 0) {
    k.BUF1 = static_cast<std::uint8_t*>(platform::GetMem(KOL_BUFFER_BYTES));
    k.KOLSW1 = 1;
  }
  if (k.BUF1 == nullptr) return;

  k.VOICEO.Assign(k.FILENAME.view());
  if (!k.VOICEO.Reset(128)) return;
  // Only the records that fit the buffer are read.
  const std::int64_t size = k.VOICEO.FileSize();
  const std::uint32_t wanted =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, KOL_MAX_RECORDS));
  std::uint32_t done = 0;
  if (wanted > 0) k.VOICEO.BlockRead(k.BUF1, wanted, done);
  k.VOICEO.Close();
  k.RECREAD = static_cast<std::int16_t>(done);
  k.BUFFER_LENGTH = static_cast<std::int16_t>(k.RECREAD * 128);
  k.BLOCK = {k.BUF1, static_cast<std::uint16_t>(k.BUFFER_LENGTH), 0, 0, 0};
  if (k.RECREAD == 0) return;

  if (k.SWRM == '1')
    PLAY_SPEAKER(k.BLOCK);
  else
    PLAY_PORT(k.BLOCK);
}

}  // namespace milim
