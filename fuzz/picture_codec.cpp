// milim-pic's readers of the game's picture files (screen, view, run-coded) and milim-author's
// picture check, on arbitrary bytes. The first byte picks the name the file is read under.
#include "picture_codec.h"

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "picture_check.h"

namespace pic = milim::pic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"x.scr", "x.vie", "fl11.pic", "x.png"};
  const std::string name = kNames[data[0] % 4];
  const std::span<const std::uint8_t> file(data + 1, size - 1);

  milim::author::Diagnostics diag;
  milim::author::CheckPicture(milim::author::PictureTypeOfName(name),
                              milim::fuzz::AsText(file.data(), file.size()), diag);
  try {
    const pic::Format format = pic::DetectFormat(file, name);
    std::vector<std::string> notes;
    const pic::RgbaImage image = pic::Decode(file, format, &notes);
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
      __builtin_trap();
  } catch (const pic::PictureError&) {
    // Not a picture of the format: reported, as the tool does.
  }
  return 0;
}
