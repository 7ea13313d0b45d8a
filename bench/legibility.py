#!/usr/bin/env python3
"""Legibility of the Hebrew letters: how much of the game's text an OCR engine reads right.

  bench/legibility.py [--words FILE | --screens | --points] [--jobs 4] [--keep DIR] [--list]
                      [--quick]

The word list (bench/legibility_words.txt: everyday words with their vowel points) is laid out
five words a row, nine rows a screen, as an odd-word-out exercise, built with milim-author into
a temporary data folder and shown by the game in headless mode, which takes a shot of every
screen. Each word is cut out of its shot at its place (its 8x8 cells, found from the row text of
the built file), thresholded by its colour (the most frequent colour in its cells other than the
background, so the vowel marks drop out where they have a colour of their own), enlarged 4x and
read by Debian's tesseract with its Hebrew model at --psm 7. The same words are drawn in a plain
sans-serif font (DejaVu Sans, by ImageMagick) and read the same way as the control.

--screens measures the bundled exercises instead, on their own screens: every screen of every
exercise file in data/ is shown by the game and shot, and every run of Hebrew letters of its
item texts, sentences, word-bank words and odd-word-out rows is cut out at its place and read
as above. The bank is shuffled by the game, so each bank slot is matched to one of the screen's
nine bank words by comparing its ink with the words drawn in the font's glyphs.

--points measures the full-pointing view against the default view: the words of the list that
hold a shin or sin or a dagesh are shown by the game in both views (--points full and not), and
each is cut out with its marks (the ink of its letters' colour and of the marks' colour 200,
from the row above the letters to the lowest row of the marks), so that the OCR engine sees the
points too. The control is the same words set with their points in DejaVu Sans by ImageMagick's
pango coder (Debian's libmagickcore-6.q16-6-extra), which places the points as a book does. It
prints the letters read right in each, and of the letters that carry a dagesh how many are read
with it (and how many letters are read with a dagesh they do not have); the Hebrew model knows
the dagesh but has no shin or sin dot among its characters, so for the dots it tells only what
they cost the shin's reading.

It prints the share of characters read right (1 - edit distance / letters), the share per
letter, and the letters taken for others. Targets: at least 95 % of characters, at least 85 %
for every letter whose glyph is ours (alef, bet and tav, whose rows are given, are reported
apart). --quick measures ten words, to check that the machinery works."""

import argparse
import collections
import concurrent.futures
import os
import re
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
ALEF = "\u05d0"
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


def run_game(game, data, script, tmp, name, options=()):
    """Runs the game headless on the script (a list of lines) with the data folder and
    `options`; returns its result. Every shot the script names must exist afterwards."""
    script_path = os.path.join(tmp, name + ".script")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    return subprocess.run([game, "--headless", "--script", script_path, "--data-dir", data,
                           "--seed", "1", "--sound", "off", *options],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def check_shots(shots, result):
    missing = [s for s in shots if not os.path.exists(s)]
    if missing:
        raise SystemExit("the game wrote no %s (exit code %d): %s"
                         % (missing[0], result.returncode, result.stderr[-300:]))


def hebrew_runs(text):
    """(first, last) positions, 0-based in the stored text, of each run of Hebrew letters."""
    runs, q = [], None
    for i, b in enumerate(text + b" "):
        if 0x80 <= b <= 0x9A:
            q = i if q is None else q
        elif q is not None:
            runs.append((q, i - 1))
            q = None
    return runs


class Items:
    """The words to read: letters in reading order, the game's image, the control's image and
    the display order (for the control)."""

    def __init__(self, tmp):
        self.tmp, self.list = tmp, []

    def cut(self, shot, x0, top, stored):
        n = len(self.list)
        game_img = os.path.join(self.tmp, "word%04d.pgm" % n)
        cut_word(shot, x0, top, len(stored), game_img)
        display = cp862_to_text(stored)
        self.list.append((display[::-1], game_img, os.path.join(self.tmp, "control%04d.pgm" % n),
                          display))

    def text(self, shot, right, top, text):
        """Every run of Hebrew letters of a text drawn right-justified at (right, top)."""
        for q, p in hebrew_runs(text):
            self.cut(shot, right - 8 * (len(text) - q), top, text[q:p + 1])


def list_items(args, game, author, tmp, data):
    """The word list laid out as an odd-word-out exercise, shown by the game."""
    words = read_words(args.words)
    if len(set(words)) != len(words):
        raise SystemExit("a word is listed twice in " + args.words)
    rows, measured_rows = rows_of(words)
    screens = len(rows) // ROWS_PER_SCREEN
    lines = exercise_lines(build_rows(author, rows, tmp, data))
    texts = [lines[4 * i] for i in range(len(rows))]  # row text, marks, odd word, marks

    # The game shows every screen: title, instructions, odd word out, level, then PgDn.
    shots = [os.path.join(tmp, "screen%d.png" % (s + 1)) for s in range(screens)]
    script = ["key Space", "key Space", "key " + ODD_WORD_OUT["digit"], "key Enter"]
    for s in shots:
        script += ["shot " + s, "key PgDn"]
    check_shots(shots, run_game(game, data, script, tmp, "show"))

    items = Items(tmp)
    for i in range(measured_rows):
        shot = read_png(shots[i // ROWS_PER_SCREEN])
        items.text(shot, ROW_RIGHT, row_top(i % ROWS_PER_SCREEN + 1), texts[i])
    return items.list, "%d screens of the odd-word-out exercise" % screens


def build_rows(author, rows, tmp, data):
    """The rows (each of five words, its last the odd one) as an odd-word-out source, built with
    milim-author into the data folder at every level; returns the built file."""
    prefix = ODD_WORD_OUT["prefix"]
    source = os.path.join(tmp, prefix + ".txt")
    with open(source, "w", encoding="utf-8") as f:
        f.write("kind: %s\n" % ODD_WORD_OUT["keyword"])
        for s in range(0, len(rows), ROWS_PER_SCREEN):
            f.write("screen %d\n" % (s // ROWS_PER_SCREEN + 1))
            for r in rows[s:s + ROWS_PER_SCREEN]:
                f.write("%s = %s\n" % (" ".join(r), r[-1]))
    built = os.path.join(data, prefix + "1.Txt")
    r = subprocess.run([author, "build", source, built], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(r.stdout + r.stderr)
    for level in (2, 3):
        shutil.copyfile(built, os.path.join(data, "%s%d.Txt" % (prefix, level)))
    return built


def exercise_lines(path):
    """The lines of a built exercise file (up to a Ctrl-Z)."""
    with open(path, "rb") as f:
        return f.read().split(b"\x1a", 1)[0].split(b"\r\n")


# The bundled exercises, as the game's table of kinds lists them.
EXERCISES = perfkit.exercise_kinds()
ODD_WORD_OUT = next(k for k in EXERCISES if k["layout"] == "OddWordOut")
BANK_COLOUR = 14
MARK_COLOUR = 200
FONT_SHEET = os.path.join(perfkit.ROOT, "src", "graphics", "font_hebrew_letters.h")


def hebrew_glyphs():
    """The ink of the font's 27 letters, each a set of (row, column), from its sheet."""
    with open(FONT_SHEET) as f:
        rows = re.findall(r'^\s*"([X. ]+)",', f.read(), re.M)
    glyphs = []
    for b in range(0, len(rows), 8):
        block = [r.split(" ") for r in rows[b:b + 8]]
        for g in range(len(block[0])):
            glyphs.append({(r, c) for r in range(8) for c in range(8) if block[r][g][c] == "X"})
    if len(glyphs) != 27:
        raise SystemExit("%s: %d letters, not 27" % (FONT_SHEET, len(glyphs)))
    return glyphs


def bank_slot_word(shot, right, top, words, glyphs):
    """Which of the bank words the game put in the slot whose text ends at `right`: the one
    whose letters' ink is exactly the slot's ink in the bank colour (where no mark covers it;
    cells of signs other than letters are left out)."""
    _, _, rows = shot
    width = 8 * max(len(w) for w in words)
    ink, marks = set(), set()
    for r in range(8):
        for c in range(width):
            colour = rows[top + r][right - width + c]
            if colour == BANK_COLOUR:
                ink.add((r, c))
            elif colour == MARK_COLOUR:
                marks.add((r, c))
    found = []
    for w in words:
        drawn, other = set(), set()  # the letters' ink; the cells of other signs, not compared
        for i, b in enumerate(w):
            x0 = width - 8 * (len(w) - i)
            if 0x80 <= b <= 0x9A:
                drawn |= {(r, x0 + c) for r, c in glyphs[b - 0x80]}
            elif b != 0x20:
                other |= {(r, x0 + c) for r in range(8) for c in range(8)}
        if drawn - marks == ink - other:
            found.append(w)
    if len(set(found)) != 1:
        raise SystemExit("bank slot at (%d, %d): %d of the words match its ink"
                         % (right, top, len(set(found))))
    return found[0]


def screen_items(args, game, tmp, data):
    """Every screen of the bundled exercises, as the game shows it."""
    glyphs, jobs = hebrew_glyphs(), []
    for kind in EXERCISES:
        if kind["layout"] not in ("Matching", "OddWordOut", "Sentences"):
            raise SystemExit("%s: a layout this script cannot read" % kind["layout"])
        rows, per_screen = kind["layout"] == "OddWordOut", kind["lines"]
        for level_key in (1, 2, 3):
            name = "%s%d" % (kind["prefix"], 4 - level_key)
            lines = exercise_lines(os.path.join(data, name + ".Txt"))
            screens = len(lines) // per_screen
            shots = [os.path.join(tmp, "%s-%02d.png" % (name, s + 1)) for s in range(screens)]
            script = ["key Space", "key Space", "key " + kind["digit"], "key %d" % level_key]
            for s in shots:
                # Item screens are followed by the intermission, which waits for a key.
                script += ["shot " + s, "key PgDn"] + ([] if rows else ["key Space"])
            jobs.append((name, lines, per_screen, rows, shots, script))
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda j: run_game(game, data, j[5], tmp, j[0]), jobs))
    items = Items(tmp)
    count = 0
    for (name, lines, per_screen, rows, shots, _), result in zip(jobs, results):
        check_shots(shots, result)
        for s, path in enumerate(shots):
            shot, block = read_png(path), lines[s * per_screen:(s + 1) * per_screen]
            count += 1
            if rows:
                for i in range(ROWS_PER_SCREEN):
                    items.text(shot, ROW_RIGHT, row_top(i + 1), block[4 * i])
                continue
            for p in range(5):
                items.text(shot, ROW_RIGHT, row_top(p + 1), block[4 * p])
            bank = [block[4 * p + 2] for p in range(5)] + [block[20 + 2 * d] for d in range(4)]
            for k in range(9):
                right, top = 310 - 100 * (k % 3), 135 + 18 * (k // 3)
                items.text(shot, right, top, bank_slot_word(shot, right, top, bank, glyphs))
    return items.list, "%d screens of the %d bundled exercise files" % (count, len(jobs))


DAGESH = "\u05bc"
VAV = "\u05d5"
SHIN = "\u05e9"


def clusters(text):
    """A pointed text as (letter, its points) for each character that is not a point or blank."""
    out = []
    for c in text:
        if unicodedata.combining(c):
            if out:
                out[-1][1].add(c)
        elif not c.isspace() and c not in "\u200e\u200f":
            out.append((c, set()))
    return out


def has_dagesh(letter, points):
    """A dagesh that is not a shuruk (a vav's dagesh without a vowel of its own)."""
    return DAGESH in points and not (letter == VAV and points == {DAGESH})


class PointsScore(Score):
    """Letters read, and the dagesh of each letter that has one."""

    def __init__(self):
        super().__init__()
        self.dagesh = self.dagesh_read = self.dagesh_invented = 0

    def add_pointed(self, word, text):
        ref, hyp = clusters(word), clusters(text)
        self.add("".join(c for c, _ in ref), text)
        got, _, _ = align([c for c, _ in ref], [c for c, _ in hyp])
        k = 0  # the hypothesis's cluster aligned with each letter, in order
        for (letter, points), g in zip(ref, got):
            while k < len(hyp) and hyp[k][0] != g:
                k += 1
            read = hyp[k][1] if g and k < len(hyp) else set()
            if g:
                k += 1
            if has_dagesh(letter, points):
                self.dagesh += 1
                self.dagesh_read += g == letter and DAGESH in read
            elif g == letter and DAGESH in read and letter != VAV:
                self.dagesh_invented += 1


def cut_with_marks(shot, x0, top, cells, path):
    """The word's cells with the rows of its marks, its letters' ink and the marks' ink black on
    white, enlarged SCALE times, with a margin."""
    _, _, rows = shot
    counts = collections.Counter(rows[top + r][x0 + c]
                                 for r in range(8) for c in range(8 * cells))
    counts.pop(BACKGROUND, None)
    counts.pop(MARK_COLOUR, None)
    ink = {MARK_COLOUR} | ({counts.most_common(1)[0][0]} if counts else set())
    first, last = top - 2, top + 12
    w, h = 8 * cells * SCALE + 2 * MARGIN, (last - first + 1) * SCALE + 2 * MARGIN
    out = bytearray([255]) * (w * h)
    for r in range(first, last + 1):
        for c in range(8 * cells):
            if rows[r][x0 + c] in ink:
                for dy in range(SCALE):
                    base = (MARGIN + (r - first) * SCALE + dy) * w + MARGIN + c * SCALE
                    out[base:base + SCALE] = b"\x00" * SCALE
    write_pgm(path, out, w, h)


def draw_pointed_control(word, path):
    """The word in DejaVu Sans with its points, set by pango as a book sets them. ImageMagick's
    pango coder now and then aborts at its start (SIGABRT, nothing said); it is asked again."""
    for _ in range(3):
        r = subprocess.run(["convert", "-background", "white", "-fill", "black",
                            "pango:<span font=\"DejaVu Sans 40\">%s</span>" % word,
                            "-bordercolor", "white", "-border", str(MARGIN), "-colorspace", "Gray",
                            "-threshold", "50%", path],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if r.returncode == 0:
            return
    raise SystemExit("ImageMagick cannot set %s with pango: %s" % (word, r.stderr.strip()))


def points_items(args, game, author, tmp, data):
    """The list's words with a shin or sin or a dagesh, shown in both views; for each word its
    pointed text and its images in the default view, the full view and the control."""
    words = [w for w in read_words(args.words)
             if SHIN in w or any(has_dagesh(c, p) for c, p in clusters(w))]
    words = words[:len(words) - len(words) % WORDS_PER_ROW]
    rows, measured_rows = rows_of(words)
    screens = len(rows) // ROWS_PER_SCREEN
    lines = exercise_lines(build_rows(author, rows, tmp, data))
    texts = [lines[4 * i] for i in range(len(rows))]
    views = {}
    for view in ("default", "full"):
        shots = [os.path.join(tmp, "%s%d.png" % (view, s + 1)) for s in range(screens)]
        script = ["key Space", "key Space", "key " + ODD_WORD_OUT["digit"], "key Enter"]
        for shot in shots:
            script += ["shot " + shot, "key PgDn"]
        result = run_game(game, data, script, tmp, view, ["--points", view])
        check_shots(shots, result)
        views[view] = shots
    items = []
    for i in range(measured_rows):
        top = row_top(i % ROWS_PER_SCREEN + 1)
        runs = hebrew_runs(texts[i])
        row = rows[i]
        if len(runs) != len(row):
            raise SystemExit("row %d: %d runs of letters for %d words" % (i + 1, len(runs), len(row)))
        # Right to left: the first word of the row is the last run of its display text.
        for (q, p), word in zip(runs, reversed(row)):
            stored = texts[i][q:p + 1]
            if cp862_to_text(stored)[::-1] != bare(word):
                raise SystemExit("row %d: %s is not where it was looked for" % (i + 1, word))
            n = len(items)
            images = []
            for view in ("default", "full"):
                images.append(os.path.join(tmp, "%s%04d.pgm" % (view, n)))
                cut_with_marks(read_png(views[view][i // ROWS_PER_SCREEN]),
                               ROW_RIGHT - 8 * (len(texts[i]) - q), top, len(stored), images[-1])
            images.append(os.path.join(tmp, "control%04d.pgm" % n))
            items.append((word, images))
    return items


def points_main(args, game, author, tmp, data):
    items = points_items(args, game, author, tmp, data)
    if args.quick:
        items = items[:10]
    # One at a time: pango's processes side by side may abort on their shared font cache.
    for word, images in items:
        draw_pointed_control(word, images[2])
    reads = [ocr([it[1][k] for it in items], args.jobs, tmp, "view%d" % k) for k in range(3)]
    scores = [PointsScore() for _ in range(3)]
    for i, (word, _) in enumerate(items):
        for k in range(3):
            scores[k].add_pointed(word, reads[k][i])
        if args.list:
            print("%s  default: %s  full: %s  control: %s"
                  % (word, reads[0][i].strip(), reads[1][i].strip(), reads[2][i].strip()))
    names = ("default view", "full view", "control")
    print("legibility of the points: %d words with a shin or sin or a dagesh, %d letters"
          % (len(items), scores[0].letters))
    print("                                 %14s %14s %14s" % names)
    print("characters read right            " + " ".join("%12.1f %%" % s.chars() for s in scores))
    print("words read exactly (letters)     " + " ".join(
        "%12.1f %%" % (100.0 * s.words_right / max(s.words, 1)) for s in scores))
    print("shin read as shin (%4d)          " % scores[0].seen[SHIN] + " ".join(
        "%12.1f %%" % s.letter(SHIN) for s in scores))
    print("dagesh read with its letter (%3d)" % scores[0].dagesh + " ".join(
        "%12.1f %%" % (100.0 * s.dagesh_read / max(s.dagesh, 1)) for s in scores))
    print("letters read with a dagesh they  " + " ".join("%14d" % s.dagesh_invented for s in scores))
    print("  do not have")
    print("(the Hebrew model has no shin or sin dot among its characters: the dots are measured"
          " by what they cost the shin's reading)")
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--words", default=os.path.join(HERE, "legibility_words.txt"))
    ap.add_argument("--screens", action="store_true",
                    help="measure the bundled exercises on their own screens")
    ap.add_argument("--points", action="store_true",
                    help="measure the full-pointing view against the default view")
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
    if args.points and "PANGO" not in subprocess.run(["convert", "-list", "format"],
                                                     capture_output=True, text=True).stdout:
        perfkit.skip("ImageMagick's pango coder (libmagickcore-6.q16-6-extra) is not installed")

    tmp = args.keep or tempfile.mkdtemp(prefix="milim-legibility-")
    os.makedirs(tmp, exist_ok=True)
    try:
        # The exercise files, in a copy of the data folder.
        data = os.path.join(tmp, "data")
        shutil.copytree(os.path.join(perfkit.ROOT, "data"), data, dirs_exist_ok=True)
        if args.points:
            return points_main(args, game, author, tmp, data)
        if args.screens:
            items, where = screen_items(args, game, tmp, data)
        else:
            items, where = list_items(args, game, author, tmp, data)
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
    no_alef = Score(), Score()  # the words without an alef, whose rows are given
    for it, g, c in zip(items, game_read, control_read):
        game_score.add(it[0], g)
        control_score.add(it[0], c)
        if ALEF not in it[0]:
            no_alef[0].add(it[0], g)
            no_alef[1].add(it[0], c)
        if args.list:
            print("%s  game: %s  control: %s" % (it[0], cleaned(g), cleaned(c)))

    print("legibility: %d words (%s), %d letters" % (len(items), where, game_score.letters))
    print("                                  game font   control (DejaVu Sans)")
    print("characters read right             %6.1f %%    %6.1f %%    target >= %.0f %%  %s"
          % (game_score.chars(), control_score.chars(), TARGET_CHARS,
             "ok" if game_score.chars() >= TARGET_CHARS else "BELOW"))
    print("words read exactly                %6.1f %%    %6.1f %%"
          % (100.0 * game_score.words_right / len(items),
             100.0 * control_score.words_right / len(items)))
    print("words without an alef (%4d)       %6.1f %%    %6.1f %%    the %d words with one hold"
          " %d of the %d letters read wrong"
          % (no_alef[0].words, no_alef[0].chars(), no_alef[1].chars(),
             game_score.words - no_alef[0].words, game_score.edits - no_alef[0].edits,
             game_score.edits))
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
