// The fixed texts of the exercise screens, in display order.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cp862.h"

namespace milim::genlib_texts {

// "to exit Esc, to the next screen PgDn", at the foot of every exercise screen.
inline constexpr auto HELPLINE = "Esc-האיציל PgDn-אבה ךסמל"_cp862;
inline constexpr std::int16_t HELPLINE_X = 210;
inline constexpr std::int16_t HELPLINE_Y = 190;

// "word bank", over the nine bank words.
inline constexpr auto BANKTITLE = "םילימ קנב"_cp862;

// The answer blank of an item: thirteen underscores.
inline constexpr std::string_view BLANK = "_____________";

// Messages of the answer check.
inline constexpr auto MSG_CORRECT = " הנוכנ הבושת *** "_cp862;
inline constexpr auto MSG_WRONG = " הנוכנ אל הבושת *** "_cp862;
inline constexpr auto MSG_NEXTITEM = "אבה אלמ אלה ףיעסל רובע"_cp862;

// The results screen.
inline constexpr auto RES_TITLE = "ןחבימה  תואצות"_cp862;
inline constexpr auto RES_TOTAL = " - תובושת לכה ךס"_cp862;
inline constexpr auto RES_CORRECT = " - תונוכנ תובושת לכה ךס"_cp862;
inline constexpr auto RES_SCORE = " : אוה ןויצה"_cp862;
inline constexpr auto RES_PRESSKEY = "ךשמהל שקמ לכ לע ץחל"_cp862;

// "the exercise file is missing", over the file's name.
inline constexpr auto MISSING_FILE = "רסח ליגרתה ץבוק"_cp862;

// An exercise source in the exercise file's place: "the exercise file is a source file" over the
// file's name, then "a game file must be built from it by the command:" over the command.
inline constexpr auto SOURCE_FILE = "רוקמ ץבוק אוה ליגרתה ץבוק"_cp862;
inline constexpr auto BUILD_WITH = ":הדוקפב קחשמ ץבוק ונממ תונבל שי"_cp862;
inline constexpr std::string_view BUILD_COMMAND = "milim-author build SOURCE GAMEFILE";

}  // namespace milim::genlib_texts
