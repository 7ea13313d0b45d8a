// Judging one answer in the exercises with a word bank: the counters, the running border, the
// message, the prize and the voice clip.
#include "exercises/answer_check.h"

#include "exercises/classroom_screen.h"
#include "exercises/correct.h"
#include "exercises/genlib.h"
#include "exercises/genlib_texts.h"
#include "exercises/run_record.h"
#include "graphics/graph256.h"
#include "platform/platform.h"
#include "shell/classroom.h"
#include "sound/ukol.h"

namespace milim {

namespace {

namespace txt = genlib_texts;

// The two eyes of the smiley (its top-left corner is at (135, 87)).
constexpr std::int16_t EYE_Y = 95;
constexpr std::int16_t LEFT_EYE_X = 143;
constexpr std::int16_t RIGHT_EYE_X = 157;

void Eyes(std::uint16_t radius) {
  CIRCLE(LEFT_EYE_X, EYE_Y, radius);
  CIRCLE(RIGHT_EYE_X, EYE_Y, radius);
}

// The border runs on every other column and row, blinking the smiley's eyes after each round
// while it is on the screen (SWIZ 1); with the tones on, a short random one each round.
constexpr BorderRunStyle RIGHT_ANSWER_RUN = {
    .step = 2,
    .last = 317,
    .band_colour = 149,
    .bottom_colour = 147,
    .step_ms = 2,
    .round = 61,
    .tone =
        [] {
          if (TVARTYP.SWZLL != '1') return;
          platform::Sound(static_cast<std::uint16_t>(180 + platform::Random(300)));
          platform::Delay(platform::Random(30));
          platform::NoSound();
        },
    .tone_first = true,
    .round_end =
        [] {
          if (TVARTYP.SWIZ != 1) return;
          Eyes(2);
          Eyes(3);
        },
};

void EyesAfterRun() {
  if (TVARTYP.SWIZ == 1) Eyes(3);
}

}  // namespace

void BorderRun(const BorderRunStyle& style) {
  int t = 1;
  for (std::int16_t s = 1; s <= style.last; s = static_cast<std::int16_t>(s + style.step)) {
    SETCOLOR(style.band_colour);
    LINE(s, 0, s, 4);
    if (s < 199) {
      LINE(0, s, 1, s);
      LINE(319, static_cast<std::int16_t>(199 - s), 318, static_cast<std::int16_t>(199 - s));
    }
    SETCOLOR(style.bottom_colour);
    LINE(static_cast<std::int16_t>(320 - s), 196, static_cast<std::int16_t>(320 - s), 199);
    const bool tone = t == style.round - 1;
    if (tone && style.tone_first) style.tone();
    platform::Delay(style.step_ms);
    if (tone && !style.tone_first) style.tone();
    if (++t > style.round) {
      t = 1;
      if (style.round_end != nullptr) style.round_end();
    }
  }
  platform::NoSound();
}

void RepaintBorder(std::uint8_t colour, void (*between)()) {
  SETCOLOR(colour);
  LINE(1, 0, 319, 0);
  LINE(1, 1, 319, 1);
  LINE(1, 2, 319, 2);
  LINE(4, 3, 315, 3);
  LINE(1, 199, 319, 199);
  LINE(1, 198, 319, 198);
  LINE(1, 197, 319, 197);
  LINE(0, 0, 0, 199);
  LINE(1, 0, 1, 199);
  LINE(319, 0, 319, 199);
  LINE(318, 0, 318, 199);
  if (between != nullptr) between();
  SETCOLOR(1);
  LINE(4, 4, 315, 4);
  LINE(4, 195, 315, 195);
  LINE(4, 196, 315, 196);
}

void PraiseClip() {
  KOLVAR.IDBR = static_cast<std::int16_t>(2 + platform::Random(4));
  KOL(KOLVAR.IDBR);
}

void TryAgainClip() {
  KOLVAR.IDBR = 6;
  KOL(KOLVAR.IDBR);
}

void MESSAGE(STRINGWORD TEXT) {
  const bool tones = TVARTYP.SWZLL == '1';
  SETCOLOR(145);
  OUTTEXTXY(300, 188, TEXT);
  if (tones) platform::Sound(500);
  platform::Delay(1000);
  if (tones) platform::NoSound();
  // Drawn again in the background colour; the cells' background erases whatever lay under them.
  SETCOLOR(1);
  OUTTEXTXY(300, 188, TEXT);
  SETCOLOR(142);
}

bool CHECKANSWER() {
  auto& T = TVARTYP;
  TWOWORD& item = T.TESTDATA[T.TESTDATAPTR];

  // After three wrong answers the next Enter reveals the answer, without a word or a count.
  if (item.ERRORCOUNT > 2) {
    RecordAnswerShown(T.TESTDATAPTR);
    item.DONE = true;
    return true;
  }

  if (item.DONE) {
    MESSAGE(STRINGWORD(txt::MSG_NEXTITEM.view()));
    DrawHelpLine();
    return false;
  }

  // Answers are compared as texts: any bank slot holding the same bytes is right. In the
  // classroom mode the clip is heard at once, while the feedback is drawn.
  if (item.FITWORD == T.BANKDATA[T.BANKDATAPTR].WRD) {
    item.DONE = true;
    RecordRightAnswer(T.TESTDATAPTR);
    if (ClassroomMode()) PraiseClip();
    BorderRun(RIGHT_ANSWER_RUN);
    MESSAGE(STRINGWORD(txt::MSG_CORRECT.view()));
    ++T.GOODANSWER;
    ++T.ANSWERNUM;
    PRIZE();
    if (!ClassroomMode()) PraiseClip();
    RepaintBorder(146, EyesAfterRun);
    SETCOLOR(149);
    DrawHelpLine();
    return true;
  }

  if (ClassroomMode()) TryAgainClip();
  MESSAGE(STRINGWORD(txt::MSG_WRONG.view()));
  ++T.ANSWERNUM;
  RecordWrongTry(T.TESTDATAPTR);
  if (!ClassroomMode()) TryAgainClip();
  ++item.ERRORCOUNT;
  DrawHelpLine();
  return false;
}

}  // namespace milim
