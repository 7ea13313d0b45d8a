#!/usr/bin/env python3
"""Legibility of the Hebrew letters: how much of the game's text an OCR engine reads right.

  bench/legibility.py [--words FILE] [--jobs 4] [--keep DIR] [--list] [--quick]

The word list (bench/legibility_words.txt: everyday words with their vowel points) is laid out
five words a row, nine rows a screen, as an odd-word-out exercise, built with milim-author into
a temporary data folder and shown by the game in headless mode, which takes a shot of every
screen. Each word is cut out of its shot at its place (its 8x8 cells, found from the row text of
the built file), thresholded by its colour (the most frequent colour in its cells other than the
background, so the vowel marks drop out where they have a colour of their own), enlarged 4x and
read by Debian's tesseract with its Hebrew model at --psm 7. The same words are drawn in a plain
sans-serif font (DejaVu Sans, by ImageMagick) and read the same way as the control.

It prints the share of characters read right (1 - edit distance / letters), the share per
letter, and the letters taken for others. Targets: at least 95 % of characters, at least 85 %
for every letter whose glyph is ours (alef, bet and tav, whose rows are given, are reported
apart). --quick measures ten words, to check that the machinery works."""

import argparse
import collections
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import perfkit  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTROL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
ROW_CHARS = 34          # the longest row the exercise takes
ROWS_PER_SCREEN = 9
WORDS_PER_ROW = 5
ROW_RIGHT = 280         # the rows are right-justified at x = 280 ...
BACKGROUND = 1          # ... on colour 1
SCALE = 4
MARGIN = 16             # white border around each enlarged word, in enlarged pixels
TARGET_CHARS = 95.0
TARGET_LETTER = 85.0
GIVEN_ROWS = {0x80: "alef", 0x81: "bet", 0x9A: "tav"}
LETTER_NAMES = ["alef", "bet", "gimel", "dalet", "he", "vav", "zayin", "het", "tet", "yod",
                "final kaf", "kaf", "lamed", "final mem", "mem", "final nun", "nun", "samekh",
                "ayin", "final pe", "pe", "final tsadi", "tsadi", "qof", "resh", "shin", "tav"]


def row_top(i):
    """Top row of row i (1..9) of an odd-word-out screen."""
    return 18 * i + 12


def author_path():
    return os.path.join(perfkit.build_dir(), "tools", "author", "milim-author")


def bare(word):
    """The letters of a pointed word, without its points."""
    return "".join(c for c in word if not unicodedata.combining(c))


def read_words(path):
    words = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words += line.split("#", 1)[0].split()
    return words


def rows_of(words):
    """Rows of five words, each at most ROW_CHARS long, in the list's order, and how many there
    are; the last screen is filled up with rows from the start, which are not measured twice."""
    if len(words) % WORDS_PER_ROW:
        raise SystemExit("the list has %d words: make it a multiple of %d"
                         % (len(words), WORDS_PER_ROW))
    rows = [words[i:i + WORDS_PER_ROW] for i in range(0, len(words), WORDS_PER_ROW)]
    measured = len(rows)
    k = 0
    while len(rows) % ROWS_PER_SCREEN:
        rows.append(rows[k])
        k += 1
    for r in rows:
        length = sum(len(bare(w)) for w in r) + WORDS_PER_ROW - 1
        if length > ROW_CHARS:
            raise SystemExit("the row '%s' is %d characters long (at most %d): reorder the list"
                             % (" ".join(r), length, ROW_CHARS))
    return rows, measured


def cp862_to_text(data):
    """Code page 862 bytes to text: the Hebrew letters at 80h..9Ah, ASCII as is."""
    return "".join(chr(0x05D0 + b - 0x80) if 0x80 <= b <= 0x9A else chr(b) for b in data)


def read_png(path):
    """Width, height and the pixel rows of an 8-bit palette PNG (the game's shots): each pixel
    is its colour number."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, ctype, interlace) != (8, 3, 0):
                raise ValueError(path + " is not an 8-bit palette PNG")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, upleft = prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(line)
        prev = line
    return width, height, rows


def write_pgm(path, pixels, width, height):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height))
        f.write(bytes(pixels))


def cut_word(shot, x0, top, cells, path):
    """The word's cells, ink (its colour) black on white, enlarged SCALE times, with a margin."""
    _, _, rows = shot
    counts = collections.Counter(rows[top + r][x0 + c]
                                 for r in range(8) for c in range(8 * cells))
    counts.pop(BACKGROUND, None)
    colour = counts.most_common(1)[0][0] if counts else None
    w, h = 8 * cells * SCALE + 2 * MARGIN, 8 * SCALE + 2 * MARGIN
    out = bytearray([255]) * (w * h)
    for r in range(8):
        for c in range(8 * cells):
            if rows[top + r][x0 + c] == colour:
                for dy in range(SCALE):
                    base = (MARGIN + r * SCALE + dy) * w + MARGIN + c * SCALE
                    out[base:base + SCALE] = b"\x00" * SCALE
    write_pgm(path, out, w, h)


def draw_control(display_text, path):
    """The word in DejaVu Sans, at about the game's letter height after enlarging. ImageMagick's
    label lays the characters out left to right as given, so the display order is passed."""
    subprocess.run(["convert", "-font", CONTROL_FONT, "-pointsize", "40", "-background", "white",
                    "-fill", "black", "label:" + display_text, "-bordercolor", "white",
                    "-border", str(MARGIN), "-colorspace", "Gray", "-threshold", "50%", path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def ocr(images, jobs, tmp, tag):
    """What tesseract reads in each image (--psm 7: one line of text), in the images' order."""
    chunks = [images[i::jobs] for i in range(jobs) if images[i::jobs]]

    def run(k):
        listing = os.path.join(tmp, "%s-%d.list" % (tag, k))
        with open(listing, "w") as f:
            f.write("\n".join(chunks[k]) + "\n")
        r = subprocess.run(["tesseract", listing, "stdout", "-l", "heb", "--psm", "7"],
                           env=dict(os.environ, OMP_THREAD_LIMIT="1"),
                           capture_output=True, text=True, check=True)
        pages = r.stdout.split("\f")
        if pages and not pages[-1].strip():
            pages.pop()
        if len(pages) != len(chunks[k]):
            raise RuntimeError("tesseract gave %d pages for %d images" % (len(pages), len(chunks[k])))
        return pages

    with concurrent.futures.ThreadPoolExecutor(len(chunks)) as pool:
        results = list(pool.map(run, range(len(chunks))))
    out = [None] * len(images)
    for k, pages in enumerate(results):
        for j, text in enumerate(pages):
            out[k + j * jobs] = text
    return out


def cleaned(text):
    """The letters read: without blanks, direction marks and vowel points."""
    return "".join(c for c in text
                   if not c.isspace() and c not in "\u200e\u200f" and not unicodedata.combining(c))


def align(ref, hyp):
    """For each character of ref, what hyp has in its place ('' if nothing), and the number of
    characters hyp has in excess, by the alignment of least edit distance."""
    n, m = len(ref), len(hyp)
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            d[i][j] = min(d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]))
    got, inserted, i, j = [""] * n, 0, n, m
    while i or j:
        if i and j and d[i][j] == d[i - 1][j - 1] + (ref[i - 1] != hyp[j - 1]):
            got[i - 1] = hyp[j - 1]
            i, j = i - 1, j - 1
        elif i and d[i][j] == d[i - 1][j] + 1:
            i -= 1
        else:
            inserted += 1
            j -= 1
    return got, inserted, d[n][m]


class Score:
    def __init__(self):
        self.letters = self.edits = self.words = self.words_right = 0
        self.seen = collections.Counter()
        self.right = collections.Counter()
        self.taken_for = collections.Counter()

    def add(self, ref, text):
        hyp = cleaned(text)
        got, _, edits = align(ref, hyp)
        self.letters += len(ref)
        self.edits += edits
        self.words += 1
        self.words_right += hyp == ref
        for c, g in zip(ref, got):
            self.seen[c] += 1
            if g == c:
                self.right[c] += 1
            else:
                self.taken_for[(c, g)] += 1

    def chars(self):
        return 100.0 * (self.letters - self.edits) / max(self.letters, 1)

    def letter(self, c):
        return 100.0 * self.right[c] / self.seen[c] if self.seen[c] else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--words", default=os.path.join(HERE, "legibility_words.txt"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", help="keep the shots and the word images in this folder")
    ap.add_argument("--list", action="store_true", help="print every word and what was read")
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    game, author = perfkit.game_path(), author_path()
    for path, what in ((game, "milim"), (author, "milim-author")):
        if not os.path.exists(path):
            perfkit.skip(what + " is not built")
    for tool in ("tesseract", "convert"):
        if not perfkit.have(tool):
            perfkit.skip(tool + " is not installed")
    langs = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout
    if "heb" not in langs.split():
        perfkit.skip("tesseract's Hebrew model (tesseract-ocr-heb) is not installed")
    if not os.path.exists(CONTROL_FONT):
        perfkit.skip("DejaVu Sans (fonts-dejavu-core) is not installed")

    words = read_words(args.words)
    if len(set(words)) != len(words):
        raise SystemExit("a word is listed twice in " + args.words)
    rows, measured_rows = rows_of(words)
    screens = len(rows) // ROWS_PER_SCREEN
    tmp = args.keep or tempfile.mkdtemp(prefix="milim-legibility-")
    os.makedirs(tmp, exist_ok=True)
    try:
        # The exercise file, in a copy of the data folder.
        data = os.path.join(tmp, "data")
        shutil.copytree(os.path.join(perfkit.ROOT, "data"), data, dirs_exist_ok=True)
        source = os.path.join(tmp, "OutW.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("kind: odd-word-out\n")
            for s in range(screens):
                f.write("screen %d\n" % (s + 1))
                for r in rows[s * ROWS_PER_SCREEN:(s + 1) * ROWS_PER_SCREEN]:
                    f.write("%s = %s\n" % (" ".join(r), r[-1]))
        built = os.path.join(data, "OutW1.Txt")
        r = subprocess.run([author, "build", source, built], capture_output=True, text=True)
        if r.returncode != 0:
            print(r.stdout + r.stderr)
            return 1
        for level in (2, 3):
            shutil.copyfile(built, os.path.join(data, "OutW%d.Txt" % level))
        with open(built, "rb") as f:
            lines = f.read().split(b"\r\n")
        texts = [lines[4 * i] for i in range(len(rows))]  # row text, marks, odd word, marks

        # The game shows every screen: title, instructions, exercise 4, level, then PgDn.
        shots = [os.path.join(tmp, "screen%d.png" % (s + 1)) for s in range(screens)]
        script = ["key Space", "key Space", "key 4", "key Enter"]
        for s in shots:
            script += ["shot " + s, "key PgDn"]
        script_path = os.path.join(tmp, "show.script")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        r = subprocess.run([game, "--headless", "--script", script_path, "--data-dir", data,
                            "--seed", "1", "--sound", "off"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        missing = [s for s in shots if not os.path.exists(s)]
        if missing:
            print("the game wrote no %s (exit code %d): %s"
                  % (missing[0], r.returncode, r.stderr[-300:]))
            return 1

        # Every word of the measured rows: its place, its image, its control image.
        items = []  # (letters in reading order, game image, control image, display order)
        for i in range(measured_rows):
            shot = read_png(shots[i // ROWS_PER_SCREEN])
            text, top = texts[i], row_top(i % ROWS_PER_SCREEN + 1)
            length, q = len(text), 0
            while q < length:
                p = text.find(b" ", q)
                p = length if p < 0 else p
                x0 = ROW_RIGHT - 8 * (length - q)
                stored = text[q:p]
                display = cp862_to_text(stored)
                n = len(items)
                game_img = os.path.join(tmp, "word%03d.pgm" % n)
                cut_word(shot, x0, top, p - q, game_img)
                items.append((display[::-1], game_img, os.path.join(tmp, "control%03d.pgm" % n),
                              display))
                q = p + 1
        if args.quick:
            items = items[:10]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            list(pool.map(lambda it: draw_control(it[3], it[2]), items))
        game_read = ocr([it[1] for it in items], args.jobs, tmp, "game")
        control_read = ocr([it[2] for it in items], args.jobs, tmp, "control")
    finally:
        if not args.keep:
            shutil.rmtree(tmp, ignore_errors=True)

    game_score, control_score = Score(), Score()
    for it, g, c in zip(items, game_read, control_read):
        game_score.add(it[0], g)
        control_score.add(it[0], c)
        if args.list:
            print("%s  game: %s  control: %s" % (it[0], cleaned(g), cleaned(c)))

    print("legibility: %d words (%d screens of the odd-word-out exercise), %d letters"
          % (len(items), screens, game_score.letters))
    print("                                  game font   control (DejaVu Sans)")
    print("characters read right             %6.1f %%    %6.1f %%    target >= %.0f %%  %s"
          % (game_score.chars(), control_score.chars(), TARGET_CHARS,
             "ok" if game_score.chars() >= TARGET_CHARS else "BELOW"))
    print("words read exactly                %6.1f %%    %6.1f %%"
          % (100.0 * game_score.words_right / len(items),
             100.0 * control_score.words_right / len(items)))
    print("per letter (times in the list; read right in the game font, in the control):")
    below = []
    for code in range(0x80, 0x9B):
        c = chr(0x05D0 + code - 0x80)
        if not game_score.seen[c]:
            note = "not in the list"
        elif code in GIVEN_ROWS:
            note = "rows given"
        elif game_score.letter(c) >= TARGET_LETTER:
            note = ""
        else:
            note = "below %.0f %%" % TARGET_LETTER
            below.append(LETTER_NAMES[code - 0x80])
        print("  %s %02Xh %-12s %4d  %6.1f %%  %6.1f %%  %s"
              % (c, code, LETTER_NAMES[code - 0x80], game_score.seen[c], game_score.letter(c),
                 control_score.letter(c), note))
    print("letters whose glyph is ours below %.0f %%: %s"
          % (TARGET_LETTER, ", ".join(below) if below else "none"))
    for name, score in (("game font", game_score), ("control", control_score)):
        pairs = ["%s>%s %d" % (a, b or "(none)", n) for (a, b), n in score.taken_for.most_common(25)]
        print("taken for another (%s), letter>read, most frequent first: %s"
              % (name, ", ".join(pairs) if pairs else "none"))
    return 0


if __name__ == "__main__":
    perfkit.run_main(main)
