#!/usr/bin/env python3
"""The pictures of docs/pointing.md: pointed words as the game draws them, in its default view
and in its full-pointing view (--points full), enlarged from headless shots, beside the same
words in a pointed book face from Debian (Frank Ruehl CLM, of the culmus package).

  docs/pointing/make_pictures.py [--build build]

The words are built with milim-author into the items of a word-pairs file in a copy of data/,
shown by the game headless with and without --points full, and each item's cells are cut out of
the shots. ImageMagick draws and lays out the rest (its pango coder, from the Debian package
libmagickcore-6.q16-6-extra, sets the book face with its points in place). The PNGs are written
beside this script."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BOOK_FACE = "Frank Ruehl CLM"
SCALE = 8
LABEL_WIDTH = 380
ITEMS = 5  # the items of a word-pairs screen; the first holds the cursor and no word
WORDS = ITEMS - 1

# Each picture: its file, and its words as (what the row shows, the word as a teacher types it).
PICTURES = [
    ("words.png", [
        ("dagesh in a letter without a vowel", "כּוֹס"),
        ("sin dot", "שָׂמֵחַ"),
        ("shin dots", "שָׁלוֹשׁ"),
        ("qubuts without dagesh", "חֻלְצָה"),
        ("dagesh before a shuruk", "אוֹטוֹבּוּס"),
        ("tav and pe", "תַּפּוּז"),
        ("kaf and khaf", "כּוֹכָב"),
        ("bet and vet", "בַּקְבּוּק"),
    ]),
    ("meeting.png", [
        ("holam male after shin", "שׁוֹקוֹ"),
        ("shin's own holam", "שֹׁמֵר"),
        ("sin's own holam", "שֹׂבַע"),
        ("holam before a shin", "מֹשֶׁה"),
        ("holam after a sin", "נוֹשֵׂא"),
        ("dagesh in yod", "הַיּוֹם"),
        ("dagesh in vav with a vowel", "צִוָּה"),
        ("dagesh in gimel, then shuruk", "גּוּר"),
        ("dagesh in zayin", "הַזֶּה"),
        ("dagesh in nun", "הַנֵּר"),
    ]),
]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def convert(*args):
    run(["convert", *args], stdout=subprocess.DEVNULL)


def shots(build, tmp, words, points):
    """The game's shots of the words as items, a screen of five at a time."""
    data = os.path.join(tmp, "data")
    if not os.path.exists(data):
        shutil.copytree(os.path.join(ROOT, "data"), data)
        source = os.path.join(tmp, "words.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("kind: pairs\n")
            for i in range(0, len(words), WORDS):
                f.write("screen\nא = א0\n")
                for k in range(WORDS):
                    word = words[i + k][1] if i + k < len(words) else "א"
                    f.write("%s = א%d\n" % (word, k + 1))
                f.write("בב1\nבב2\nבב3\nבב4\n")
        run([os.path.join(build, "tools", "author", "milim-author"), "build", source,
             os.path.join(data, "TowW3.Txt")], stderr=subprocess.DEVNULL)
    screens = (len(words) + WORDS - 1) // WORDS
    names = [os.path.join(tmp, "%s-%d.png" % (points, s)) for s in range(screens)]
    script = ["key Space", "key Space", "key 1", "key 1"]
    for name in names:
        script += ["shot " + name, "key PgDn", "key Space"]
    script.append("key 6")
    script_file = os.path.join(tmp, "run.script")
    with open(script_file, "w") as f:
        f.write("\n".join(script) + "\n")
    run([os.path.join(build, "src", "app", "milim"), "--headless", "--script", script_file,
         "--data-dir", data, "--sound", "off", "--seed", "1", "--points", points])
    return names


# Where an item's text and its marks stand: the cells right of the blank the answer goes in,
# from the row above the letters to the lowest row of the marks (the frame of the item above
# ends just over it).
CUT_LEFT, CUT_WIDTH, CUT_HEIGHT = 192, 92, 17


def cut(shot, index, out):
    """The text and the marks of the item of word `index`, enlarged."""
    y = 18 * (index % WORDS + 2) + 12
    convert(shot, "-crop", "%dx%d+%d+%d" % (CUT_WIDTH, CUT_HEIGHT, CUT_LEFT, y - 3), "+repage",
            "-filter", "point", "-resize", "%d%%" % (SCALE * 100), out)


def label(text, out, width, height, font="DejaVu-Sans", size=22):
    convert("-size", "%dx%d" % (width, height), "-background", "white", "-fill", "black",
            "-font", font, "-pointsize", str(size), "-gravity", "center", "caption:" + text, out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = ap.parse_args()
    for tool in ("convert",):
        if shutil.which(tool) is None:
            sys.exit(tool + " (ImageMagick) is not installed")
    tmp = tempfile.mkdtemp(prefix="milim-pointing-")
    try:
        for picture, words in PICTURES:
            work = os.path.join(tmp, picture)
            os.makedirs(work)
            plain, full = shots(args.build, work, words, "default"), shots(args.build, work, words, "full")
            width, height = CUT_WIDTH * SCALE, CUT_HEIGHT * SCALE
            parts = []
            for k, title in enumerate(("", "the default view", "--points full", BOOK_FACE)):
                parts.append(os.path.join(work, "head%d.png" % k))
                label(title, parts[-1], LABEL_WIDTH if k == 0 else width, 40, size=20)
            rows = [os.path.join(work, "head.png")]
            convert(*parts, "+append", rows[0])
            for i, (what, word) in enumerate(words):
                name = os.path.join(work, "w%02d" % i)
                cells = [name + "-what.png", name + "d.png", name + "f.png", name + "b.png"]
                label(what, cells[0], LABEL_WIDTH, height)
                cut(plain[i // WORDS], i, cells[1])
                cut(full[i // WORDS], i, cells[2])
                convert("-size", "%dx%d" % (width, height), "-background", "white",
                        "-fill", "black", "-gravity", "center",
                        "pango:<span font=\"%s 60\">%s</span>" % (BOOK_FACE, word),
                        "-extent", "%dx%d" % (width, height), cells[3])
                convert(*cells, "-bordercolor", "gray70", "-border", "1", "+append",
                        name + ".png")
                rows.append(name + ".png")
            # Without the page offset and the dates ImageMagick keeps, so that a run that draws
            # the same pixels writes the same file.
            convert(*rows, "-append", "+repage", "-define", "png:exclude-chunks=date,time",
                    os.path.join(HERE, picture))
            print("wrote", os.path.join(HERE, picture))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
