// The matching screen: where its parts are drawn, the cursor frames and connectors, and how the
// cursors move and wrap.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "exercise_fixtures.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"
#include "platform/cp862.h"
#include "platform/platform.h"
#include "support/fresh_machine.h"
#include "support/screen.h"

namespace milim {
namespace {

namespace txt = genlib_texts;

// Gives every item and bank slot a text of a known length, so a frame's edges can be worked out
// from the text it surrounds. The tests that loop over cases call SetUp again to start each one
// from a fresh screen.
class MatchingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshMachine();
    auto& T = TVARTYP;
    // With '3' the bank connector is drawn; the last test switches to '5' and expects none.
    T.USERCHOICE = '3';
    T.TESTHEADER = "תופדרנ  םילימ"_cp862.view();
    // Lengths 2, 0, 6, 1 and 10: the empty item 2 checks that a frame is still drawn round no
    // text.
    const char* bases[5] = {"ab", "", "abcdef", "x", "abcdefghij"};
    for (int i = 1; i <= 5; ++i) {
      T.TESTDATA[i].BASEWORD = bases[i - 1];
      T.TESTDATA[i].GBASE = ";";
    }
    for (int k = 1; k <= 9; ++k) {
      T.BANKDATA[k].WRD.assign(std::string(static_cast<std::size_t>(k), 'w'));
      T.BANKDATA[k].GWRD = ";";
    }
    T.TESTDATAPTR = 1;
    T.BANKDATAPTR = 1;
  }
};

TEST_F(MatchingScreen, DrawsTitleItemsBlanksNumbersBankAndHelpLine) {
  DISPLAYTESTSCRN();

  EXPECT_TRUE(testing::TextShown(205, 10, TVARTYP.TESTHEADER.view(), 145));
  for (int p = 1; p <= 5; ++p) {
    SCOPED_TRACE(p);
    const int y = 18 * p + 12;
    EXPECT_TRUE(testing::TextShown(280, y, TVARTYP.TESTDATA[p].BASEWORD.view(), 133));
    EXPECT_TRUE(testing::TextShown(120, y, "_____________", 142));
    EXPECT_TRUE(testing::TextShown(305, y, std::string(" .") + static_cast<char>('0' + p), 133));
  }
  EXPECT_TRUE(testing::TextShown(310, 120, txt::BANKTITLE.view(), 15));
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    // The columns run from right to left. Slot 6 gives r = 1 and c = 2, so its right edge is 110
    // and its y is 153.
    const int r = (k - 1) / 3, c = (k - 1) % 3;
    EXPECT_TRUE(
        testing::TextShown(310 - 100 * c, 135 + 18 * r, TVARTYP.BANKDATA[k].WRD.view(), 14));
  }
  EXPECT_TRUE(testing::TextShown(210, 190, txt::HELPLINE.view(), 144));
}

TEST_F(MatchingScreen, ItemFrameLiesFourColumnsOutsideItsText) {
  struct Case {
    int item, left;
  };
  // Text of n characters at right edge 280 covers 280 - 8n .. 279; the frame 276 - 8n .. 283.
  for (const Case c : {Case{1, 260}, Case{2, 276}, Case{3, 228}, Case{5, 196}}) {
    SCOPED_TRACE(c.item);
    // Without a new screen, the previous case's frame and connector could satisfy or spoil the
    // pixel checks below.
    SetUp();
    TVARTYP.TESTDATAPTR = static_cast<std::int16_t>(c.item);
    // A step of 0 draws the frame at the current item without moving.
    MOVETESTCURSOR(0);
    const int top = 18 * c.item + 7, bottom = 18 * c.item + 26;
    for (auto [x, y] : {std::pair{c.left, top}, {283, top}, {c.left, bottom}, {283, bottom}})
      EXPECT_EQ(testing::Pixel(x, y), 142) << x << "," << y;
    // Background just outside two opposite corners pins the frame's width exactly, which the
    // corner pixels alone would not.
    EXPECT_EQ(testing::Pixel(c.left - 1, top), 1);
    EXPECT_EQ(testing::Pixel(284, bottom), 1);
    // The connector: down (or up) column 150 from the smiley, then across to the frame.
    const int arm = top + 7;
    // The midpoint works in both directions: item 1 has its arm at row 32, above 88, and is probed
    // at row 60; item 5 has it at 104 and is probed at 96.
    EXPECT_EQ(testing::Pixel(150, (88 + arm) / 2), 3);
    EXPECT_EQ(testing::Pixel((150 + c.left) / 2, arm), 3);
    EXPECT_EQ(testing::Pixel(153, arm), 141) << "the ring at the corner";
  }
}

TEST_F(MatchingScreen, BankFrameAndConnectorFollowTheSelectedSlot) {
  struct Case {
    // For slot 5 the text covers columns 170 to 209 from row 153, so the frame runs from 166 to
    // 213 with its top at 149. The elbow moves 100 columns left with each bank column.
    int slot, left, top, right, elbow_x;
  };
  // Slot k holds k characters; slots 1, 5 and 9 lie in columns 0, 1, 2 of rows 0, 1, 2.
  for (const Case c :
       {Case{1, 298, 131, 313, 218}, Case{5, 166, 149, 213, 118}, Case{9, 34, 167, 113, 18}}) {
    SCOPED_TRACE(c.slot);
    SetUp();
    TVARTYP.BANKDATAPTR = static_cast<std::int16_t>(c.slot);
    MOVEBANKCURSOR(0);
    for (auto [x, y] : {std::pair{c.left, c.top}, {c.right, c.top + 17}})
      EXPECT_EQ(testing::Pixel(x, y), 142) << x << "," << y;
    EXPECT_EQ(testing::Pixel(150, 116), 142);
    EXPECT_EQ(testing::Pixel((150 + c.elbow_x) / 2, 120), 142);
    EXPECT_EQ(testing::Pixel(c.elbow_x, (120 + c.top) / 2 + 1), 142);
    EXPECT_EQ(testing::Pixel(153, 120), 144) << "rings in 144";
    EXPECT_EQ(GRAPH256.WORK_COLOR, 131);
  }
}

TEST_F(MatchingScreen, CursorsWrapAndEraseTheirOldFrame) {
  struct Case {
    const char* what;
    bool bank;
    int from, step, to;
  };
  // The items wrap only at the bottom, the bank at both ends. For the bank +1 means left, because
  // slot numbers grow leftwards.
  const Case cases[] = {
      {"up on item 1 stays", false, 1, -1, 1},       {"down on item 5 goes to 1", false, 5, +1, 1},
      {"down on item 2", false, 2, +1, 3},           {"left on slot 9 goes to 1", true, 9, +1, 1},
      {"right on slot 1 goes to 9", true, 1, -1, 9}, {"left on slot 4", true, 4, +1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto& T = TVARTYP;
    if (c.bank) {
      T.BANKDATAPTR = static_cast<std::int16_t>(c.from);
      MOVEBANKCURSOR(0);
      // A copy, so that the old corner is still known after the move.
      const FRAME old = T.BANKCURSOR;
      MOVEBANKCURSOR(static_cast<std::int16_t>(c.step));
      EXPECT_EQ(T.BANKDATAPTR, c.to);
      if (c.from != c.to) {
        EXPECT_EQ(testing::Pixel(old.BOTTOMRIGHT.X, old.BOTTOMRIGHT.Y), 1);
      }
    } else {
      T.TESTDATAPTR = static_cast<std::int16_t>(c.from);
      MOVETESTCURSOR(0);
      const FRAME old = T.TESTCURSOR;
      MOVETESTCURSOR(static_cast<std::int16_t>(c.step));
      EXPECT_EQ(T.TESTDATAPTR, c.to);
      // When the cursor stays, its frame is still on the screen at the same place, so no
      // background is expected there.
      if (c.from != c.to) {
        // The bottom left corner is probed because all item frames share right column 283 and
        // neighbours overlap by two rows: item 2 ends at row 62, item 3 starts at 61. The old
        // bottom right corner would lie on the new frame.
        EXPECT_EQ(testing::Pixel(old.TOPLEFT.X, old.BOTTOMRIGHT.Y), 1);
      }
    }
  }
}

TEST_F(MatchingScreen, BankConnectorBelongsToTheMatchingExercisesOnly) {
  TVARTYP.USERCHOICE = '5';
  GETBANKCURSORCOORD();
  // An arbitrary colour that shows whether MIFDOWN changes the drawing colour even when it draws
  // nothing.
  SETCOLOR(77);
  std::array<std::uint8_t, platform::FRAME_BYTES> before;
  std::memcpy(before.data(), platform::FrameBuffer(), before.size());

  MIFDOWN(2);

  EXPECT_EQ(std::memcmp(before.data(), platform::FrameBuffer(), before.size()), 0);
  EXPECT_EQ(GRAPH256.WORK_COLOR, 77);
}

}  // namespace
}  // namespace milim
