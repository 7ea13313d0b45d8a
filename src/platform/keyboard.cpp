// The BIOS keyboard buffer behind KeyPressed and ReadKey.
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace milim::platform {

namespace {

KeyboardState& kb() {
  return machine().keyboard;
}

bool CodeWaiting() {
  return kb().pending_scan >= 0 || kb().count > 0;
}

// The program looked and found nothing: the backend may deliver input, or sleep when the
// program has done nothing else since its previous look.
void EmptyLook() {
  CheckTermination();
  const bool idle = !kb().delayed_since_look;
  kb().delayed_since_look = false;
  MouseLookBegins();
  CurrentBackend().OnInputPoll(idle);
  MouseLookEnds();
}

}  // namespace

bool BiosPushKey(std::uint8_t ascii, std::uint8_t scan) {
  auto& k = kb();
  if (k.count == KEY_BUFFER_SLOTS) return false;
  k.keys[static_cast<std::size_t>((k.head + k.count) % KEY_BUFFER_SLOTS)] = {ascii, scan};
  ++k.count;
  return true;
}

void BiosFlushKeys() {
  auto& k = kb();
  k.head = 0;
  k.count = 0;
  k.pending_scan = -1;
}

bool KeyPressed() {
  if (CodeWaiting()) return true;
  EmptyLook();
  return CodeWaiting();
}

std::uint8_t ReadKey() {
  while (!CodeWaiting()) EmptyLook();
  auto& k = kb();
  if (k.pending_scan >= 0) {
    const auto scan = static_cast<std::uint8_t>(k.pending_scan);
    k.pending_scan = -1;
    return scan;
  }
  const KeyboardState::Key key = k.keys[static_cast<std::size_t>(k.head)];
  k.head = (k.head + 1) % KEY_BUFFER_SLOTS;
  --k.count;
  if (key.ascii == 0) k.pending_scan = key.scan;  // extended key: 0 now, scan code next
  return key.ascii;
}

}  // namespace milim::platform
