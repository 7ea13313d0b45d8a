// The 27 Hebrew letters of code page 862 (80h alef .. 9Ah tav) for the Hebrew font, in columns
// 0..6 (column 7 keeps letters apart). Main strokes are two pixels wide, as in alef, bet and
// tav; dalet, vav, yod, nun, samekh, shin, final kaf and final tsadi have one-pixel strokes,
// which keep them apart from the letters they resemble (vav from zayin and final nun). Final kaf
// is narrow, and its thin stem, like final tsadi's, thickens at the foot: so both read as letters
// reaching below the line (final kaf not as resh with one row more). A dagesh is drawn
// at column 2, row 3: in every letter that can take one, that pixel and its eight neighbours
// are clear, so left-hand strokes run in column 0 there and narrow letters stand right of it.
// The letters that reach below the line (final kaf, final nun, final pe, final tsadi, qof) use
// row 7; the others leave it blank.
#pragma once

#include "graphics/glyph_sheet.h"

namespace milim::glyphs {

inline constexpr const char* kHebrewLetterSheet[] = {
    // 80h-87h: alef bet gimel dalet he vav zayin het
    "XX...XX. XXXXX... ...XX... XXXXXX.. XXXXXXX. ...XX... ...XXXX. XXXXXXX.",
    ".XX..XX. ....XX.. ....XX.. ....X... ...X.XX. ....X... ...XXXX. XX...XX.",
    ".XX..XX. ....XX.. ....XX.. ....X... .....XX. ....X... ....XX.. XX...XX.",
    "XX.X.XX. ....XX.. ....XX.. ....X... X....XX. ....X... ....XX.. XX...XX.",
    "XX..XX.. ....XX.. ....XX.. ....X... X....XX. ....X... ....XX.. XX...XX.",
    "XX...XX. ....XX.. ...XXX.. ....X... X....XX. ....X... ....XX.. XX...XX.",
    "XX...XX. XXXXXXX. ..XX.XX. ....X... X....XX. ....X... ....XX.. XX...XX.",
    "........ ........ ........ ........ ........ ........ ........ ........",
    // 88h-8Fh: tet yod final-kaf kaf lamed final-mem mem final-nun
    "X.XXX... ...X.... ...XXXX. XXXXX... .X...... XXXXXX.. XXXXX... .XXXX...",
    "X.X.XX.. ....X... ...X..X. ....XX.. .XXXXXX. X....XX. XXX.XX.. ...XX...",
    "X...XX.. ....X... ......X. .....XX. .....XX. X....XX. X...XX.. ...XX...",
    "X...XX.. ....X... ......X. .....XX. .....XX. X....XX. X...XX.. ...XX...",
    "X...XX.. ........ ......X. .....XX. .....XX. X....XX. X....X.. ..XXX...",
    "XX.XX... ........ ......X. .....X.. ....XX.. X....XX. XX..XX.. ..XXX...",
    ".XXX.... ........ .....XX. XXXXX... ...XX... XXXXXXX. X.XXXX.. ..XXX...",
    "........ ........ .....XX. ........ ........ ........ ........ ...XX...",
    // 90h-97h: nun samekh ayin final-pe pe final-tsadi tsadi qof
    "..XXX... XXXXX... XX..XX.. XXXXXX.. XXXXX... X...XX.. .X...XX. XXXXXXX.",
    "....X... X...XX.. XX..XX.. .X...XX. XXX.XX.. .X..XX.. ..XX.X.. .....XX.",
    "....X... X....X.. .XX.XX.. XXX..XX. X...XX.. .XX.X... ....XXX. X....XX.",
    "....X... X....X.. .XX.XX.. .X...XX. X...XX.. ..XX.... ....XX.. X....XX.",
    "....X... X....X.. ..XXX... .....XX. ....XX.. ..X..... ....XX.. X....X..",
    "....X... .X..X... .XX..... .....XX. .X.XX... ..X..... ....XX.. X.XXX...",
    ".XXXX... .XXX.... XX...... .....XX. XXXX.... ..X..... XXXXXX.. XX......",
    "........ ........ ........ .....XX. ........ .XX..... ........ XX......",
    // 98h-9Ah: resh shin tav
    "XXXXX... X.X..XX. XXXXXX..",
    "....XX.. X.X..X.. .XX..XX.",
    ".....XX. X...XX.. .XX..XX.",
    ".....XX. X...X... .XX..XX.",
    ".....XX. X...X... .XX..XX.",
    ".....XX. XX.XX... .XX..XX.",
    ".....XX. .XXX.... XXX..XX.",
    "........ ........ ........",
};

inline constexpr auto kHebrewLetters = ParseSheet<27>(kHebrewLetterSheet);

}  // namespace milim::glyphs
