// The I/O ports: the 8253/8254 timer (40h..43h), the speaker gate and data bits (61h), and the
// devices other modules attach (the sound card and its FM chip).
#include <algorithm>
#include <vector>

#include "platform/audio_engine.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

// Models the timer's three counters, the speaker port and the attached devices behind Outp and
// Inp. A control byte to 43h stops a counter and sets how its count bytes arrive; the data bytes
// then go through WriteCounter to LoadCount, which starts it and tells the audio engine. No
// counter is stepped: a read works the count out from the program time passed since the load. All
// of this state is in g_ports, which the public functions touch with InterruptsOff held.
struct Counter {
  std::uint8_t mode = 3;
  std::uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
  std::uint32_t divisor = 65536;
  bool counting = true;
  std::uint64_t load_ns = 0;
  bool write_high_next = false;
  std::uint8_t low_written = 0;
  bool latched = false;
  std::uint16_t latch = 0;
  bool read_high_next = false;
};

struct DeviceRange {
  std::uint16_t first, last;
  IoDevice* device;
};

struct Ports {
  Counter counters[3];
  std::uint8_t port61 = 0;
  std::vector<DeviceRange> devices;
};

Ports g_ports;

// The count a read would see now. Mode 3 counts down by two through the divisor twice per
// period; modes 2 and the others once.
std::uint16_t CurrentCount(const Counter& c) {
  // After a control byte and before its count arrives, a read gives the previous divisor, since
  // nothing has replaced it yet.
  if (!c.counting) return static_cast<std::uint16_t>(c.divisor);
  const std::uint64_t now = ProgramTimeNs();
  const std::uint64_t elapsed = now > c.load_ns ? now - c.load_ns : 0;
  // The product is taken in 128 bits because nanoseconds times the timer's clock rate of about
  // 1.19 MHz would overflow 64 bits after some four hours.
  const std::uint64_t clocks =
      static_cast<std::uint64_t>((static_cast<unsigned __int128>(elapsed) * PIT_HZ) / 1000000000u);
  const std::uint64_t n = c.divisor;
  std::uint64_t value;
  if (c.mode == 3) {
    const std::uint64_t half = std::max<std::uint64_t>(1, n / 2);
    // With a divisor of 100, half is 50: clock 0 reads 100, clock 1 reads 98, clock 49 reads 2 and
    // clock 50 reads 100 again.
    value = n - 2 * (clocks % half);
  } else {
    value = n - (clocks % n);
  }
  return static_cast<std::uint16_t>(value);  // 65536 reads as 0
}

audio::SpeakerState Speaker() {
  const Counter& c2 = g_ports.counters[2];
  return audio::SpeakerState{g_ports.port61, c2.divisor, c2.mode, c2.counting};
}

void LoadCount(int index, std::uint32_t count) {
  Counter& c = g_ports.counters[index];
  // A count of 0 stands for 65536, the longest period, which also keeps the divisions in
  // CurrentCount away from zero.
  c.divisor = count == 0 ? 65536 : count;
  c.counting = true;
  c.load_ns = ProgramTimeNs();
  if (index == 0) audio::Counter0Reloaded(c.divisor);
  if (index == 2) audio::SpeakerChanged(Speaker(), true);
}

void WriteControl(std::uint8_t value) {
  const int index = value >> 6;
  if (index == 3) return;  // read-back command: not modelled
  Counter& c = g_ports.counters[index];
  const std::uint8_t access = (value >> 4) & 3;
  // Access 0 is the latch command: it freezes the present count for ReadCounter and leaves mode,
  // access and divisor alone, so the counter runs on undisturbed.
  if (access == 0) {
    c.latched = true;
    c.latch = CurrentCount(c);
    c.read_high_next = false;
    return;
  }
  std::uint8_t mode = (value >> 1) & 7;
  if (mode >= 6) mode -= 4;  // 6 and 7 are aliases of 2 and 3
  c.mode = mode;
  c.access = access;
  // Both byte sequences start over here, so a half-written count or a half-read latch from before
  // cannot pair with a byte that comes after.
  c.write_high_next = false;
  c.read_high_next = false;
  c.latched = false;
  // A new mode stops the counter until its count is written.
  c.counting = false;
  if (index == 2) audio::SpeakerChanged(Speaker(), false);
}

void WriteCounter(int index, std::uint8_t value) {
  Counter& c = g_ports.counters[index];
  switch (c.access) {
    case 1:
      LoadCount(index, value);
      break;
    case 2:
      LoadCount(index, std::uint32_t{value} << 8);
      break;
    default:
      // The low byte only waits in low_written; the high byte triggers the load. Writing 34h and
      // then 12h loads 1234h in one go.
      if (!c.write_high_next) {
        c.low_written = value;
        c.write_high_next = true;
      } else {
        c.write_high_next = false;
        LoadCount(index, c.low_written | (std::uint32_t{value} << 8));
      }
  }
}

std::uint8_t ReadCounter(int index) {
  Counter& c = g_ports.counters[index];
  // Without a latch each read computes the count anew, so a caller who wants both bytes from one
  // moment must latch first.
  const std::uint16_t value = c.latched ? c.latch : CurrentCount(c);
  std::uint8_t result;
  switch (c.access) {
    case 1:
      result = static_cast<std::uint8_t>(value);
      c.latched = false;
      break;
    case 2:
      result = static_cast<std::uint8_t>(value >> 8);
      c.latched = false;
      break;
    default:
      result = static_cast<std::uint8_t>(c.read_high_next ? value >> 8 : value);
      // In low-then-high access the latch is released only after the high byte; dropping it sooner
      // would take the two halves from different counts.
      if (c.read_high_next) c.latched = false;
      c.read_high_next = !c.read_high_next;
  }
  return result;
}

IoDevice* DeviceFor(std::uint16_t port) {
  for (auto it = g_ports.devices.rbegin(); it != g_ports.devices.rend(); ++it)
    if (port >= it->first && port <= it->last) return it->device;
  return nullptr;
}

}  // namespace

void ResetPorts() {
  InterruptsOff off;
  // This forgets the attached devices too, so they have to be attached again after a reset.
  g_ports = Ports{};
}

void Outp(std::uint16_t port, std::uint8_t value) {
  InterruptsOff off;
  audio::NoteActivity();  // a stopped audio stream starts again
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
      WriteCounter(port - 0x40, value);
      return;
    case 0x43:
      WriteControl(value);
      return;
    case 0x61: {
      // Worked out before port61 is overwritten: going from 0 to 3 is a rise, going from 3 to 2 or
      // writing 3 again is not.
      const bool gate_rises = !(g_ports.port61 & 1) && (value & 1);
      g_ports.port61 = value;
      // In mode 3 a rising gate starts counter 2 afresh.
      audio::SpeakerChanged(Speaker(), gate_rises);
      return;
    }
    default:
      if (IoDevice* d = DeviceFor(port)) d->Write(port, value);
  }
}

std::uint8_t Inp(std::uint16_t port) {
  if (port >= 0x40 && port <= 0x42 && !audio::InInterrupt())
    CurrentBackend().OnPortAccess(PORT_ACCESS_NS);  // a program polling the timer sees it move
  InterruptsOff off;
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
      return ReadCounter(port - 0x40);
    case 0x43:
      return 0xFF;
    case 0x61:
      return g_ports.port61;
    default:
      if (IoDevice* d = DeviceFor(port)) return d->Read(port);
      return 0xFF;  // nothing answers: the bus floats high
  }
}

void AttachIoDevice(std::uint16_t first, std::uint16_t last, IoDevice* device) {
  InterruptsOff off;
  auto& v = g_ports.devices;
  // A range that overlaps the new one even in part goes entirely, so a port has at most one
  // device. A null device only detaches. The pointer is stored as it is, so the device must live
  // until it is detached or the ports are reset.
  std::erase_if(v, [&](const DeviceRange& r) { return r.first <= last && first <= r.last; });
  if (device != nullptr) v.push_back(DeviceRange{first, last, device});
}

std::uint32_t TimerDivisor() {
  InterruptsOff off;
  // The full period of 65536 comes out as 0, the way it would be written to the chip.
  return g_ports.counters[0].divisor & 0xFFFF;
}

void Sound(std::uint16_t hz) {
  if (hz <= 18) return;  // the divisor would not fit in 16 bits
  const std::uint32_t divisor = PIT_HZ / hz;
  // Held over the whole sequence, so that no interrupt handler can write to counter 2 between its
  // low and high bytes.
  InterruptsOff off;
  // B6h selects counter 2 (top bits 10), low then high byte (11) and mode 3 (011).
  Outp(0x43, 0xB6);
  Outp(0x42, static_cast<std::uint8_t>(divisor));
  Outp(0x42, static_cast<std::uint8_t>(divisor >> 8));
  Outp(0x61, Inp(0x61) | 3);
}

void NoSound() {
  InterruptsOff off;
  // Clears only the gate and data bits; counter 2 keeps its mode and divisor.
  Outp(0x61, Inp(0x61) & 0xFC);
}

void SetFmSource(AudioSource* source) {
  audio::SetFm(source);
}

std::uint32_t QueueSpeakerBits(const std::uint8_t* bits, std::size_t count, int rate) {
  return audio::QueueBits(bits, count, rate);
}

bool AudioDevicePresent() {
  return CurrentBackend().AudioDevicePresent();
}
void SetVolume(int percent) {
  audio::SetVolumePercent(percent);
}
void SetMuted(bool muted) {
  audio::SetMute(muted);
}

}  // namespace milim::platform
