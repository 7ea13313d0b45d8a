// The matching screen: items with their blanks, the smiley, the word bank, the two cursor
// frames and the connector lines that join the smiley to the selected item and bank word.
#include "exercises/matching_screen.h"

#include "exercises/classroom_screen.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "graphics/graph256.h"

namespace milim {

namespace {

namespace txt = genlib_texts;

std::int16_t ToInt16(int v) {
  return static_cast<std::int16_t>(v);
}

// Slots run in reading order: right to left, then top to bottom.
int BankRow(int k) {
  return (k - 1) / 3;
}
int BankCol(int k) {
  return (k - 1) % 3;
}  // column 0 is the rightmost

// Where the smiley sits, and where its connectors start whatever the picture's size.
constexpr std::int16_t MIF_X = 135;
constexpr std::int16_t MIF_Y = 87;
constexpr std::int16_t CONNECT_X = 150;
constexpr std::int16_t ITEM_CONNECT_Y = 88;
constexpr std::int16_t BANK_CONNECT_Y = 112;
constexpr std::int16_t BANK_ELBOW_Y = 120;

void TextAt(std::int16_t x, std::int16_t y, std::string_view text) {
  OUTTEXTXY(x, y, ANYSTR(text));
}

void Ring(std::int16_t x, std::int16_t y, std::int16_t radius) {
  ARC1(x, y, 0, 360, radius);
}

}  // namespace

std::int16_t ItemY(int p) {
  return ToInt16(WY * p + 12);
}
std::int16_t BankX(int k) {
  return ToInt16(310 - 100 * BankCol(k));
}
std::int16_t BankY(int k) {
  return ToInt16(135 + WY * BankRow(k));
}

void DISPLAYTESTSCRN() {
  auto& T = TVARTYP;
  SETCOLOR(145);
  OUTTEXTXY(205, 10, T.TESTHEADER);
  SETCOLOR(133);
  for (int p = 1; p <= 5; ++p) {
    const std::int16_t y = ItemY(p);
    OUTTEXTXY(280, y, T.TESTDATA[p].BASEWORD);
    GRAMMER(T.TESTDATA[p].GBASE, 280, y,
            {T.TESTDATA[p].BASEWORD.view(), T.TESTDATA[p].base_points.view()});
    SETCOLOR(142);
    TextAt(120, y, txt::BLANK);
    SETCOLOR(133);
    STRINGWORD number(" .");
    number += static_cast<char>('0' + p);
    OUTTEXTXY(305, y, number);
  }
  DRAWMIF();
  DISPBANKDATA();
  DrawHelpLine();
}

void DISPBANKDATA() {
  auto& T = TVARTYP;
  SETCOLOR(15);
  TextAt(310, 120, txt::BANKTITLE);
  // Every slot is drawn, also one that the last loading left untouched.
  for (int k = 1; k <= 9; ++k) {
    SETCOLOR(14);
    OUTTEXTXY(BankX(k), BankY(k), T.BANKDATA[k].WRD);
    GRAMMER(T.BANKDATA[k].GWRD, BankX(k), BankY(k),
            {T.BANKDATA[k].WRD.view(), T.BANKDATA[k].wrd_points.view()});
  }
  SETCOLOR(144);
}

void GETTESTCURSORCOORD() {
  auto& T = TVARTYP;
  const int p = T.TESTDATAPTR;
  const int n = T.TESTDATA[p].BASEWORD.length();
  // Four columns clear of the text on both sides; the rows below it hold the vowel points.
  T.TESTCURSOR.TOPLEFT = {ToInt16(276 - 8 * n), ToInt16(WY * p + 7)};
  T.TESTCURSOR.BOTTOMRIGHT = {283, ToInt16(WY * p + 26)};
}

void GETBANKCURSORCOORD() {
  auto& T = TVARTYP;
  const int k = T.BANKDATAPTR;
  const int n = T.BANKDATA[k].WRD.length();
  const int right = 313 - 100 * BankCol(k);
  T.BANKCURSOR.TOPLEFT = {ToInt16(right - 8 * n - 7), ToInt16(131 + WY * BankRow(k))};
  T.BANKCURSOR.BOTTOMRIGHT = {ToInt16(right), ToInt16(148 + WY * BankRow(k))};
}

void DRAWCURSOR(FRAME F, std::int16_t A) {
  SETCOLOR(A != 0 ? static_cast<std::uint8_t>(A + 140) : 1);
  RECTANGLE(F.TOPLEFT.X, F.TOPLEFT.Y, F.BOTTOMRIGHT.X, F.BOTTOMRIGHT.Y);
  SETCOLOR(133);
}

void MOVETESTCURSOR(std::int16_t D) {
  auto& T = TVARTYP;
  GETTESTCURSORCOORD();
  DRAWCURSOR(T.TESTCURSOR, 0);
  MIFUP(0);
  // Up on the first item stays there; down on the last goes back to the first.
  T.TESTDATAPTR = ToInt16(T.TESTDATAPTR + D);
  if (T.TESTDATAPTR < 1 || T.TESTDATAPTR > 5) T.TESTDATAPTR = 1;
  GETTESTCURSORCOORD();
  DRAWCURSOR(T.TESTCURSOR, 2);
  MIFUP(2);
}

void MOVEBANKCURSOR(std::int16_t D) {
  auto& T = TVARTYP;
  GETBANKCURSORCOORD();
  DRAWCURSOR(T.BANKCURSOR, 0);
  MIFDOWN(0);
  T.BANKDATAPTR = ToInt16(T.BANKDATAPTR + D);
  if (T.BANKDATAPTR < 1) T.BANKDATAPTR = 9;
  if (T.BANKDATAPTR > 9) T.BANKDATAPTR = 1;
  GETBANKCURSORCOORD();
  DRAWCURSOR(T.BANKCURSOR, 2);
  MIFDOWN(2);
}

void ENDTEST(bool& MORE) {
  MORE = false;
  for (const auto& item : TVARTYP.TESTDATA)
    if (!item.DONE) MORE = true;
}

void DRAWMIF() {
  // Colour 0 of the picture is transparent, so the connectors show around the face.
  SETWRITEMODE(GAME_PUT);
  if (TVARTYP.SMILE != nullptr) TVARTYP.SMILE->ACTINFO(MIF_X, MIF_Y);
  SETWRITEMODE(COPY_PUT);
  SETCOLOR(146);
}

void MIFUP(std::int16_t A) {
  const auto& F = TVARTYP.TESTCURSOR;
  const std::int16_t y = ToInt16(F.TOPLEFT.Y + 7);
  SETCOLOR(static_cast<std::uint8_t>(A + 1));
  LINE(CONNECT_X, ITEM_CONNECT_Y, CONNECT_X, y);
  LINE(CONNECT_X, y, F.TOPLEFT.X, y);
  if (A != 0) SETCOLOR(141);
  Ring(CONNECT_X, y, 3);
  Ring(CONNECT_X, y, 2);
  DRAWMIF();  // the face goes back over the connector's end
}

void MIFDOWN(std::int16_t A) {
  auto& T = TVARTYP;
  if (T.USERCHOICE < '1' || T.USERCHOICE > '3') return;
  const auto& F = T.BANKCURSOR;
  const std::int16_t top = F.TOPLEFT.Y;
  const std::int16_t b = ToInt16(218 - 100 * BankCol(T.BANKDATAPTR));
  SETCOLOR(A != 0 ? static_cast<std::uint8_t>(A + 140) : 1);
  LINE(CONNECT_X, BANK_CONNECT_Y, CONNECT_X, BANK_ELBOW_Y);
  LINE(CONNECT_X, BANK_ELBOW_Y, b, BANK_ELBOW_Y);
  LINE(b, BANK_ELBOW_Y, b, top);
  LINE(b, top, F.TOPLEFT.X, top);
  if (A != 0) SETCOLOR(144);
  for (std::int16_t radius : {3, 2}) {
    Ring(CONNECT_X, BANK_ELBOW_Y, radius);
    Ring(b, BANK_ELBOW_Y, radius);
    Ring(b, top, radius);
  }
  SETCOLOR(131);
}

void ARC1(std::int16_t X, std::int16_t Y, std::int16_t ANGLE1, std::int16_t ANGLENUM,
          std::int16_t RADIUS) {
  const auto r = static_cast<std::uint16_t>(RADIUS);
  ARC(X, Y, r, r, static_cast<std::uint16_t>(ANGLE1), static_cast<std::uint16_t>(ANGLENUM));
}

}  // namespace milim
