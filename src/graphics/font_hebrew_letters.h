// The 27 Hebrew letters of code page 862 (80h alef .. 9Ah tav), drawn for the Hebrew font with
// two-pixel strokes in columns 0..6. The letters that reach below the line (final kaf, final
// nun, final pe, final tsadi, qof) use row 7; the others leave it blank.
#pragma once

#include "graphics/glyph_sheet.h"

namespace milim::glyphs {

inline constexpr const char* kHebrewLetterSheet[] = {
    // 80h-87h: alef bet gimel dalet he vav zayin het
    "XX...XX. XXXXX... .XXXX... XXXXXXX. XXXXXXX. .XXXX... XXXXXX.. XXXXXXX.",
    ".XX..XX. ....XX.. ...XX... ....XX.. .....XX. ...XX... ..XX.... XX...XX.",
    ".XX..XX. ....XX.. ...XX... ....XX.. .....XX. ...XX... ..XX.... XX...XX.",
    "XX.X.XX. ....XX.. ...XX... ....XX.. XX...XX. ...XX... ..XX.... XX...XX.",
    "XX..XX.. ....XX.. ..XXX... ....XX.. XX...XX. ...XX... ..XX.... XX...XX.",
    "XX...XX. ....XX.. .XX.XX.. ....XX.. XX...XX. ...XX... ..XX.... XX...XX.",
    "XX...XX. XXXXXXX. XX..XX.. ....XX.. XX...XX. ...XX... ..XX.... XX...XX.",
    "........ ........ ........ ........ ........ ........ ........ ........",
    // 88h-8Fh: tet yod final-kaf kaf lamed final-mem mem final-nun
    "XX.XXX.. .XXXX... XXXXXX.. XXXXX... XX...... XXXXXXX. XX.XXX.. XXXX....",
    "XX...XX. ...XX... .....XX. ....XX.. XX...... XX...XX. .XXX.XX. ..XX....",
    "XX...XX. ...XX... .....XX. .....XX. XXXXXXX. XX...XX. .XX..XX. ..XX....",
    "XX...XX. ..XX.... .....XX. .....XX. .....XX. XX...XX. .XX..XX. ..XX....",
    "XX...XX. ........ .....XX. .....XX. .....XX. XX...XX. .XX..XX. ..XX....",
    "XX...XX. ........ .....XX. ....XX.. ....XX.. XX...XX. .....XX. ..XX....",
    ".XXXXX.. ........ .....XX. XXXXX... ..XXX... XXXXXXX. .XXXXXX. ..XX....",
    "........ ........ .....XX. ........ ........ ........ ........ ..XX....",
    // 90h-97h: nun samekh ayin final-pe pe final-tsadi tsadi qof
    "XXX..... XXXXXX.. XX...XX. XXXXXX.. XXXXXX.. XX...XX. XX...XX. XXXXXXX.",
    "..XX.... XX...XX. XX...XX. XX...XX. XX...XX. .XX..XX. .XX..XX. .....XX.",
    "..XX.... XX...XX. .XX..XX. XXX..XX. XXX..XX. ..XX.XX. ..XXXX.. XX...XX.",
    "..XX.... XX...XX. ..XX.XX. .....XX. .....XX. ...XXX.. ...XX... XX...XX.",
    "..XX.... XX...XX. ...XXX.. .....XX. .....XX. ...XX... ....XX.. XX..XX..",
    "..XX.... .XX.XX.. ..XXX... .....XX. .....XX. ...XX... .....XX. XX......",
    "XXXX.... ..XXX... XXXX.... .....XX. XXXXXXX. ...XX... XXXXXXX. XX......",
    "........ ........ ........ .....XX. ........ ...XX... ........ XX......",
    // 98h-9Ah: resh shin tav
    "XXXXX... XX.X.XX. XXXXXX..",
    "....XX.. XX.X.XX. .XX..XX.",
    ".....XX. XX.X.XX. .XX..XX.",
    ".....XX. XX.X.XX. .XX..XX.",
    ".....XX. XX.X.XX. .XX..XX.",
    ".....XX. XX.XXX.. .XX..XX.",
    ".....XX. XXXXX... XXX..XX.",
    "........ ........ ........",
};

inline constexpr auto kHebrewLetters = ParseSheet<27>(kHebrewLetterSheet);

}  // namespace milim::glyphs
