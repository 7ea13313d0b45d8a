#include "picture_check.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace milim::author {

namespace {

// The full-screen size is the two bytes of the type word and 320 x 200 = 64000 bytes of picture.
constexpr std::size_t kScreenFileSize = 64002;
constexpr int kMaxWidth = 320;
constexpr int kMaxHeight = 200;
constexpr std::size_t kRecord = 128;
constexpr std::size_t kMaxRecords = 15;
constexpr int kRunRowWidth = 198;
constexpr int kRunAreaRows = 199;

// Reads two bytes, low byte first, so FF 00 in the file gives 0x00FF. Both bytes must exist, which
// is why the callers check the size first.
unsigned Word(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::string Hex(unsigned w) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X %02X", w & 0xFF, w >> 8);
  return buf;
}

void CheckScreenFile(std::string_view b, Diagnostics& diag) {
  if (b.size() < 2) {
    diag.Error(0, "file is too short to hold a type word");
    return;
  }
  if (Word(b, 0) != 0x00FF)
    diag.Error(0, "type word is " + Hex(Word(b, 0)) + "; a full-screen picture needs FF 00");
  if (b.size() != kScreenFileSize)
    diag.Error(0, "file has " + std::to_string(b.size()) + " bytes; a full-screen picture has " +
                      std::to_string(kScreenFileSize));
}

void CheckViewFile(std::string_view b, Diagnostics& diag) {
  if (b.size() < 6) {
    diag.Error(0, "file has " + std::to_string(b.size()) +
                      " bytes, too few for the type word, width and height");
    return;
  }
  if (Word(b, 0) != 0x01FF)
    diag.Error(0, "type word is " + Hex(Word(b, 0)) + "; a view needs FF 01");
  const unsigned w = Word(b, 2);
  const unsigned h = Word(b, 4);
  bool sizes_ok = true;
  if (w < 1 || w > kMaxWidth) {
    diag.Error(0, "width " + std::to_string(w) + " is outside 1..320");
    sizes_ok = false;
  }
  if (h < 1 || h > kMaxHeight) {
    diag.Error(0, "height " + std::to_string(h) + " is outside 1..200");
    sizes_ok = false;
  }
  // The expected size means something only for a width and height in range; both are checked
  // before leaving, so one run reports both. A 10x5 view needs 10 * 5 + 6 = 56 bytes.
  if (!sizes_ok) return;
  const std::size_t need = static_cast<std::size_t>(w) * h + 6;
  if (b.size() != need) {
    diag.Error(0, "file has " + std::to_string(b.size()) + " bytes; a view of " +
                      std::to_string(w) + "x" + std::to_string(h) + " has " + std::to_string(need));
  }
}

void CheckRunFile(std::string_view b, Diagnostics& diag) {
  // A 300-byte file has two whole blocks, so 256 bytes count and the rest is reported as unread.
  const std::size_t records = std::min(b.size() / kRecord, kMaxRecords);
  const std::size_t counted = records * kRecord;
  if (records == 0) {
    diag.Error(0, "file has " + std::to_string(b.size()) +
                      " bytes; only whole 128-byte blocks are read, so nothing is drawn");
    return;
  }
  if (b.size() != counted) {
    diag.Error(0, "file has " + std::to_string(b.size()) + " bytes; only the first " +
                      std::to_string(counted) + " are read (whole 128-byte blocks, at most " +
                      std::to_string(kMaxRecords * kRecord) + ")");
  }
  // Lay the runs out as the drawing does, to see that they stay inside their area.
  int x = 1;
  int y = 1;
  for (std::size_t i = 1; i < counted; ++i) {
    const auto code = static_cast<unsigned char>(b[i]);
    // The top two bits are the colour and the low six the length less one: 0xC5 is colour 3,
    // length 6.
    const int colour = code / 64;
    int len = code % 64 + 1;
    const auto outside = [&](int row) {
      if (colour == 0 || row <= kRunAreaRows) return false;
      diag.Error(0, "the runs reach row " + std::to_string(row) + ", below the drawing area of " +
                        std::to_string(kRunAreaRows) + " rows");
      return true;
    };
    if (x + len > kRunRowWidth) {
      if (outside(y)) return;
      ++y;
      // What is left of the run goes on in the next row: from x = 190 a run of 20 fills 190 to
      // 198, and 190 + 20 - 199 = 11 remain. A run has at most 64 pixels, so it wraps once at
      // most.
      len = x + len - (kRunRowWidth + 1);
      x = 1;
      if (len > 0 && outside(y)) return;
    } else if (outside(y)) {
      return;
    }
    x += len;
  }
}

std::string LowerName(const std::filesystem::path& file) {
  std::string s = file.filename().string();
  // Lower case lets "A.SCR" count as ".scr"; the unsigned char keeps std::tolower defined for
  // bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

PictureType PictureTypeOfName(const std::filesystem::path& file) {
  const std::string name = LowerName(file);
  if (name.ends_with(".scr")) return PictureType::kScreen;
  if (name.ends_with(".vie")) return PictureType::kView;
  if (name.ends_with(".pic")) return PictureType::kRuns;
  return PictureType::kNone;
}

void CheckPicture(PictureType type, std::string_view bytes, Diagnostics& diag) {
  switch (type) {
    case PictureType::kScreen:
      CheckScreenFile(bytes, diag);
      break;
    case PictureType::kView:
      CheckViewFile(bytes, diag);
      break;
    case PictureType::kRuns:
      CheckRunFile(bytes, diag);
      break;
    case PictureType::kNone:
      break;
  }
}

}  // namespace milim::author
