#!/usr/bin/python3
"""Draws the game's pictures as PNG files in this folder, in the program palette.

    /usr/bin/python3 content/art/draw_pictures.py     (needs python3-pil)

Every picture is drawn here in palette indices, so each pixel is exactly one of the game's
colours, and saved as an RGBA PNG; milim-pic turns the PNGs into the files in data/ (see
README.md beside this script). A PNG may also be edited by hand afterwards; running this script
again overwrites such edits.

Sprites (views) are drawn on colour 1, the dark blue of every screen: the prize animations copy
them whole, without transparency, so the blue around a figure blends with the screen and wipes
the trail a moving sprite would leave. Each sprite keeps a blue margin on the sides it moves
away from. The rectangles named in each function are those the animations cut out and move.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- the program palette

EGA = [(0, 0, 0), (0, 0, 28), (0, 28, 0), (0, 28, 28), (28, 0, 0), (28, 0, 28), (28, 18, 0),
       (49, 49, 49), (13, 13, 13), (0, 0, 63), (9, 63, 9), (0, 63, 63), (63, 5, 5), (44, 0, 63),
       (56, 56, 9), (63, 63, 63)]


def program_palette():
    levels = list(EGA)
    for i in range(1, 16):
        m = 4 * i + 3
        h, q, e = m // 2, (3 * m) // 4, m // 4
        levels += [(m, h, h), (m, m, 0), (m, q, 0), (m, h, 0), (m, 0, 0), (m, 0, h), (m, 0, q),
                   (m, 0, m), (q, 0, m), (0, 0, m), (0, h, m), (0, m, m), (0, m, h), (0, m, 0),
                   (q, m, e), (m, m, m)]
    flat = []
    for r, g, b in levels:
        flat += [(r * 255 + 31) // 63, (g * 255 + 31) // 63, (b * 255 + 31) // 63]
    return flat


PALETTE = program_palette()

# Hues of the rows 16*level + hue (level 1 darkest .. 15 brightest).
PALE, YELLOWH, AMBER, ORANGE, REDH, CRIMSON, ROSE, MAGENTAH = range(8)
VIOLET, BLUEH, AZURE, CYANH, SEA, GREENH, LIME, GREY = range(8, 16)


def c(level, hue):
    """Palette index of a hue at a brightness level 1..15."""
    return 16 * level + hue


# Colours used throughout.
TRANSPARENT = 0
BG = 1             # the screens' dark blue
INK = c(1, GREY)   # near black, for outlines and pupils (0 is reserved for transparency)
WHITE = 15


def canvas(w, h, fill=BG):
    img = Image.new('P', (w, h), fill)
    img.putpalette(PALETTE)
    return img, ImageDraw.Draw(img)


def save(img, name, transparent=None):
    if transparent is not None:
        img.info['transparency'] = transparent
    img.convert('RGBA').save(os.path.join(HERE, name))


def px(d, points, colour):
    for p in points:
        d.point(p, fill=colour)


# ---------------------------------------------------------------- the face (smile.vie)

def face():
    """A smiling face, 30x25. Its eyes are where the face animation moves them down
    ((7,9)-(12,11) and (17,9)-(22,11)) and where the answer check rings them (centres (8,8)
    and (22,8)); its mouth is in (10,16)-(18,19), which the animation moves up."""
    img, d = canvas(30, 25)
    yellow, shade, rim = c(15, YELLOWH), c(12, AMBER), c(8, ORANGE)
    d.ellipse((1, 0, 29, 24), fill=rim)
    d.ellipse((2, 1, 28, 23), fill=shade)
    d.ellipse((2, 1, 27, 21), fill=yellow)
    # pupils, with a glint
    for x0 in (7, 20):
        d.rectangle((x0, 7, x0 + 3, 10), fill=INK)
        d.point((x0, 7), fill=yellow)
        d.point((x0 + 3, 7), fill=yellow)
        d.point((x0 + 3, 10), fill=yellow)
        d.point((x0, 10), fill=yellow)
        d.point((x0 + 1, 8), fill=WHITE)
    # cheeks
    for x0 in (4, 23):
        d.rectangle((x0, 13, x0 + 2, 14), fill=c(15, PALE))
    # the smile: an open mouth, dark with a red tongue
    mouth = c(4, REDH)
    px(d, [(8, 15), (22, 15)], INK)
    d.line((8, 15, 22, 15), fill=INK)
    d.polygon([(9, 16), (21, 16), (19, 18), (17, 19), (13, 19), (11, 18)], fill=mouth,
              outline=INK)
    d.line((13, 18, 17, 18), fill=c(12, REDH))
    d.point((10, 17), fill=INK)
    d.point((20, 17), fill=INK)
    save(img, 'smile.png')
    return img


# ---------------------------------------------------------------- the little dragon

def dragon():
    """A little green dragon walking left, 42x30. Moving parts: the tail (26,17)-(36,22) wags
    right, the jaw (0,11)-(5,16) and the back wing (20,9)-(25,13) drop."""
    img, d = canvas(42, 30)
    green, dark, belly = c(12, LIME), c(5, GREENH), c(15, YELLOWH)
    spike = c(15, ORANGE)
    # tail, ending in a spade, with spikes on top
    d.polygon([(26, 17), (31, 19), (35, 17), (37, 15), (38, 18), (34, 22), (26, 24)],
              fill=green, outline=dark)
    d.polygon([(29, 18), (30, 15), (32, 18)], fill=spike)
    d.polygon([(35, 11), (40, 13), (39, 18), (36, 17)], fill=c(13, REDH), outline=c(8, REDH))
    # legs
    for x0 in (11, 21):
        d.rectangle((x0, 23, x0 + 4, 27), fill=green, outline=dark)
        px(d, [(x0 - 1, 28), (x0 + 1, 28), (x0 + 3, 28)], WHITE)
        d.line((x0 - 1, 27, x0 + 4, 27), fill=dark)
    # body and belly
    d.ellipse((9, 11, 31, 26), fill=green, outline=dark)
    d.ellipse((12, 17, 27, 25), fill=belly)
    for y in (19, 21, 23):
        d.line((15, y, 24, y), fill=c(12, AMBER))
    # spikes along the back
    for x0 in (13, 26):
        d.polygon([(x0, 12), (x0 + 2, 8), (x0 + 3, 12)], fill=spike)
    # wing on the back
    d.polygon([(17, 13), (20, 3), (24, 6), (28, 2), (27, 9), (25, 13)], fill=c(9, AMBER),
              outline=c(14, AMBER))
    d.line((20, 4, 21, 12), fill=c(14, AMBER))
    d.line((27, 3, 24, 12), fill=c(14, AMBER))
    # neck and head
    d.polygon([(8, 13), (13, 11), (15, 20), (9, 19)], fill=green)
    d.ellipse((3, 3, 15, 14), fill=green, outline=dark)
    d.polygon([(11, 4), (12, 1), (14, 4)], fill=spike)
    d.polygon([(7, 4), (7, 1), (10, 3)], fill=spike)
    # snout and the jaw under it
    d.rectangle((0, 9, 8, 12), fill=green, outline=dark)
    d.rectangle((1, 13, 8, 16), fill=green, outline=dark)
    d.line((0, 13, 7, 13), fill=c(6, REDH))
    px(d, [(2, 12), (4, 12), (6, 12)], WHITE)  # teeth
    d.point((1, 10), fill=INK)  # nostril
    # eye
    d.ellipse((6, 4, 11, 9), fill=WHITE, outline=dark)
    d.rectangle((7, 6, 8, 7), fill=INK)
    save(img, 'smalldon.png')


# ---------------------------------------------------------------- the dragonfly

def dragonfly():
    """A dragonfly flying left, seen from the side with its wings up, 40x26. Moving parts: the
    abdomen (24,18)-(29,22) twitches right, the front wing (4,8)-(10,17) and the tip of the
    long hind wing (29,1)-(35,11) beat down."""
    img, d = canvas(40, 26)
    wing, rim, vein = c(5, AZURE), c(12, CYANH), c(9, AZURE)
    # wings, the far pair first
    d.polygon([(11, 16), (2, 6), (3, 4), (6, 5), (13, 15)], fill=wing, outline=rim)
    d.polygon([(13, 15), (32, 3), (36, 2), (37, 4), (15, 16)], fill=wing, outline=rim)
    d.polygon([(12, 16), (6, 9), (5, 7), (8, 8), (14, 15)], fill=wing, outline=rim)
    d.polygon([(14, 16), (28, 8), (34, 6), (34, 8), (16, 17)], fill=wing, outline=rim)
    d.line((4, 6, 12, 15), fill=vein)
    d.line((15, 15, 35, 3), fill=vein)
    # abdomen: a long thin striped tail that bends down a little
    blue, stripe = c(14, CYANH), c(8, CYANH)
    d.rectangle((13, 17, 22, 19), fill=blue)
    d.polygon([(22, 17), (30, 18), (37, 20), (37, 21), (30, 21), (22, 19)], fill=blue)
    for x in range(15, 36, 4):
        d.line((x, 17, x, 21), fill=stripe)
    d.point((38, 21), fill=stripe)
    # thorax, legs and head with its big eyes
    d.ellipse((6, 14, 15, 21), fill=c(13, AZURE), outline=c(15, CYANH))
    for x0 in (7, 10, 13):
        d.line((x0, 21, x0 - 1, 24), fill=INK)
    d.ellipse((0, 13, 8, 21), fill=c(13, GREENH), outline=c(7, GREENH))
    d.ellipse((1, 14, 4, 17), fill=c(15, LIME))
    d.point((2, 15), fill=WHITE)
    save(img, 'strekoza.png')


# ---------------------------------------------------------------- the helicopter

def helicopter():
    """A red helicopter flying left, 50x28. Moving parts: the two ends of the main rotor,
    (1,1)-(7,4) and (31,1)-(36,4), which flick down."""
    img, d = canvas(50, 28)
    red, dark, glass = c(12, REDH), c(6, REDH), c(14, CYANH)
    # rotor and mast
    d.line((1, 2, 36, 2), fill=c(13, GREY))
    d.line((2, 3, 35, 3), fill=c(8, GREY))
    d.rectangle((17, 3, 20, 7), fill=c(6, GREY))
    # tail boom, fin and tail rotor
    d.polygon([(26, 10), (44, 12), (44, 15), (26, 18)], fill=red, outline=dark)
    d.polygon([(41, 12), (44, 6), (46, 6), (45, 14)], fill=red, outline=dark)
    d.line((46, 6, 46, 20), fill=c(13, GREY))
    d.line((43, 13, 48, 13), fill=c(13, GREY))
    d.rectangle((45, 12, 47, 14), fill=c(6, GREY))
    # cabin with its window
    d.ellipse((3, 6, 33, 22), fill=red, outline=dark)
    d.polygon([(6, 10), (10, 8), (17, 8), (17, 15), (5, 15)], fill=glass, outline=c(8, CYANH))
    d.line((9, 9, 7, 11), fill=WHITE)
    d.line((20, 17, 31, 17), fill=c(15, YELLOWH))
    d.rectangle((21, 9, 26, 14), outline=dark)
    # skids
    d.line((10, 21, 9, 25), fill=c(8, GREY))
    d.line((25, 21, 26, 25), fill=c(8, GREY))
    d.line((5, 25, 31, 25), fill=c(12, GREY))
    d.point((4, 24), fill=c(12, GREY))
    save(img, 'vertolet.png')


# ---------------------------------------------------------------- the aeroplane

def aeroplane():
    """A yellow propeller aeroplane flying left, 48x24. Moving parts: the two propeller blades
    at the nose, (1,5)-(7,8) and (2,13)-(8,17), which flicker down."""
    img, d = canvas(48, 24)
    body, dark, red = c(15, YELLOWH), c(9, AMBER), c(13, REDH)
    # tail fin and tailplane
    d.polygon([(36, 9), (41, 1), (46, 1), (46, 10)], fill=red, outline=c(7, REDH))
    # fuselage
    d.polygon([(6, 9), (12, 7), (38, 8), (46, 8), (46, 12), (38, 14), (12, 15), (6, 14)],
              fill=body, outline=dark)
    d.line((36, 11, 46, 11), fill=c(7, REDH))
    d.line((8, 12, 44, 12), fill=red)
    for x in range(22, 36, 4):
        d.rectangle((x, 9, x + 1, 10), fill=c(9, BLUEH))
    # cockpit
    d.polygon([(13, 7), (16, 3), (21, 3), (23, 7)], fill=c(14, CYANH), outline=c(8, GREY))
    d.line((18, 3, 18, 7), fill=c(8, GREY))
    # wing, seen slightly from below, and the wheel under it
    d.polygon([(15, 13), (30, 13), (27, 19), (17, 19)], fill=c(13, AMBER), outline=dark)
    d.line((22, 19, 22, 20), fill=c(8, GREY))
    d.ellipse((20, 20, 24, 23), fill=INK)
    # nose cone, hub and the two blades
    d.rectangle((5, 9, 8, 13), fill=red)
    d.ellipse((3, 4, 5, 9), fill=c(13, GREY), outline=c(7, GREY))
    d.ellipse((4, 13, 6, 18), fill=c(13, GREY), outline=c(7, GREY))
    d.rectangle((3, 10, 5, 12), fill=c(7, GREY))
    save(img, 'samolet.png')


# ---------------------------------------------------------------- the bird

def bird():
    """A yellow bird flying right with both wings raised, 40x22. Moving parts: the tail
    (2,10)-(5,14) flicks right, the wing tips (23,1)-(31,5) and (6,1)-(14,4) beat down."""
    img, d = canvas(40, 22)
    body, wing, dark, beak = c(15, YELLOWH), c(13, AMBER), c(8, AMBER), c(15, ORANGE)
    # tail feathers
    d.polygon([(1, 9), (8, 11), (8, 14), (1, 15), (3, 12)], fill=wing, outline=dark)
    # far wing, raised up and back
    d.polygon([(12, 10), (6, 2), (8, 1), (14, 2), (19, 9)], fill=wing, outline=dark)
    d.line((9, 3, 15, 9), fill=dark)
    # body and head
    d.ellipse((6, 7, 30, 18), fill=body, outline=dark)
    d.ellipse((11, 12, 27, 18), fill=c(15, PALE))
    d.ellipse((25, 4, 36, 14), fill=body, outline=dark)
    d.rectangle((31, 7, 32, 8), fill=INK)
    d.point((31, 7), fill=WHITE)
    d.polygon([(36, 8), (39, 10), (36, 11)], fill=beak)
    # near wing, raised up and forward
    d.polygon([(15, 11), (23, 3), (28, 1), (31, 2), (25, 11)], fill=wing, outline=dark)
    d.line((20, 10, 27, 3), fill=dark)
    d.line((17, 18, 16, 20), fill=beak)
    d.line((20, 18, 19, 20), fill=beak)
    save(img, 'bird.png')


# ---------------------------------------------------------------- the bear

def bear():
    """A brown teddy bear, 30x30, walking left. Moving parts: the left arm (1,14)-(8,19)
    swings right, the feet (21,22)-(25,27) and (2,22)-(9,27) step down."""
    img, d = canvas(30, 30)
    fur, dark, light = c(9, ORANGE), c(5, ORANGE), c(14, AMBER)
    # feet
    for x0 in (2, 18):
        d.ellipse((x0, 21, x0 + 8, 28), fill=fur, outline=dark)
        d.ellipse((x0 + 2, 24, x0 + 6, 27), fill=light)
    # body, arms and belly
    d.ellipse((5, 12, 23, 26), fill=fur, outline=dark)
    d.ellipse((9, 16, 19, 25), fill=light)
    d.ellipse((0, 13, 8, 20), fill=fur, outline=dark)
    d.ellipse((20, 13, 28, 20), fill=fur, outline=dark)
    # ears and head
    for x0 in (3, 18):
        d.ellipse((x0, 0, x0 + 7, 7), fill=fur, outline=dark)
        d.ellipse((x0 + 2, 2, x0 + 5, 5), fill=light)
    d.ellipse((4, 2, 24, 16), fill=fur, outline=dark)
    d.ellipse((9, 8, 19, 15), fill=light)
    d.rectangle((12, 8, 16, 10), fill=INK)
    d.point((12, 8), fill=light)
    d.point((16, 8), fill=light)
    d.line((14, 11, 14, 12), fill=INK)
    d.line((12, 13, 16, 13), fill=INK)
    d.point((11, 12), fill=INK)
    d.point((17, 12), fill=INK)
    for x0 in (8, 18):
        d.rectangle((x0, 5, x0 + 1, 6), fill=INK)
        d.point((x0, 5), fill=WHITE)
    save(img, 'bear.png')


# ---------------------------------------------------------------- the train

def train():
    """A steam engine puffing left, 58x35. Moving parts: the smoke (18,1)-(36,9) drifts right,
    the front wheels (7,27)-(22,32) and the back wheels (35,27)-(51,32) bounce down."""
    img, d = canvas(58, 35)
    red, dark, gold = c(12, REDH), c(6, REDH), c(15, YELLOWH)
    # smoke puffs from the chimney, blown back
    d.ellipse((12, 6, 19, 12), fill=c(11, GREY))
    d.ellipse((18, 2, 27, 9), fill=c(13, GREY))
    d.ellipse((25, 0, 34, 6), fill=c(15, GREY))
    d.ellipse((31, 1, 37, 5), fill=c(14, GREY))
    d.point((20, 4), fill=WHITE)
    d.point((27, 2), fill=WHITE)
    # chimney, dome and boiler
    d.rectangle((12, 11, 16, 16), fill=INK)
    d.rectangle((11, 10, 17, 11), fill=c(6, GREY))
    d.ellipse((21, 12, 27, 17), fill=gold)
    d.rectangle((3, 15, 36, 26), fill=red, outline=dark)
    for x in (11, 20, 29):
        d.line((x, 15, x, 26), fill=gold)
    d.rectangle((1, 15, 4, 26), fill=c(4, GREY))
    d.rectangle((0, 17, 1, 19), fill=gold)
    # cab with a lit window and its roof
    d.rectangle((36, 7, 53, 26), fill=c(9, GREENH), outline=c(5, GREENH))
    d.rectangle((40, 10, 49, 16), fill=c(15, YELLOWH), outline=INK)
    d.line((44, 10, 44, 16), fill=INK)
    d.rectangle((34, 4, 55, 6), fill=c(4, GREY))
    # frame and cow-catcher
    d.rectangle((1, 26, 54, 27), fill=INK)
    d.polygon([(0, 27), (5, 27), (5, 31), (0, 28)], fill=c(8, GREY))
    # wheels, joined by rods
    for x0 in (7, 15, 36, 44):
        d.ellipse((x0, 25, x0 + 7, 32), fill=INK, outline=c(13, GREY))
        d.rectangle((x0 + 3, 28, x0 + 4, 29), fill=red)
    d.line((10, 28, 48, 28), fill=c(10, GREY))
    save(img, 'train.png')


# ---------------------------------------------------------------- intermission drawings
# Colours 0..3 only: 0 the black of the drawing area, 1 dark blue, 2 green, 3 cyan. They are
# laid out from screen column 1 and row 1, 198 wide; the functions draw in screen coordinates
# and crop. Plain shapes keep the number of runs low (the game reads at most 1920 bytes).
K, B, G, C = 0, 1, 2, 3


def run_canvas():
    img = Image.new('P', (200, 200), K)
    img.putpalette(PALETTE)
    return img, ImageDraw.Draw(img)


def save_runs(img, name):
    img.crop((1, 1, 199, 200)).convert('RGBA').save(os.path.join(HERE, name))


def robot():
    """fl11: a friendly robot. The intermission screen blinks the lamp on its antenna (lines
    y 27..32, x 87..119) and rings its eyes (circles of radius 3 at (98,70) and (109,70)); both
    are drawn here in dark blue, the colour they return to."""
    img, d = run_canvas()
    # lamp on the antenna
    d.rounded_rectangle((84, 24, 122, 35), radius=4, fill=C)
    d.rectangle((87, 27, 119, 32), fill=B)
    d.rectangle((101, 36, 105, 41), fill=G)
    # head, ears and face plate
    d.rectangle((64, 56, 70, 84), fill=G)
    d.rectangle((136, 56, 142, 84), fill=G)
    d.rounded_rectangle((70, 42, 136, 104), radius=8, fill=C)
    d.rounded_rectangle((78, 52, 128, 97), radius=6, fill=B)
    # eyes: dark sockets with the blue rings and green pupils
    for x in (98, 109):
        d.ellipse((x - 5, 65, x + 5, 75), fill=K)
        d.ellipse((x - 3, 67, x + 3, 73), fill=B)
        d.ellipse((x - 2, 68, x + 2, 72), fill=K)
        d.ellipse((x - 1, 69, x + 1, 71), fill=G)
    # smiling mouth grille
    d.chord((86, 72, 120, 92), 0, 180, fill=K)
    d.rectangle((86, 72, 120, 82), fill=B)
    for x in range(92, 116, 6):
        d.line((x, 83, x, 90), fill=C)
    # neck, body with a screen and buttons, arms and legs
    d.rectangle((94, 104, 112, 111), fill=G)
    d.rounded_rectangle((58, 111, 148, 172), radius=8, fill=C)
    d.rectangle((72, 120, 134, 146), fill=B)
    d.line((78, 133, 86, 126, 94, 140, 102, 124, 110, 138, 118, 128, 128, 133), fill=G, width=2)
    for x, colour in ((82, G), (103, K), (124, G)):
        d.ellipse((x - 5, 152, x + 5, 162), fill=colour)
    d.rectangle((36, 116, 58, 126), fill=G)
    d.rectangle((148, 116, 170, 126), fill=G)
    d.ellipse((28, 112, 42, 130), fill=C)
    d.ellipse((164, 112, 178, 130), fill=C)
    d.rectangle((74, 172, 90, 188), fill=G)
    d.rectangle((116, 172, 132, 188), fill=G)
    d.rounded_rectangle((66, 188, 96, 197), radius=3, fill=C)
    d.rounded_rectangle((110, 188, 140, 197), radius=3, fill=C)
    save_runs(img, 'fl11.png')


def night():
    """fl12: a little flying saucer over a sleeping town at night. The saucer fills the
    rectangle (64,48)-(137,109) that the intermission screen cuts out and moves about with
    XOR, on black sky so that the place it leaves stays plain sky."""
    img, d = run_canvas()
    # moon and stars, kept out of the saucer's rectangle
    d.ellipse((150, 10, 180, 40), fill=C)
    d.ellipse((141, 5, 171, 35), fill=K)
    for x, y in ((20, 12), (46, 30), (96, 16), (124, 34), (188, 56), (30, 70), (170, 92),
                 (14, 112), (186, 120), (50, 100)):
        d.line((x - 2, y, x + 2, y), fill=C)
        d.line((x, y - 2, x, y + 2), fill=C)
    # the saucer: dome, rim with lights, and a beam
    d.ellipse((84, 50, 118, 80), fill=B)
    d.ellipse((90, 56, 100, 64), fill=C)
    d.ellipse((66, 66, 136, 88), fill=C)
    d.rectangle((66, 76, 136, 77), fill=C)
    d.ellipse((70, 70, 132, 84), fill=G)
    for x in range(76, 130, 12):
        d.ellipse((x - 3, 74, x + 3, 80), fill=C)
    d.polygon([(92, 88), (110, 88), (124, 108), (78, 108)], fill=B)
    # hills and houses
    d.ellipse((-60, 150, 110, 240), fill=G)
    d.ellipse((80, 160, 260, 250), fill=G)
    for x0, y0, w in ((20, 146, 34), (130, 152, 40)):
        d.rectangle((x0, y0, x0 + w, y0 + 30), fill=B)
        d.polygon([(x0 - 4, y0), (x0 + w // 2, y0 - 18), (x0 + w + 4, y0)], fill=C)
        d.rectangle((x0 + 6, y0 + 8, x0 + 14, y0 + 16), fill=C)
        d.rectangle((x0 + w - 12, y0 + 14, x0 + w - 4, y0 + 30), fill=K)
    d.rectangle((1, 190, 198, 199), fill=G)
    save_runs(img, 'fl12.png')


# ---------------------------------------------------------------- the title picture

# The letters of the title, right to left as the word is read: mem, yod, lamed, yod, final mem.
# Each is a list of strokes in a box one unit high (0 the top line, 1 the baseline; lamed's
# ascender goes above 0), with its width in the same unit.
LETTERS = {
    'mem': (1.0, [[(0.12, 0.0), (0.06, 0.7)],
                  [(0.12, 0.0), (0.72, 0.0), (0.9, 0.14), (0.9, 1.0), (0.3, 1.0)]]),
    'yod': (0.42, [[(0.06, 0.02), (0.34, 0.02), (0.34, 0.3), (0.24, 0.42)]]),
    'lamed': (0.95, [[(0.1, -0.42), (0.1, 0.06), (0.86, 0.06), (0.86, 0.42), (0.6, 1.0)]]),
    'final_mem': (0.92, [[(0.08, 0.0), (0.9, 0.0), (0.9, 1.0), (0.08, 1.0), (0.08, 0.0)]]),
}


def stroke(d, points, width, colour):
    d.line(points, fill=colour, width=width, joint='curve')
    r = width // 2
    for x, y in (points[0], points[-1]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=colour)


def title_word(d, left, top, height):
    """Draws the title from left to right in display order (final mem first)."""
    gap, sw = 0.2 * height, max(6, height // 5)
    order = [('final_mem', c(15, YELLOWH)), ('yod', c(15, MAGENTAH)), ('lamed', c(15, GREENH)),
             ('yod', c(15, ORANGE)), ('mem', c(15, REDH))]
    placed, x = [], left
    for name, colour in order:
        width, strokes = LETTERS[name]
        pts = [[(round(x + u * height), round(top + v * height)) for u, v in s] for s in strokes]
        placed.append((pts, colour))
        x += width * height + gap
    for dx, dy, w, col in ((3, 3, sw + 6, c(3, BLUEH)), (0, 0, sw + 6, c(3, VIOLET))):
        for pts, _ in placed:
            for s in pts:
                stroke(d, [(px_ + dx, py + dy) for px_, py in s], w, col)
    for pts, colour in placed:
        for s in pts:
            stroke(d, s, sw, colour)
        for s in pts:  # a shine along each stroke
            stroke(d, [(px_ - sw // 4, py - sw // 4) for px_, py in s], max(2, sw // 5),
                   WHITE)
    return x - gap


def title_word_width(height):
    return sum(LETTERS[n][0] for n in ('final_mem', 'yod', 'lamed', 'yod', 'mem')) * height + \
        4 * 0.2 * height


def title():
    """Tavit.scr: the title, the word for "words", in big friendly letters under a rainbow,
    with a smiling sun, clouds, green hills, flowers and an open book."""
    img = Image.new('P', (320, 200), 0)
    img.putpalette(PALETTE)
    d = ImageDraw.Draw(img)
    # sky in bands, lighter towards the hills, mixed where they meet
    bands = [c(10, AZURE), c(11, AZURE), c(12, AZURE), c(13, AZURE), c(14, AZURE), c(15, AZURE)]
    for y in range(200):
        f = min(len(bands) - 1.001, y / 24)
        i = int(f)
        for x in range(320):
            mix = (f - i) > 0.5 and (x + y) % 2 == 0
            img.putpixel((x, y), bands[i + 1] if mix and i + 1 < len(bands) else bands[i])
    # rainbow
    colours = [c(15, REDH), c(15, ORANGE), c(15, YELLOWH), c(15, GREENH), c(15, BLUEH),
               c(15, VIOLET)]
    cx, cy = 160, 178
    for k, colour in enumerate(colours):
        r = 158 - 7 * k
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
    r = 158 - 7 * len(colours)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=c(12, AZURE))
    # clouds
    for x0, y0 in ((226, 14), (270, 40), (6, 84)):
        for ex, ey, ew, eh in ((0, 6, 22, 12), (10, 0, 20, 16), (24, 4, 20, 14), (8, 8, 30, 12)):
            d.ellipse((x0 + ex + 1, y0 + ey + 2, x0 + ex + ew + 1, y0 + ey + eh + 2),
                      fill=c(12, GREY))
        for ex, ey, ew, eh in ((0, 6, 22, 12), (10, 0, 20, 16), (24, 4, 20, 14), (8, 8, 30, 12)):
            d.ellipse((x0 + ex, y0 + ey, x0 + ex + ew, y0 + ey + eh), fill=WHITE)
    # the sun, smiling
    sx, sy, sr = 26, 24, 15
    for k in range(12):
        a = k * math.pi / 6
        d.line((sx + math.cos(a) * (sr + 3), sy + math.sin(a) * (sr + 3),
                sx + math.cos(a) * (sr + 10), sy + math.sin(a) * (sr + 10)),
               fill=c(15, AMBER), width=3)
    d.ellipse((sx - sr, sy - sr, sx + sr, sy + sr), fill=c(15, YELLOWH), outline=c(14, ORANGE))
    d.ellipse((sx - 8, sy - 7, sx - 4, sy - 2), fill=INK)
    d.ellipse((sx + 4, sy - 7, sx + 8, sy - 2), fill=INK)
    d.arc((sx - 10, sy - 8, sx + 10, sy + 10), 30, 150, fill=c(10, REDH), width=2)
    d.ellipse((sx - 14, sy + 1, sx - 9, sy + 5), fill=c(15, PALE))
    d.ellipse((sx + 9, sy + 1, sx + 14, sy + 5), fill=c(15, PALE))
    # hills
    d.ellipse((-80, 128, 200, 290), fill=c(12, LIME))
    d.ellipse((120, 136, 420, 300), fill=c(10, LIME))
    d.ellipse((-40, 156, 360, 320), fill=c(10, GREENH))
    # flowers
    rnd = random.Random(7)
    petals = [c(15, REDH), c(15, YELLOWH), c(15, MAGENTAH), WHITE, c(15, ORANGE)]
    for k in range(22):
        x, y = rnd.randrange(6, 314), rnd.randrange(164, 192)
        if 112 < x < 208 and y > 156:
            continue  # leave room for the book
        d.line((x, y, x, y + 6), fill=c(6, GREENH))
        d.point((x + 1, y + 4), fill=c(6, GREENH))
        col = petals[k % len(petals)]
        for ex, ey in ((-2, 0), (2, 0), (0, -2), (0, 2)):
            d.ellipse((x + ex - 1, y + ey - 1, x + ex + 1, y + ey + 1), fill=col)
        d.point((x, y), fill=c(15, YELLOWH) if col != c(15, YELLOWH) else c(15, ORANGE))
    # an open book on the grass
    d.polygon([(114, 170), (160, 176), (206, 170), (210, 193), (160, 197), (110, 193)],
              fill=c(10, REDH))
    d.polygon([(116, 164), (158, 171), (158, 193), (114, 187)], fill=WHITE, outline=c(10, GREY))
    d.polygon([(162, 171), (204, 164), (206, 187), (162, 193)], fill=WHITE, outline=c(10, GREY))
    d.line((160, 171, 160, 194), fill=c(8, GREY))
    for k in range(4):
        d.line((121, 171 + 5 * k, 153, 176 + 5 * k), fill=c(6, BLUEH))
        d.line((167, 176 + 5 * k, 199, 171 + 5 * k), fill=c(6, BLUEH))
    # the title
    height = 60
    left = round((320 - title_word_width(height)) / 2)
    title_word(d, left, 54, height)
    save(img, 'title.png')


def main():
    title()
    robot()
    night()
    face()
    dragon()
    dragonfly()
    helicopter()
    aeroplane()
    bird()
    bear()
    train()


if __name__ == '__main__':
    sys.exit(main())
