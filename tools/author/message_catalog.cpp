/*
 * Recognises a finished English message by running it against a table of templates, and rebuilds
 * it from the same table in Hebrew. ClassifyMessage tries the templates in table order and keeps
 * the first whose whole English form fits, with the varying parts as arguments; HebrewMessage
 * finds that template again by its identifier and fills the Hebrew form with those arguments. The
 * link to the code that writes the messages is their exact wording, so a wording changed there
 * without the same change in the table is no longer recognised and stays English. Everything
 * shared is constant data, so the calls may come in any order.
 */
#include "message_catalog.h"

#include <array>
#include <utility>

namespace milim::author {

namespace {

// Order matters where two English forms fit the same message, since the first match wins. "the
// line is listed twice" also fits "{1} is listed twice", and a points block message about one line
// also fits the general "since {1}" form, so the particular entry must stand first. The English
// places must be numbered from left to right, each used once, because matching collects them by
// position and not by number; the Hebrew form picks them by number and may repeat one, as
// "bank-word-like-answer" does with {2}.
constexpr MessageTemplate kTemplates[] = {
    // The source file.
    {"line-not-utf8", "the line is not valid UTF-8", "השורה אינה כתובה בקידוד UTF-8 תקין"},
    // A file in another encoding: {1} is the iconv command that turns it into UTF-8.
    {"file-utf16",
     "the file is in UTF-16, not UTF-8; save it as UTF-8 ({1}, or \"Save as\" with the encoding "
     "UTF-8 in an editor)",
     "הקובץ שמור בקידוד UTF-16 ולא ב-UTF-8; שמרו אותו מחדש בקידוד UTF-8 ({1}, או \"שמירה בשם\" "
     "בקידוד UTF-8 בעורך טקסט)"},
    {"file-not-utf8-from-here",
     "the file is not in UTF-8 from this line on; save it as UTF-8 (\"Save as\" with the encoding "
     "UTF-8 in an editor, or {1})",
     "מהשורה הזאת והלאה הקובץ אינו בקידוד UTF-8; שמרו אותו מחדש בקידוד UTF-8 (\"שמירה בשם\" "
     "בקידוד UTF-8 בעורך טקסט, או {1})"},
    {"file-not-utf8-windows-1255",
     "the file is not in UTF-8: its bytes look like Hebrew in Windows-1255; save it as UTF-8 ({1}, "
     "or \"Save as\" with the encoding UTF-8 in an editor)",
     "הקובץ אינו בקידוד UTF-8: הבתים שלו נראים כמו עברית בקידוד Windows-1255; שמרו אותו מחדש "
     "בקידוד UTF-8 ({1}, או \"שמירה בשם\" בקידוד UTF-8 בעורך טקסט)"},
    {"file-not-utf8-hebrew",
     "the file is not in UTF-8: its bytes look like Hebrew in Windows-1255 or ISO-8859-8; save it "
     "as UTF-8 ({1}, or \"Save as\" with the encoding UTF-8 in an editor)",
     "הקובץ אינו בקידוד UTF-8: הבתים שלו נראים כמו עברית בקידוד Windows-1255 או ISO-8859-8; "
     "שמרו אותו מחדש בקידוד UTF-8 ({1}, או \"שמירה בשם\" בקידוד UTF-8 בעורך טקסט)"},
    {"file-not-utf8-cp862",
     "the file is not in UTF-8: its bytes look like Hebrew in code page 862, the game's own; if it "
     "is a game file, milim-author extract turns it into a source, else save it as UTF-8 ({1})",
     "הקובץ אינו בקידוד UTF-8: הבתים שלו נראים כמו עברית בדף קוד 862, הקידוד של המשחק; אם זה "
     "קובץ משחק, הפקודה milim-author extract הופכת אותו לקובץ מקור, ואם לא, שמרו אותו מחדש "
     "בקידוד UTF-8 ({1})"},
    {"source-line-too-long", "the line has {1} bytes; a line of a source holds at most {2}",
     "בשורה יש {1} בתים; שורה של קובץ מקור מכילה לכל היותר {2}"},
    {"second-kind-line", "a second \"kind:\" line", "שורת \"kind:\" שנייה"},
    {"unknown-kind", "unknown kind {1}; use {2}", "סוג תרגיל לא מוכר: {1}; כתבו אחד מאלה: {2}"},
    {"kind-line-first", "the file must begin with a \"kind:\" line, such as \"kind: pairs\"",
     "הקובץ צריך להתחיל בשורת \"kind:\", למשל \"kind: pairs\""},
    {"no-kind-line", "the file has no \"kind:\" line", "אין בקובץ שורת \"kind:\""},
    {"no-screen", "the file has no screen", "אין בקובץ אף מסך"},
    {"row-needs-equals", "a row needs \"=\" and then its odd word",
     "בשורה צריך לבוא \"=\" ואחריו המילה היוצאת דופן"},
    {"two-equals", "more than one \"=\" on the line", "בשורה יש יותר מסימן \"=\" אחד"},
    {"nothing-before-equals", "nothing before \"=\"", "אין דבר לפני \"=\""},
    {"nothing-after-equals", "nothing after \"=\"", "אין דבר אחרי \"=\""},
    {"screen-rows", "the screen has {1} rows; it needs {2}", "מספר השורות במסך: {1}; צריך {2}"},
    {"screen-items",
     "the screen has {1} items and {2} extra words; it needs {3} items and {4} extra words",
     "מספר הזוגות במסך: {1}, ומספר המילים הנוספות: {2}; צריך {3} זוגות ו-{4} מילים נוספות"},
    {"screen-sentences",
     "the screen has {1} sentences and {2} extra words; it needs {3} sentences and {4} extra "
     "words",
     "מספר המשפטים במסך: {1}, ומספר המילים הנוספות: {2}; צריך {3} משפטים ו-{4} מילים "
     "נוספות"},
    {"kind-mismatch", "the kind is {1} but the game reads {2} as {3}",
     "סוג התרגיל הוא {1}, אבל המשחק קורא את {2} כתרגיל של {3}"},

    // Points and characters.
    {"point-on-no-letter", "in {1}: {2} stands on no letter", "ב-{1}: יש {2} במקום שאין בו אות"},
    {"character-not-stored", "in {1}: the character {2} ({3}) cannot be stored",
     "ב-{1}: את התו {2} ({3}) אי אפשר לשמור בקובץ של המשחק"},
    {"two-vowels", "in {1}: two vowels on {2}; the game draws one per letter",
     "ב-{1}: שתי תנועות על {2}; המשחק מצייר תנועה אחת לכל אות"},
    {"point-dropped", "in {1}: {2} on {3} cannot be drawn and is left out",
     "ב-{1}: המשחק אינו יכול לצייר {2} על {3}, ולכן הסימן מושמט"},
    {"point-refused", "in {1}: {2} on {3} cannot be stored; change the pointing or the word",
     "ב-{1}: אי אפשר לשמור {2} על {3} בקובץ של המשחק; שנו את הניקוד או את המילה"},
    {"point-on-non-letter", "in {1}: a vowel point stands on {2}, which is not a letter",
     "ב-{1}: סימן ניקוד נמצא על התו {2}, שאינו אות"},

    // The pointing rules.
    {"final-form-inside", "in {1}: final {2} inside a word; write {3}",
     "ב-{1}: {2} סופית באמצע מילה; כתבו {3}"},
    {"final-form-missing", "in {1}: {2} at the end of a word; write the final form {3}",
     "ב-{1}: {2} בסוף מילה; כתבו את האות הסופית {3}"},
    {"shin-dot-missing", "in {1}: ש without its shin or sin dot",
     "ב-{1}: ש בלי נקודת שין או נקודת שׂין"},
    {"shin-dots-both", "in {1}: ש with both the shin and the sin dot",
     "ב-{1}: ש עם נקודת שין וגם נקודת שׂין"},
    {"initial-dagesh-loanword",
     "in {1}: {2} at the start of a word takes a dagesh, unless the word is a loanword said "
     "with {3}",
     "ב-{1}: {2} בתחילת מילה באה בדגש, אלא אם זו מילה לועזית שנהגית ב-{3}"},
    {"initial-dagesh", "in {1}: {2} at the start of a word takes a dagesh",
     "ב-{1}: {2} בתחילת מילה באה בדגש"},
    {"patah-genuvah-mappiq",
     "in {1}: a final {2} with mappiq after a long vowel takes a patah (patah genuvah)",
     "ב-{1}: {2} במפיק בסוף מילה, אחרי תנועה גדולה, באה בפתח (פתח גנובה)"},
    {"patah-genuvah", "in {1}: a final {2} after a long vowel takes a patah (patah genuvah)",
     "ב-{1}: {2} בסוף מילה, אחרי תנועה גדולה, באה בפתח (פתח גנובה)"},
    {"article-segol-or-qamats",
     "in {1}: before {2} with qamats the article is {3} with segol (or qamats, when that qamats "
     "is stressed)",
     "ב-{1}: לפני {2} בקמץ ה\"א הידיעה היא {3} בסגול (או בקמץ, כשהקמץ מוטעם)"},
    {"article-segol", "in {1}: before {2} with qamats the article is {3} with segol",
     "ב-{1}: לפני {2} בקמץ ה\"א הידיעה היא {3} בסגול"},
    {"article-qamats", "in {1}: before {2} the article is {3} with qamats",
     "ב-{1}: לפני {2} ה\"א הידיעה היא {3} בקמץ"},
    {"article-dagesh", "in {1}: after the article ה with patah, {2} takes a dagesh",
     "ב-{1}: אחרי ה\"א הידיעה בפתח, ה-{2} באה בדגש"},
    {"giveaway-odd-word-ending",
     "the odd word {1} is the only word of its row that does not end in {2}, so it is found "
     "without reading the words; mend the line, or list it with its reason in {3}",
     "המילה היוצאת דופן {1} היא היחידה בשורה שאינה נגמרת ב-{2}, ולכן מוצאים אותה בלי לקרוא "
     "את המילים; תקנו את השורה, או רשמו אותה עם הסיבה ב-{3}"},
    {"giveaway-odd-word-beginning",
     "the odd word {1} is the only word of its row that does not begin with {2}, so it is found "
     "without reading the words; mend the line, or list it with its reason in {3}",
     "המילה היוצאת דופן {1} היא היחידה בשורה שאינה מתחילה ב-{2}, ולכן מוצאים אותה בלי לקרוא "
     "את המילים; תקנו את השורה, או רשמו אותה עם הסיבה ב-{3}"},
    {"giveaway-root-sentence",
     "the answer {1} and {2} of its sentence share the root letters {3}, so the answer is found "
     "by its letters without reading; mend the line, or list it with its reason in {4}",
     "לתשובה {1} ול-{2} שבמשפט שלה יש אותן אותיות שורש {3}, ולכן מוצאים את התשובה לפי "
     "האותיות בלי לקרוא; תקנו את השורה, או רשמו אותה עם הסיבה ב-{4}"},
    {"giveaway-root-item",
     "the answer {1} and {2} of its item share the root letters {3}, so the answer is found by "
     "its letters without reading; mend the line, or list it with its reason in {4}",
     "לתשובה {1} ול-{2} שלצידה יש אותן אותיות שורש {3}, ולכן מוצאים את התשובה לפי האותיות "
     "בלי לקרוא; תקנו את השורה, או רשמו אותה עם הסיבה ב-{4}"},
    {"hspell-unknown", "hspell does not know {1}; mend the word, or list it with its reason in {2}",
     "hspell אינו מכיר את {1}; תקנו את המילה, או רשמו אותה עם הסיבה ב-{2}"},

    // The texts of a screen.
    {"control-character", "control character {1} in the text", "תו בקרה {1} בטקסט"},
    {"odd-word-empty", "the odd word is empty; every word of the row would count as right",
     "המילה היוצאת דופן ריקה; כך כל מילה בשורה תיחשב לתשובה נכונה"},
    {"item-word-empty", "item word is empty", "המילה ריקה"},
    {"answer-empty", "answer is empty", "התשובה ריקה"},
    {"bank-word-empty", "bank word is empty", "המילה בבנק ריקה"},
    {"sentence-empty", "sentence is empty", "המשפט ריק"},
    {"row-empty", "row is empty", "השורה ריקה"},
    {"item-word-too-long", "item word {1} has {2} characters; at most {3} fit",
     "במילה {1} יש {2} תווים; נכנסים לכל היותר {3}"},
    {"answer-longer-than-blank", "answer {1} has {2} characters but its blank only {3}",
     "בתשובה {1} יש {2} תווים, אבל בחסר רק {3}"},
    {"answer-too-long", "answer {1} has {2} characters; at most {3} fit",
     "בתשובה {1} יש {2} תווים; נכנסים לכל היותר {3}"},
    {"bank-word-too-long", "bank word {1} has {2} characters; at most {3} fit",
     "במילה {1} שבבנק יש {2} תווים; נכנסים לכל היותר {3}"},
    {"sentence-too-long", "sentence {1} has {2} characters; at most {3} fit",
     "במשפט {1} יש {2} תווים; נכנסים לכל היותר {3}"},
    {"row-too-long", "row {1} has {2} characters; at most {3} fit",
     "בשורה {1} יש {2} תווים; נכנסים לכל היותר {3}"},
    {"no-blank", "sentence {1} has no blank (a run of \"_\")",
     "במשפט {1} אין חסר (קווים תחתונים \"_\")"},
    {"blanks-many", "sentence {1} has {2} blanks; it needs exactly one",
     "במשפט {1} יש {2} חסרים; צריך בדיוק אחד"},
    {"blank-longer-than-answer",
     "the blank has {1} underscores but the answer {2} has {3} characters; a right answer would leave "
     "underscores (write the blank \"___\" to have it made as long as the answer)",
     "בחסר יש {1} קווים תחתונים, אבל בתשובה {2} רק {3} תווים; תשובה נכונה תשאיר קווים "
     "תחתונים (כתבו את החסר \"___\", והוא יהיה באורך התשובה)"},
    {"answer-length-unique",
     "the answer {1} is the only word of the bank with {2} characters, so its blank's length "
     "gives it away",
     "התשובה {1} היא המילה היחידה בבנק שיש בה {2} תווים, ולכן אורך החסר מסגיר אותה"},
    {"row-spacing", "row {1} must have its words separated by single spaces, with none at its ends",
     "בשורה {1} צריך רווח אחד בין מילה למילה, ובלי רווחים בקצוות"},
    {"row-word-count", "row {1} has {2} words; it needs 5", "מספר המילים בשורה {1}: {2}; צריך 5"},
    {"odd-word-not-in-row", "the odd word {1} is not one of the words of its row",
     "המילה היוצאת דופן {1} אינה אחת המילים שבשורה"},
    {"odd-word-twice", "the odd word {1} stands {2} times in its row",
     "המילה היוצאת דופן {1} מופיעה {2} פעמים בשורה"},
    {"bank-word-like-answer",
     "bank word {1} is spelled like the answer of item {2} and counts as its answer",
     "המילה {1} שבבנק כתובה כמו תשובה מספר {2}, ולכן גם היא מתקבלת כתשובה נכונה למספר {2}"},
    {"odd-word-place",
     "the odd word is word {1} of its row (in reading order) in {2} of the file's {3} rows; at "
     "most a third ({4}) may share a place, and this row is the first beyond",
     "המילה היוצאת דופן היא המילה ה-{1} בשורה (לפי סדר הקריאה) ב-{2} מתוך {3} השורות בקובץ; "
     "היא יכולה לעמוד באותו מקום לכל היותר בשליש מהשורות ({4}), והשורה הזאת היא הראשונה שחורגת "
     "מכך"},

    // The game's file: line ends, mark lines, screens.
    {"mark-no-semicolon", "mark line has no \";\"", "בשורת הניקוד אין \";\""},
    {"mark-after-semicolon",
     "mark line has {1} characters after \";\"; they shift every mark to the left",
     "מספר התווים אחרי \";\" בשורת הניקוד: {1}; הם מזיזים את כל הניקוד שמאלה"},
    {"mark-count", "mark line has {1} codes for a text of {2} characters",
     "מספר הסימנים בשורת הניקוד: {1}, ומספר התווים בטקסט: {2}"},
    {"mark-not-letter", "mark code at position {1} stands under a character that is not a letter",
     "סימן הניקוד במקום {1} נמצא מתחת לתו שאינו אות"},
    {"file-line-too-long", "line has {1} characters; the game reads only the first 255",
     "בשורה יש {1} תווים; המשחק קורא רק את 255 הראשונים"},
    {"carriage-return", "carriage return inside the line", "תו חזרת גררה (CR) בתוך השורה"},
    {"ctrl-z", "the file ends at a Ctrl-Z character; the text after it is never read",
     "הקובץ נגמר בתו Ctrl-Z; המשחק אינו קורא את מה שאחריו"},
    {"points-block-line",
     "the points block after the Ctrl-Z is ignored, since the codes for line {1} do not fit its "
     "text; the full-pointing view draws only what the mark lines carry",
     "המשחק אינו קורא את קטע הניקוד המלא שאחרי התו Ctrl-Z, כי הסימנים של שורה {1} אינם מתאימים "
     "לטקסט שלה; תצוגת הניקוד המלא מציירת רק את מה ששורות הניקוד נושאות"},
    {"points-block-ignored",
     "the points block after the Ctrl-Z is ignored, since {1}; the full-pointing view draws only "
     "what the mark lines carry",
     "המשחק אינו קורא את קטע הניקוד המלא שאחרי התו Ctrl-Z, כי {1}; תצוגת הניקוד המלא מציירת רק "
     "את מה ששורות הניקוד נושאות"},
    {"bare-line-feed-one",
     "1 line ends in a line feed without carriage return; the game does not see these line ends "
     "and reads the lines as one",
     "שורה אחת נגמרת בירידת שורה (LF) בלי חזרת גררה (CR); המשחק אינו רואה את סוף השורה הזה "
     "וקורא אותה ואת השורה שאחריה כשורה אחת"},
    {"bare-line-feeds",
     "{1} lines end in a line feed without carriage return; the game does not see these line "
     "ends and reads the lines as one",
     "{1} שורות נגמרות בירידת שורה (LF) בלי חזרת גררה (CR); המשחק אינו רואה את סופי השורות "
     "האלה וקורא כל אחת מהן ואת השורה שאחריה כשורה אחת"},
    {"file-no-screen", "the file holds no screen", "אין בקובץ אף מסך"},
    {"empty-line-after-last", "an empty line after the last screen starts one more screen",
     "שורה ריקה אחרי המסך האחרון מתחילה מסך נוסף"},
    {"last-screen-short", "the last screen has {1} of its {2} lines",
     "במסך האחרון יש {1} מתוך {2} השורות שלו"},
    {"no-mark-line", "the text line has no mark line after it", "אחרי שורת הטקסט אין שורת ניקוד"},
    {"not-source-exact",
     "{1} cannot be written in the source format exactly; build will store it differently",
     "את {1} אי אפשר לכתוב בדיוק כך בקובץ מקור; הבנייה תשמור אותו אחרת"},
    {"points-own-form", "{1}: build will write the points of its points block otherwise",
     "{1}: הבנייה תכתוב את הנקודות של קטע הניקוד המלא אחרת"},
    {"mark-line-own-form",
     "build will write this mark line in its own form (one code per letter, a space where there "
     "is no mark, \";\" last)",
     "הבנייה תכתוב את שורת הניקוד הזאת בצורה שלה (סימן לכל אות, רווח במקום שאין ניקוד, ו-\";\" "
     "בסוף)"},
    // The lists beside the files checked: the words hspell cannot know, the allowed give-aways.
    {"list-entry-needs-tab", "an entry needs its text, a tab and the reason",
     "ברשומה צריך לבוא הטקסט, טאב והסיבה"},
    {"list-entry-no-reason", "the entry gives no reason", "ברשומה אין סיבה"},
    {"list-word-not-letters", "the word of an entry must be Hebrew letters without points",
     "המילה ברשומה צריכה להיות אותיות עבריות בלי ניקוד"},
    {"list-line-twice", "the line is listed twice", "השורה רשומה פעמיים"},
    {"list-word-twice", "{1} is listed twice", "המילה {1} רשומה פעמיים"},
    {"list-line-not-entry",
     "an entry's line is an item, a sentence or a row, then \"=\" and its answer, in UTF-8",
     "השורה ברשומה היא זוג, משפט או שורה, ואחריה \"=\" והתשובה, בקידוד UTF-8"},
    {"more-problems", "{1} more problems are not shown ({2} of them errors)",
     "בעיות נוספות שאינן מוצגות: {1} (מהן שגיאות: {2})"},
};

// The tool's English words that stand in a message's places, and their Hebrew.
constexpr std::pair<std::string_view, std::string_view> kGlossary[] = {
    {"sheva", "שווא"},
    {"hataf patah", "חטף פתח"},
    {"hataf segol", "חטף סגול"},
    {"hataf qamats", "חטף קמץ"},
    {"hiriq", "חיריק"},
    {"tsere", "צירה"},
    {"segol", "סגול"},
    {"patah", "פתח"},
    {"qamats", "קמץ"},
    {"qamats qatan", "קמץ קטן"},
    {"holam", "חולם"},
    {"qubuts", "קובוץ"},
    {"dagesh", "דגש"},
    {"meteg", "מתג"},
    {"shin dot", "נקודת שין"},
    {"sin dot", "נקודת שׂין"},
    {"rafe", "רפה"},
    {"upper dot", "נקודה עליונה"},
    {"lower dot", "נקודה תחתונה"},
    {"cantillation mark", "טעם מקרא"},
    {"combining mark", "סימן מצורף"},
    {"pairs", "צמדי מילים"},
    {"opposites", "מילים והפוכן"},
    {"synonyms", "מילים נרדפות"},
    {"odd-word-out", "מילים יוצאות דופן"},
    {"sentences", "השלמת משפטים"},
    {"kh", "כ רפה"},
    {"f", "פ רפה"},
    // Why a points block is ignored.
    {"it is larger than 1 MiB", "הוא גדול מ-1 MiB"},
    {"it does not begin with \"milim-points\"", "הוא אינו מתחיל ב-\"milim-points\""},
    {"it is of another version", "הוא מגרסה אחרת"},
    {"its line count is not a number", "מספר השורות שבו אינו מספר"},
    {"it has no CRC of the text", "אין בו את ה-CRC של הטקסט"},
    {"it was made for another text", "הוא נעשה לטקסט אחר"},
    {"it has fewer lines than it says", "יש בו פחות שורות ממה שהוא אומר"},
    {"a line is longer than 255 codes", "שורה בו ארוכה מ-255 סימנים"},
    {"a line holds a character that is no code", "בשורה בו יש תו שאינו סימן"},
    {"it has more lines than it says, or no check value",
     "יש בו יותר שורות ממה שהוא אומר, או שאין בו ערך בדיקה"},
    {"its check value is wrong", "ערך הבדיקה שלו שגוי"},
    {"something follows its check value", "אחרי ערך הבדיקה שלו בא עוד משהו"},
    {"it has codes for fewer text lines than the file has",
     "יש בו סימנים לפחות שורות טקסט ממה שיש בקובץ"},
    {"it has codes for more text lines than the file has",
     "יש בו סימנים ליותר שורות טקסט ממה שיש בקובץ"},
};

// Whether `message` from `at` is `pattern` from `p`, each place taking at least one character;
// the places found go to `args`.
bool Match(std::string_view pattern, std::size_t p, std::string_view message, std::size_t at,
           std::vector<std::string>& args) {
  // A template fits only when pattern and message run out together. With text still left in the
  // message the answer is no, which sends the last place back to take one more character: for "it
  // needs 10" it tries "1", finds the "0" left over, and then takes "10".
  if (p == pattern.size()) return at == message.size();
  if (pattern[p] == '{') {
    // An opening brace begins a place wherever it stands, so a template cannot hold a literal
    // brace, and every place needs its closing one. The number between the braces is skipped here;
    // the order of the places alone decides which argument is which.
    const std::size_t close = pattern.find('}', p);
    const std::size_t after = close + 1;
    // Tries the shortest text for the place first and lengthens it until the rest of the pattern
    // fits. An earlier place therefore ends at the first spot that works: "in a: b: dagesh on ..."
    // against "in {1}: {2} on {3} ..." gives "a" for {1} and "b: dagesh" for {2}. When the message
    // is already used up the loop does not run, so an empty part never matches.
    for (std::size_t end = at + 1; end <= message.size(); ++end) {
      args.emplace_back(message.substr(at, end - at));
      if (Match(pattern, after, message, end, args)) return true;
      // Takes back the failed attempt, so that `args` holds just the places of the path being
      // tried. Each call that returns false thus leaves the list as it found it; without this,
      // every failed length would stay in front of the right one and shift the numbering.
      args.pop_back();
    }
    return false;
  }
  // The fixed text from here to the next place, or to the end of the pattern when no place is
  // left, is compared in one piece. It has at least one character, since a brace at `p` was dealt
  // with above, so each call moves forward in the pattern and the recursion ends.
  const std::size_t open = pattern.find('{', p);
  const std::string_view literal =
      pattern.substr(p, open == std::string_view::npos ? std::string_view::npos : open - p);
  // `at` never passes the end of the message, which keeps substr from throwing. Near the end
  // substr gives back a shorter piece, and that simply compares unequal, so a message cut off in
  // the middle of the fixed text is no match.
  if (message.substr(at, literal.size()) != literal) return false;
  return Match(pattern, p + literal.size(), message, at + literal.size(), args);
}

// Compares the entire argument with each glossary entry, never a part of it, so "qamats" and
// "qamats qatan" cannot be confused whatever their order. It also means that an argument joining
// several terms, such as "pairs, opposites", equals no entry and stays in English. The reasons for
// ignoring a points block are in the glossary as whole clauses because they fill one place as a
// whole.
std::string Translated(const std::string& arg) {
  for (const auto& [english, hebrew] : kGlossary)
    if (arg == english) return std::string(hebrew);
  // Arguments outside the glossary, such as numbers, quoted Hebrew words and file names, are meant
  // to pass through unchanged, so a missing term shows up as English inside the Hebrew sentence
  // and not as an error.
  return arg;
}

// Builds the text in one pass over the template and never rescans what it has put in, so an
// argument that itself contains "{1}" comes out literally. Places are looked up by number, which
// lets a form use them in another order, more than once or not at all.
std::string Fill(std::string_view text, const std::vector<std::string>& args, bool hebrew) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i);
      // The text between the braces must be a number, since std::stoi throws on anything else. The
      // table is the usual source of templates, but a MessageTemplate built by a caller has to
      // keep the same rule.
      const std::size_t n =
          static_cast<std::size_t>(std::stoi(std::string(text.substr(i + 1, close - i - 1))));
      // Places count from 1 and the vector from 0. A number without an argument adds nothing: with
      // two arguments, "{3}" vanishes from the result while the text around it stays. Only the
      // Hebrew form sends its arguments through the glossary.
      if (n >= 1 && n <= args.size()) out += hebrew ? Translated(args[n - 1]) : args[n - 1];
      i = close + 1;
      continue;
    }
    // Copying byte by byte is fine for the Hebrew too: in UTF-8 every byte of a character outside
    // ASCII is 0x80 or above, so none of them can be taken for a brace.
    out += text[i++];
  }
  return out;
}

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and nothing
// is copied. Its order is the order in which messages are matched.
std::span<const MessageTemplate> MessageTemplates() {
  return kTemplates;
}

// Goes through the table from the top, at a cost that grows with its length, and stops at the
// first fit. The match covers the complete text, so the caller has to pass the bare message: a
// file name or line number put in front keeps a template that starts with fixed text from fitting.
std::optional<MessageText> ClassifyMessage(std::string_view message) {
  for (const MessageTemplate& t : kTemplates) {
    // A fresh list for each template, so the arguments moved into the result belong to the
    // matching one alone. The `id` returned beside them is a view of the table's own literal and
    // remains valid after `message` is gone.
    std::vector<std::string> args;
    if (Match(t.english, 0, message, 0, args)) return MessageText{t.id, std::move(args)};
  }
  return std::nullopt;
}

// Undoes ClassifyMessage: the fixed text was compared exactly and the arguments were cut out
// unchanged, so filling the matched template with them gives back the same message, character for
// character. This rests on the English places being numbered in their order of appearance.
std::string FillEnglish(const MessageTemplate& t, const std::vector<std::string>& args) {
  return Fill(t.english, args, false);
}

// Takes the arguments exactly as ClassifyMessage found them, in English. For "in X: dagesh on ה
// cannot be drawn and is left out" they are "X", "dagesh" and "ה"; the second becomes "דגש" on the
// way in, and the other two are copied.
std::string FillHebrew(const MessageTemplate& t, const std::vector<std::string>& args) {
  return Fill(t.hebrew, args, true);
}

// The pointer leads into the constant table, so the caller neither owns nor frees it. Identifiers
// have to be unique, since a second entry with the same one could never be reached here, and
// HebrewMessage would then fill the wrong Hebrew for it.
const MessageTemplate* FindMessageTemplate(std::string_view id) {
  for (const MessageTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

std::string HebrewMessage(std::string_view message) {
  const std::optional<MessageText> m = ClassifyMessage(message);
  // A text that fits no template is handed back whole, so a new message still reaches the reader,
  // in English, before it has an entry in the table.
  if (!m) return std::string(message);
  // The lookup needs no null check, because the identifier was taken from an entry of the very
  // table that is searched.
  return FillHebrew(*FindMessageTemplate(m->id), m->args);
}

}  // namespace milim::author
