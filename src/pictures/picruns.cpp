// Run-coded ".pic" drawings: one unused leading byte, then run codes, each a run of
// (b mod 64) + 1 pixels in colour b div 64, laid out in rows 198 pixels wide.
#include <algorithm>

#include "pictures/use256.h"

namespace milim {

namespace {
constexpr int ROW_RIGHT = 198;  // last column of a row; runs wrap to column 1 after it
}

PicRuns READPICFILE(std::string_view name) {
  PicRuns runs;
  platform::BinaryFile f;
  f.Assign(name);
  if (!f.Reset(PIC_RECORD)) return runs;
  std::uint32_t records = 0;
  f.BlockRead(runs.bytes, PIC_MAX_RECORDS, records);
  f.Close();
  runs.n = PIC_RECORD * static_cast<int>(std::min<std::uint32_t>(records, PIC_MAX_RECORDS));
  return runs;
}

void DRAWPICRUNS(const PicRuns& runs) {
  std::int16_t x = 1;
  std::int16_t y = 1;
  SETLINESTYLE(SOLIDLN, 0, 1);
  const int n = std::clamp(runs.n, 0, PIC_RECORD * PIC_MAX_RECORDS);
  for (int i = 1; i < n; ++i) {  // the first byte is not a run code
    const std::uint8_t b = runs.bytes[i];
    const std::uint8_t c = b / 64;
    std::int16_t len = static_cast<std::int16_t>(b % 64 + 1);
    SETCOLOR(c);
    if (x + len > ROW_RIGHT) {
      // The run fills the row to its end and goes on at column 1 of the next row.
      if (c != 0) LINE(x, y, ROW_RIGHT, y);
      ++y;
      len = static_cast<std::int16_t>(x + len - (ROW_RIGHT + 1));
      x = 1;
      if (c != 0 && len > 0) LINE(1, y, len, y);
    } else if (c != 0) {
      LINE(x, y, static_cast<std::int16_t>(x + len - 1), y);
    }
    x = static_cast<std::int16_t>(x + len);  // colour 0 leaves the background as it is
  }
}

}  // namespace milim
