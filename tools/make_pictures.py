#!/usr/bin/env python3
"""Draws the watch's texture pictures, the program icon and the contact sheet.

Run from the repository root with Debian's Python and PIL:

    /usr/bin/python3 tools/make_pictures.py          # write resources/ and docs/
    /usr/bin/python3 tools/make_pictures.py --check  # verify the files on disk

Every picture is drawn at several times its size and box-filtered down, so
strokes and text are anti-aliased while untouched background stays exactly
its colour.  Nothing depends on time or on an unseeded random source, so the
same fonts and PIL give the same bytes on every run.
"""

import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FONT_PACKAGE = "fonts-liberation"
FONT_DIR = "/usr/share/fonts/truetype/liberation"
FONT_FILES = {
    "regular": "LiberationSans-Regular.ttf",
    "bold": "LiberationSans-Bold.ttf",
    "narrow_bold": "LiberationSansNarrow-Bold.ttf",
}

BG = (16, 16, 16)            # dial, tachymeter and date ring background
WHITE = (255, 255, 255)
PRINT = (246, 246, 242)      # dial print: white with a touch of warmth
KEY = (0, 255, 0)            # date window colour, made see-through at run time
POINTER_RED = (206, 28, 30)
FRAME = (205, 205, 200)

# Date window on the dial, in texels: columns left..right inclusive, rows
# counted from the bottom edge (row 0 = bottom row).
WIN_LEFT, WIN_RIGHT = 116, 138
WIN_CENTRE_COL = 127
WIN_ROW_LO, WIN_ROW_HI = 7, 26        # fully see-through
CHEV_ROW_LO, CHEV_ROW_HI = 27, 35     # red pointer
CORNER_ROW_HI = 32                    # see-through corners beside the pointer
CENTRE_DOT = (127, 127)               # (column, row from top)

DATE_STEP = 11.61                     # degrees between dates on the ring


def date_font(c):
    """Condensed bold, its digits 14.6 texels tall: fills the window."""
    return c.font("narrow_bold", 14.6)


class Failure(Exception):
    pass


def need(cond, message):
    """A hard check: stops the run before anything is written."""
    if not cond:
        raise Failure(message)


# --------------------------------------------------------------------------
# Fonts

_font_cache = {}


def font(kind, px):
    """The named face at a pixel size (rounded to whole pixels)."""
    px = max(1, int(round(px)))
    key = (kind, px)
    if key not in _font_cache:
        path = os.path.join(FONT_DIR, FONT_FILES[kind])
        if not os.path.exists(path):
            sys.exit("make_pictures: font %s is missing; install the Debian "
                     "package %s (apt-get install %s)"
                     % (path, FONT_PACKAGE, FONT_PACKAGE))
        _font_cache[key] = ImageFont.truetype(path, px)
    return _font_cache[key]


_digit_ratio = {}


def font_for_height(kind, height, sample="0"):
    """A face sized so that the ink of `sample` is `height` pixels tall."""
    if (kind, sample) not in _digit_ratio:
        ref = font(kind, 200)
        box = ink_box(ref, sample)
        _digit_ratio[(kind, sample)] = (box[3] - box[1]) / 200.0
    return font(kind, height / _digit_ratio[(kind, sample)])


def ink_box(f, text):
    """Bounding box of the pixels `text` actually inks."""
    m = Image.new("L", (int(f.getlength(text)) + 4 * f.size, 3 * f.size), 0)
    ImageDraw.Draw(m).text((f.size, f.size), text, font=f, fill=255)
    return m.getbbox()


def text_mask(f, text, tracking=0.0, squeeze=1.0):
    """Coverage mask of `text`, cropped to its ink; `squeeze` narrows it."""
    asc, desc = f.getmetrics()
    pad = f.size
    width = f.getlength(text) + tracking * max(0, len(text) - 1)
    m = Image.new("L", (int(math.ceil(width)) + 2 * pad, asc + desc + 2 * pad), 0)
    d = ImageDraw.Draw(m)
    if tracking == 0:
        d.text((pad, pad), text, font=f, fill=255)
    else:
        x = float(pad)
        for ch in text:
            d.text((round(x), pad), ch, font=f, fill=255)
            x += f.getlength(ch) + tracking
    box = m.getbbox()
    need(box is not None, "text %r drew nothing" % text)
    m = m.crop(box)
    if squeeze != 1.0:
        m = m.resize((max(1, int(round(m.width * squeeze))), m.height), Image.LANCZOS)
    return m


def glyph_cell(f, ch):
    """Mask of one character in a cell centred on its baseline, so that
    characters placed by their cell centres share a baseline."""
    asc = f.getmetrics()[0]
    w = int(math.ceil(f.getlength(ch))) + 2
    h = 2 * asc
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text((w / 2.0, asc), ch, font=f, fill=255, anchor="ms")
    return m


# --------------------------------------------------------------------------
# A picture drawn at `ss` times its size.  Positions are fractions of the
# half-width from the centre, x right and y up; angles are degrees clockwise
# from 12 o'clock.

class Canvas:
    def __init__(self, size, ss, bg, mode="RGB"):
        self.size = size
        self.ss = ss
        self.half = size * ss / 2.0
        self.im = Image.new(mode, (size * ss, size * ss), bg)
        self.draw = ImageDraw.Draw(self.im)

    def px(self, x, y):
        return (self.half * (1.0 + x), self.half * (1.0 - y))

    def font(self, kind, height, sample="0"):
        """A face whose `sample` ink is `height` output texels tall."""
        return font_for_height(kind, height * self.ss, sample)

    def texels(self, t):
        """A length in output texels as a fraction of the half-width."""
        return t / (self.size / 2.0)

    @staticmethod
    def polar(cx, cy, ang, r):
        a = math.radians(ang)
        return (cx + r * math.sin(a), cy + r * math.cos(a))

    def radial_bar(self, ang, r0, r1, width, fill, cx=0.0, cy=0.0):
        """A straight mark from radius r0 to r1, `width` texels wide."""
        a = math.radians(ang)
        ux, uy = math.sin(a), math.cos(a)
        vx, vy = uy, -ux
        hw = self.texels(width) / 2.0
        pts = []
        for r, s in ((r0, 1), (r1, 1), (r1, -1), (r0, -1)):
            pts.append(self.px(cx + ux * r + s * vx * hw, cy + uy * r + s * vy * hw))
        self.draw.polygon(pts, fill=fill)

    def square_dot(self, ang, r0, r1, fill):
        """A square mark whose sides run along and across the radius."""
        self.radial_bar(ang, r0, r1, (r1 - r0) * self.size / 2.0, fill)

    def ring(self, r, width, fill, cx=0.0, cy=0.0):
        """A circle line of radius r (centre of the stroke), `width` texels."""
        x, y = self.px(cx, cy)
        w = self.texels(width)
        ro = (r + w / 2.0) * self.half
        self.draw.ellipse((x - ro, y - ro, x + ro, y + ro), outline=fill,
                          width=max(1, int(round(w * self.half))))

    def put(self, mask, x, y, fill, angle=0.0):
        """Paints `mask` centred on (x, y), turned clockwise by `angle`."""
        if angle % 360:
            mask = mask.rotate(-angle, resample=Image.BICUBIC, expand=True)
        X, Y = self.px(x, y)
        self.im.paste(fill, (int(round(X - mask.width / 2.0)),
                             int(round(Y - mask.height / 2.0))), mask)

    def text(self, f, text, x, y, fill, angle=0.0, tracking=0.0):
        self.put(text_mask(f, text, tracking), x, y, fill, angle)

    def arc_text(self, f, text, r, centre_ang, fill, tracking=0.0, cx=0.0, cy=0.0):
        """Text along a circle of radius r (its baseline), tops outward,
        reading clockwise and centred on `centre_ang`."""
        advances = [f.getlength(ch) + tracking for ch in text]
        total = sum(advances) - tracking
        rpx = r * self.half
        s = -total / 2.0
        for ch, adv in zip(text, advances):
            mid = s + (adv - tracking) / 2.0
            s += adv
            if ch == " ":
                continue
            ang = centre_ang + math.degrees(mid / rpx)
            cell = glyph_cell(f, ch)
            cell = cell.rotate(-ang, resample=Image.BICUBIC, expand=True)
            px_, py_ = self.polar(cx, cy, ang, r)
            X, Y = self.px(px_, py_)
            self.im.paste(fill, (int(round(X - cell.width / 2.0)),
                                 int(round(Y - cell.height / 2.0))), cell)

    def result(self):
        return self.im.reduce(self.ss)


def px_from_bottom(img, col, row):
    return img.getpixel((col, img.height - 1 - row))


# --------------------------------------------------------------------------
# Dial face

def draw_dial():
    c = Canvas(256, 8, BG)
    d = c.draw

    # Edge scale: fifths of a second, seconds, hours.
    for i in range(300):
        ang = i * 1.2
        if i % 5:
            c.radial_bar(ang, 0.960, 0.990, 0.55, PRINT)
    for i in range(60):
        ang = i * 6.0
        if i % 5 == 0:
            if i == 30:
                # The date window's frame sits here; keep only the outer part.
                c.radial_bar(ang, 0.960, 0.990, 2.0, PRINT)
            else:
                c.radial_bar(ang, 0.900, 0.990, 2.2, PRINT)
        elif i in (29, 31):
            c.radial_bar(ang, 0.955, 0.990, 0.95, PRINT)
        else:
            c.radial_bar(ang, 0.920, 0.990, 0.95, PRINT)
    c.ring(0.9925, 0.5, PRINT)

    # Logotype under the 12.
    c.text(c.font("bold", 8.0, "O"), "ORVIK", 0.0, 0.655, PRINT,
           tracking=c.ss * 1.3)
    c.text(c.font("bold", 3.6, "H"), "CHRONOGRAPH", 0.0, 0.560,
           PRINT, tracking=c.ss * 0.8)
    c.text(c.font("bold", 4.4, "H"), "KV27", 0.0, -0.52, PRINT,
           tracking=c.ss * 0.9)

    # Subdials: 30-minute counter on the left, small seconds on the right.
    def subdial(cx, cy, count, labels, name):
        step = 360.0 / count
        major = count // 6
        for i in range(count):
            ang = i * step
            if i % major == 0:
                c.radial_bar(ang, 0.262, 0.310, 1.5, PRINT, cx, cy)
            else:
                c.radial_bar(ang, 0.282, 0.310, 0.75, PRINT, cx, cy)
        c.ring(0.313, 0.45, PRINT, cx, cy)
        nf = c.font("bold", 6.4)
        for ang, label in labels:
            x, y = c.polar(cx, cy, ang, 0.190)
            c.text(nf, label, x, y, PRINT)
        c.text(c.font("bold", 3.8, "M"), name, cx, cy - 0.115, PRINT,
               tracking=c.ss * 0.5)

    subdial(-0.47, 0.28, 30, [(0, "30"), (120, "10"), (240, "20")], "MIN")
    subdial(0.48, 0.27, 60, [(0, "60"), (120, "20"), (240, "40")], "SEC")

    # Hour numerals, upright, ink-centred on radius 0.83.  The 10 and the 2
    # fall on the subdials' tracks, which are cut back around them.
    hf = c.font("bold", 13.0)
    halo = 2 * int(round(1.6 * c.ss)) + 1
    for h in range(1, 13):
        if h == 6:
            continue
        x, y = c.polar(0, 0, h * 30.0, 0.83)
        m = text_mask(hf, str(h))
        if h in (10, 2):
            grown = Image.new("L", (m.width + halo, m.height + halo), 0)
            grown.paste(m, (halo // 2, halo // 2))
            c.put(grown.filter(ImageFilter.MaxFilter(halo)), x, y, BG)
        c.put(m, x, y, PRINT)

    # Small print either side of the date window, kept clear of its frame.
    sf = c.font("bold", 3.6, "H")
    left = text_mask(sf, "QUARTZ", tracking=c.ss * 0.3)
    right = text_mask(sf, "100 M", tracking=c.ss * 0.3)
    gap = c.texels(3.5) + c.texels(128 - WIN_LEFT + 1)
    c.put(left, -gap - c.texels(left.width / c.ss) / 2, -0.815, PRINT)
    c.put(right, gap + c.texels(right.width / c.ss) / 2, -0.815, PRINT)

    # Date window frame and pointer.  Window texels are columns 116..138,
    # rows 7..35 from the bottom; the frame is the ring of texels around it.
    s = c.ss
    top = 255 - CHEV_ROW_HI          # first window row, counted from the top
    bottom = 255 - WIN_ROW_LO         # last window row, counted from the top
    d.rectangle((WIN_LEFT * s, top * s, (WIN_RIGHT + 1) * s - 1,
                 (bottom + 1) * s - 1), fill=BG)
    d.rectangle(((WIN_LEFT - 1) * s, (top - 1) * s, (WIN_RIGHT + 2) * s - 1,
                 (bottom + 2) * s - 1), outline=FRAME, width=s)
    chev = chevron_polygon(s)
    d.polygon(chev, fill=POINTER_RED)

    img = c.result()

    # Pointer coverage per texel, to key only the corners it leaves bare.
    cov = Image.new("L", (256 * s, 256 * s), 0)
    ImageDraw.Draw(cov).polygon(chev, fill=255)
    cov = cov.reduce(s)

    # Key colour last and hard-edged.
    img.putpixel(CENTRE_DOT, WHITE)
    for row in range(WIN_ROW_LO, CORNER_ROW_HI + 1):
        y = 255 - row
        for col in range(WIN_LEFT, WIN_RIGHT + 1):
            if row <= WIN_ROW_HI or cov.getpixel((col, y)) == 0:
                img.putpixel((col, y), KEY)
    check_dial(img)
    return img


def chevron_polygon(s):
    """The date pointer: a red wedge across the window's width, its tip one
    texel wide at the window's centre column."""
    top = 255 - CHEV_ROW_HI
    tip = 256 - CHEV_ROW_LO
    mid = WIN_CENTRE_COL + 0.5
    return [(WIN_LEFT * s, top * s), ((WIN_RIGHT + 1) * s - 1, top * s),
            ((mid + 0.5) * s - 1, tip * s - 1), ((mid - 0.5) * s, tip * s - 1)]


def near_key(p):
    return abs(p[0] - KEY[0]) + abs(p[1] - KEY[1]) + abs(p[2] - KEY[2])


def check_dial(img):
    need(img.size == (256, 256), "dial size %r" % (img.size,))
    data = list(img.getdata())
    for i, p in enumerate(data):
        col, row = i % 256, 255 - i // 256
        if p == KEY:
            need(WIN_LEFT <= col <= WIN_RIGHT and WIN_ROW_LO <= row <= CORNER_ROW_HI,
                 "key colour outside the window at column %d row %d" % (col, row))
        else:
            need(near_key(p) > 120,
                 "pixel %r at column %d row %d is close to the key colour" % (p, col, row))
    for row in range(WIN_ROW_LO, WIN_ROW_HI + 1):
        for col in range(WIN_LEFT, WIN_RIGHT + 1):
            need(px_from_bottom(img, col, row) == KEY,
                 "window texel column %d row %d is not keyed" % (col, row))
    for row in range(CHEV_ROW_LO, CHEV_ROW_HI + 1):
        r, g, b = px_from_bottom(img, WIN_CENTRE_COL, row)
        need(r > 150 and g < 60 and b < 60,
             "pointer missing at the centre column, row %d: %r" % (row, (r, g, b)))
    for row in range(CHEV_ROW_LO, CORNER_ROW_HI + 1):
        for col in (WIN_LEFT, WIN_RIGHT):
            need(px_from_bottom(img, col, row) == KEY,
                 "corner beside the pointer not keyed at column %d row %d" % (col, row))
    need(img.getpixel(CENTRE_DOT) == WHITE, "centre dot missing")
    for col, row in ((0, 0), (255, 255), (5, 250), (128, 160), (128, 100), (128, 60),
                     (90, 150), (170, 150), (60, 200), (196, 200), (128, 185)):
        need(img.getpixel((col, row)) == BG,
             "dial background at (%d,%d) is %r" % (col, row, img.getpixel((col, row))))


# --------------------------------------------------------------------------
# Tachymeter ring

TACHY_NUMERALS = [60, 70, 80, 90, 100, 120, 140, 160, 180, 210, 240, 270, 300]
# One dot halfway (in value) between each pair of neighbouring numerals.
TACHY_DOTS = [(a + b) // 2 for a, b in zip(TACHY_NUMERALS, TACHY_NUMERALS[1:])]


def draw_tachymeter():
    c = Canvas(256, 8, BG)
    for i in range(120):
        ang = i * 3.0
        if i % 2:
            c.radial_bar(ang, 0.702, 0.728, 0.5, PRINT)
        else:
            c.radial_bar(ang, 0.696, 0.730, 0.9, PRINT)
    c.ring(0.693, 0.5, PRINT)

    for v in TACHY_DOTS:
        c.square_dot(21600.0 / v, 0.762, 0.786, PRINT)
    for v in TACHY_NUMERALS:
        c.radial_bar(21600.0 / v, 0.756, 0.792, 1.4, PRINT)

    # Numerals stand upright; each is ink-centred on its value's angle and
    # pushed in or out so its box stays inside the 0.80..0.91 band.
    nf = c.font("narrow_bold", 7.0)
    for v in TACHY_NUMERALS:
        ang = 21600.0 / v
        m = text_mask(nf, str(v), squeeze=0.9)
        r = band_centre(c, ang, m.width / c.ss, m.height / c.ss, 0.80, 0.91)
        x, y = c.polar(0, 0, ang, r)
        c.put(m, x, y, PRINT)

    c.arc_text(c.font("bold", 5.2, "H"), "TACHYMETER", 0.835, 45.0,
               PRINT, tracking=c.ss * 0.9)
    img = c.result()
    need(img.size == (256, 256), "tachymeter size")
    for xy in ((0, 0), (128, 128), (128, 60), (200, 128), (255, 255)):
        need(img.getpixel(xy) == BG, "tachymeter background at %r" % (xy,))
    return img


def band_centre(c, ang, w, h, r_in, r_out):
    """Radius at which a w x h texel upright box centred on angle `ang`
    fits the band r_in..r_out as evenly as possible."""
    a = math.radians(ang)
    ext = c.texels(abs(w * math.sin(a)) + abs(h * math.cos(a))) / 2.0
    lo, hi = r_in + ext, r_out - ext
    need(lo <= hi + 0.002, "numeral at %.1f degrees is too big for its band" % ang)
    return (lo + hi) / 2.0


# --------------------------------------------------------------------------
# Date ring

def draw_date_ring(only=None):
    """The date ring; with `only`, just that date's numeral (for checks)."""
    c = Canvas(256, 8, BG)
    for day in range(1, 32):
        if only not in (None, day):
            continue
        ang = day * DATE_STEP
        x, y = c.polar(0, 0, ang, 0.861)
        m = text_mask(date_font(c), str(day))
        need(m.width <= 20 * c.ss, "date %d is %d texels wide" % (day, m.width // c.ss))
        # Tops toward the centre: upright when the date is at 6 o'clock.
        c.put(m, x, y, PRINT, angle=ang + 180.0)
    if only is not None:
        return c.result()
    c.ring(0.968, 0.5, PRINT)
    for i in range(62):
        ang = i * DATE_STEP / 2.0
        if i % 2:
            c.radial_bar(ang, 0.968, 1.0, 0.8, PRINT)
        else:
            c.radial_bar(ang, 0.968, 0.990, 0.6, PRINT)
    img = c.result()
    need(img.size == (256, 256), "date ring size")
    for xy in ((0, 0), (128, 128), (128, 60), (255, 255)):
        need(img.getpixel(xy) == BG, "date ring background at %r" % (xy,))
    return img


# --------------------------------------------------------------------------
# Case back: circular-brushed steel with engraved lettering

def draw_case_back():
    size, ss = 256, 4
    n = size * ss
    rng = random.Random(27)

    # Brushing: brightness per ring of radius, a little wander in angle.
    bins = 2048
    streak = [rng.gauss(0.0, 1.0) for _ in range(bins + 8)]
    streak = [(streak[i] * 2 + streak[i + 1] + streak[i + 2]) / 4.0 for i in range(bins + 4)]
    wob = [rng.uniform(0, 2 * math.pi) for _ in range(2)]

    lx, ly, lz = -0.45, 0.55, 0.70
    norm = math.sqrt(lx * lx + ly * ly + lz * lz)
    LX, LY, LZ = lx / norm, ly / norm, lz / norm

    pix = bytearray(n * n)
    half = n / 2.0
    for j in range(n):
        y = (half - j - 0.5) / half
        row = j * n
        for i in range(n):
            x = (i + 0.5 - half) / half
            r = math.sqrt(x * x + y * y)
            t = math.atan2(x, y)
            if r > 0.995:
                v = 46.0 + 10.0 * (0.5 - (x - y) * 0.25)
            elif r > 0.93:
                # Rounded rim: shade its tilting surface for a light at the
                # upper left, with a groove where it meets the flat back.
                phi = (r - 0.93) / 0.065 * 1.25
                sn = math.sin(phi) / r
                dot = (sn * x * LX + sn * y * LY + math.cos(phi) * LZ)
                v = 70.0 + 130.0 * dot + 70.0 * max(0.0, dot) ** 16
                if r < 0.94:
                    v -= 60.0 * (1.0 - abs(r - 0.935) / 0.005)
            else:
                k = r * bins * 0.9 + 0.9 * math.sin(t * 3 + wob[0]) + 0.6 * math.sin(t * 7 + wob[1])
                k0 = int(k)
                f = k - k0
                s = streak[k0 % bins] * (1 - f) + streak[(k0 + 1) % bins] * f
                # Circular brushing throws a bow-tie of light.
                sheen = math.cos(2.0 * t - math.pi / 2)
                v = 150.0 + 30.0 * sheen - 38.0 * r * r + 9.0 * s
            pix[row + i] = max(0, min(255, int(v)))
    base = Image.frombytes("L", (n, n), bytes(pix))

    # Engraving mask.
    mask = Canvas(size, ss, 0, mode="L")
    ring_font = mask.font("bold", 6.2, "H")
    mask.arc_text(ring_font, "ORVIK \u00b7 KV27 \u00b7 CHRONOGRAPH \u00b7 STAINLESS STEEL",
                  0.815, 0.0, 255, tracking=ss * 1.0)

    lf = mask.font("bold", 7.0, "H")
    sf = mask.font("regular", 5.6, "H")

    def block(lines, y0):
        y = y0
        for text, f, gap in lines:
            mask.text(f, text, 0.0, y, 255, tracking=ss * 0.9)
            y -= gap

    block([("MIROWALD", lf, 0.125), ("SERIAL 00027", sf, 0.105), ("QUARTZ", sf, 0.0)], -0.17)
    mask.text(mask.font("bold", 9.0, "O"), "ORVIK", 0.0, -0.70, 255, tracking=ss * 1.6)
    mask.ring(0.775, 0.7, 255)
    upper = Canvas(size, ss, 0, mode="L")
    y = -0.17
    for text, f, gap in [("WATER RESISTANT", lf, 0.125), ("10 BAR", sf, 0.105), ("100 M", sf, 0.0)]:
        upper.text(f, text, 0.0, y, 255, tracking=ss * 0.9)
        y -= gap
    engraved = ImageChops.lighter(mask.im, upper.im.rotate(180))

    # Engraved: the cut reads darker, its lower-right wall catches light.
    shifted = ImageChops.offset(engraved, ss, ss)
    highlight = ImageChops.subtract(shifted, engraved)
    dark = engraved.point(lambda a: 255 - int(a * 0.55))
    out = ImageChops.multiply(base, dark)
    out = ImageChops.add(out, highlight.point(lambda a: int(a * 0.45)))
    # The back disk shows its picture turned half a turn: when the watch turns
    # about its vertical axis to show its back, the picture's top is at the
    # bottom. Drawn upside down here, the ring of text and the maker's block
    # read upright there.
    img = out.reduce(ss).rotate(180).convert("RGB")
    need(img.size == (256, 256), "case back size")
    need(all(p[0] == p[1] == p[2] for p in img.getdata()), "case back is not grey")
    return img


# --------------------------------------------------------------------------
# Case side: dark, finely brushed along the rows

def draw_case_side():
    n = 128
    rng = random.Random(1927)
    # Everything wraps, so the picture tiles seamlessly round the case.
    rows = [rng.gauss(0.0, 1.0) for _ in range(n)]
    rows = [(rows[i - 1] + 2 * rows[i] + rows[(i + 1) % n]) / 4.0 for i in range(n)]
    knots = n // 8
    levels = []
    for j in range(n):
        p1, p2 = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
        streak = [rng.gauss(0.0, 1.0) for _ in range(knots)]
        for i in range(n):
            k = i / 8.0
            k0 = int(k)
            along = streak[k0] * (1 - (k - k0)) + streak[(k0 + 1) % knots] * (k - k0)
            v = (43.0 + 6.5 * rows[j] + 1.6 * math.sin(2 * math.pi * i / n + p1)
                 + 0.9 * math.sin(6 * math.pi * i / n + p2) + 1.1 * along
                 + rng.uniform(-0.8, 0.8))
            levels.append(v)
    # Settle the mean on 43, then round and keep inside 27..64.
    shift = 43.0 - sum(levels) / len(levels)
    vals = [max(28, min(63, int(round(v + shift)))) for v in levels]
    img = Image.new("L", (n, n))
    img.putdata(vals)
    img = img.convert("RGB")
    check_case_side(img)
    return img


def check_case_side(img):
    need(img.size == (128, 128), "case side size")
    data = list(img.getdata())
    need(all(p[0] == p[1] == p[2] for p in data), "case side is not grey")
    lv = [p[0] for p in data]
    need(min(lv) >= 27 and max(lv) <= 64, "case side levels %d..%d" % (min(lv), max(lv)))
    mean = sum(lv) / len(lv)
    need(42.5 <= mean <= 43.5, "case side mean %.2f" % mean)
    row_means = [sum(lv[j * 128:(j + 1) * 128]) / 128.0 for j in range(128)]
    need(max(row_means) - min(row_means) > 8, "case side rows hardly vary")
    need(all(len(set(lv[j * 128:(j + 1) * 128])) > 2 for j in range(128)),
         "case side rows are flat")


# --------------------------------------------------------------------------
# Icon

# Per size: dial radius (of the half-width), which hour marks, hand widths in
# pixels, and which details.  The small sizes keep only what reads at that
# size: a bright bezel, a dark dial, four marks (none at 16) and two thick
# hands.
ICON_STYLE = {
    16: dict(dial=0.70, marks=(), mark_w=1.5, hands=(2.0, 1.6), detail=0),
    24: dict(dial=0.72, marks=(0, 3, 6, 9), mark_w=1.7, hands=(2.4, 1.9), detail=0),
    32: dict(dial=0.75, marks=range(12), mark_w=1.4, hands=(2.6, 2.0), detail=1),
    48: dict(dial=0.76, marks=range(12), mark_w=1.8, hands=(3.4, 2.6), detail=2),
    64: dict(dial=0.76, marks=range(12), mark_w=2.2, hands=(4.2, 3.0), detail=2),
    256: dict(dial=0.76, marks=range(12), mark_w=6.0, hands=(14.0, 10.0), detail=3),
}


def draw_icon(size):
    """One icon image, drawn for its own size rather than scaled."""
    st = ICON_STYLE[size]
    ss = 8
    n = size * ss
    h = n / 2.0
    bezel = (214, 216, 220)
    # Outside the disc the colour is the bezel's, so edge pixels blend only
    # with the bezel and the alpha channel alone shapes the rim.
    im = Image.new("RGB", (n, n), bezel)
    d = ImageDraw.Draw(im)

    def bar(ang, r0, r1, w, fill):
        a = math.radians(ang)
        ux, uy = math.sin(a), -math.cos(a)
        hw = w * ss / 2.0
        pts = []
        for r, sgn in ((r0, 1), (r1, 1), (r1, -1), (r0, -1)):
            X, Y = h + ux * r * h, h + uy * r * h
            pts.append((X - sgn * uy * hw, Y + sgn * ux * hw))
        d.polygon(pts, fill=fill)

    def circle(r, fill=None, outline=None, width=0, cx=0.0, cy=0.0):
        X, Y = h + cx * h, h - cy * h
        d.ellipse((X - r * h, Y - r * h, X + r * h, Y + r * h), fill=fill,
                  outline=outline, width=width)

    dial = st["dial"]
    # Bezel: shaded darker at the lower right, lit at the upper left.
    circle(1.0, (150, 152, 158))
    d.ellipse((h - h * 0.99, h - h * 0.99, h + h * 0.95, h + h * 0.95), fill=(238, 239, 242))
    circle(0.935, bezel)
    if st["detail"]:
        circle(dial + 0.03, (118, 120, 126))
    circle(dial, (22, 24, 28))

    if st["detail"] >= 2:
        for i in range(60):
            if i % 5:
                bar(i * 6, dial * 0.91, dial * 0.97, max(0.7, size / 256.0 * 1.5), (190, 190, 190))
        for sx in (-0.36, 0.36):
            circle(dial * 0.30, outline=(200, 200, 200), width=max(ss, size * ss // 128),
                   cx=sx, cy=0.20)
    for i in st["marks"]:
        heavy = i % 3 == 0
        w = st["mark_w"] * (1.5 if heavy and st["detail"] else 1.0)
        r0 = dial * (0.70 if st["detail"] == 0 else (0.76 if heavy else 0.82))
        bar(i * 30, r0, dial * 0.97, w, WHITE)
    if st["detail"] >= 3:
        m = text_mask(font_for_height("bold", 10 * ss, "O"), "ORVIK", tracking=2.0 * ss)
        im.paste((235, 235, 235), (int(round(h - m.width / 2.0)),
                                   int(round(h - dial * h * 0.64 - m.height / 2.0))), m)

    # Hands at ten past ten, a red seconds hand where there is room for it.
    hour_w, minute_w = st["hands"]
    bar(305, -0.07, dial * 0.58, hour_w, WHITE)
    bar(60, -0.07, dial * 0.90, minute_w, WHITE)
    if st["detail"]:
        bar(200, -0.18, dial * 0.95, max(0.9, size / 256.0 * 3.5), POINTER_RED)
        circle(max(0.08, 2.4 / size), POINTER_RED)

    rgb = im.reduce(ss)
    alpha = Image.new("L", (n, n), 0)
    ImageDraw.Draw(alpha).ellipse((0, 0, n - 1, n - 1), fill=255)
    rgba = rgb.convert("RGBA")
    rgba.putalpha(alpha.reduce(ss))
    return rgba


def ico_bytes(images):
    """A Windows icon: 32-bit BMP entries, the 256 one as PNG."""
    entries, blobs = [], []
    for img in images:
        w, hgt = img.size
        if w >= 256:
            buf = io.BytesIO()
            img.save(buf, "PNG", optimize=False, compress_level=9)
            blob = buf.getvalue()
        else:
            px = img.tobytes()  # RGBA, top-down
            xor = bytearray()
            for y in range(hgt - 1, -1, -1):
                for x in range(w):
                    r, g, b, a = px[(y * w + x) * 4:(y * w + x) * 4 + 4]
                    xor += bytes((b, g, r, a))
            mask_row = ((w + 31) // 32) * 4
            andm = bytearray()
            for y in range(hgt - 1, -1, -1):
                row = bytearray(mask_row)
                for x in range(w):
                    if px[(y * w + x) * 4 + 3] == 0:
                        row[x // 8] |= 0x80 >> (x % 8)
                andm += row
            header = struct.pack("<IiiHHIIiiII", 40, w, hgt * 2, 1, 32, 0,
                                 len(xor) + len(andm), 0, 0, 0, 0)
            blob = header + bytes(xor) + bytes(andm)
        entries.append((w, hgt, blob))
        blobs.append(blob)
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for w, hgt, blob in entries:
        out += struct.pack("<BBBBHHII", w % 256, hgt % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


ICON_SIZES = tuple(sorted(ICON_STYLE))


# --------------------------------------------------------------------------
# Files

def bmp_bytes(img):
    """24-bit BI_RGB bitmap with a BITMAPINFOHEADER, bottom-up rows."""
    img = img.convert("RGB")
    w, h = img.size
    raw = img.tobytes()
    pad = b"\0" * ((-3 * w) % 4)
    body = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(raw[y * w * 3:(y + 1) * w * 3])
        row[0::3], row[2::3] = row[2::3], row[0::3]
        body += row + pad
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + bytes(body)


def read_bmp(data):
    """Parses what bmp_bytes writes, refusing anything else."""
    need(data[:2] == b"BM", "not a bitmap")
    size, _, _, offset = struct.unpack("<IHHI", data[2:14])
    need(size == len(data) and offset == 54, "bitmap header sizes")
    hs, w, h, planes, bpp, comp, img_size, _, _, used, _ = struct.unpack("<IiiHHIIiiII", data[14:54])
    need(hs == 40 and planes == 1 and bpp == 24 and comp == 0 and used == 0,
         "not a 24-bit BI_RGB bitmap with a BITMAPINFOHEADER")
    need(h > 0, "bitmap is not bottom-up")
    stride = (3 * w + 3) & ~3
    need(img_size == stride * h and len(data) == 54 + stride * h, "bitmap row padding")
    rgb = bytearray()
    for y in range(h - 1, -1, -1):
        row = data[54 + y * stride:54 + y * stride + 3 * w]
        for x in range(w):
            b, g, r = row[3 * x:3 * x + 3]
            rgb += bytes((r, g, b))
    return Image.frombytes("RGB", (w, h), bytes(rgb))


def contact_sheet(pics):
    pad, label_h = 20, 34
    tile = 256
    W = pad + len(pics) * (tile + pad)
    H = pad + tile + label_h + pad // 2
    sheet = Image.new("RGB", (W, H), (232, 232, 228))
    d = ImageDraw.Draw(sheet)
    f = font("bold", 13)
    f2 = font("regular", 11)
    for i, (name, img) in enumerate(pics):
        x = pad + i * (tile + pad)
        note = "%d\u00d7%d" % img.size
        if img.width < tile:
            img = img.resize((tile, tile), Image.NEAREST)
            note += ", shown 2\u00d7"
        sheet.paste(img, (x, pad))
        d.text((x + tile / 2, pad + tile + 9), name, font=f, fill=(30, 30, 30), anchor="mt")
        d.text((x + tile / 2, pad + tile + 25), note, font=f2, fill=(90, 90, 90), anchor="mt")
    return sheet


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def check_date_in_window(dial, ring):
    """Turns the ring to each date the way the program does (counter-clockwise
    by date * step + 180 degrees) and checks that the numeral lies wholly
    inside the see-through part of the window and that no neighbour shows."""
    top, bottom = 255 - WIN_ROW_HI, 255 - WIN_ROW_LO
    for day in range(1, 32):
        turn = day * DATE_STEP + 180.0
        full = ring.rotate(turn, resample=Image.BICUBIC, center=(128, 128)).convert("L")
        alone = draw_date_ring(only=day).rotate(turn, resample=Image.BICUBIC,
                                                center=(128, 128)).convert("L")
        box = alone.point(lambda v: 255 if v > 40 else 0).getbbox()
        need(box is not None, "date %d drew nothing" % day)
        need(box[0] > WIN_LEFT and box[2] <= WIN_RIGHT and box[1] > top and box[3] <= bottom,
             "date %d is not wholly inside the window: %r" % (day, box))
        for y in range(top, bottom + 1):
            for x in range(WIN_LEFT, WIN_RIGHT + 1):
                need(abs(full.getpixel((x, y)) - alone.getpixel((x, y))) <= 24,
                     "another date shows beside %d at (%d,%d)" % (day, x, y))


def build():
    """Every output file's path and bytes."""
    dial = draw_dial()
    tachy = draw_tachymeter()
    date = draw_date_ring()
    back = draw_case_back()
    side = draw_case_side()
    check_date_in_window(dial, date)
    files = {
        "resources/dial_face.bmp": bmp_bytes(dial),
        "resources/tachymeter_ring.bmp": bmp_bytes(tachy),
        "resources/date_ring.bmp": bmp_bytes(date),
        "resources/case_back.bmp": bmp_bytes(back),
        "resources/case_side.bmp": bmp_bytes(side),
        "resources/orvik-kv27.ico": ico_bytes([draw_icon(s) for s in ICON_SIZES]),
        "docs/pictures.png": png_bytes(contact_sheet([
            ("dial_face.bmp", dial), ("tachymeter_ring.bmp", tachy),
            ("date_ring.bmp", date), ("case_back.bmp", back), ("case_side.bmp", side)])),
    }
    # The written bitmaps must read back as the pictures that were checked.
    for path, img in (("resources/dial_face.bmp", dial), ("resources/case_side.bmp", side)):
        need(read_bmp(files[path]).tobytes() == img.tobytes(), "%s does not read back" % path)
    return files


def check_ico(data):
    count = struct.unpack("<HHH", data[:6])
    need(count[:2] == (0, 1) and count[2] == len(ICON_SIZES), "icon directory")
    seen = []
    for k in range(count[2]):
        w, h, _, _, planes, bpp, length, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * k:22 + 16 * k])
        w, h = w or 256, h or 256
        blob = data[offset:offset + length]
        need(len(blob) == length and bpp == 32 and planes == 1, "icon entry %d" % k)
        if blob[:8] == b"\x89PNG\r\n\x1a\n":
            img = Image.open(io.BytesIO(blob))
            need(img.size == (w, h) and img.mode == "RGBA", "icon PNG entry")
        else:
            hs, bw, bh, _, bb = struct.unpack("<IiiHH", blob[:16])
            need(hs == 40 and bw == w and bh == 2 * h and bb == 32, "icon BMP entry")
        seen.append(w)
    need(seen == list(ICON_SIZES), "icon sizes %r" % seen)
    ico = Image.open(io.BytesIO(data))
    for size in ICON_SIZES:
        ico.size = (size, size)
        img = ico.copy().convert("RGBA")
        need(img.getpixel((0, 0))[3] == 0 and img.getpixel((size // 2, size // 2))[3] == 255,
             "icon %d is not a round opaque face on a clear ground" % size)


def check_files_on_disk():
    """Reads the files as the program's build will and checks their facts,
    independently of whether this machine would draw the same bytes."""
    def bmp(name, size):
        with open(os.path.join("resources", name), "rb") as fh:
            img = read_bmp(fh.read())
        need(img.size == size, "%s is %r, not %r" % (name, img.size, size))
        return img
    dial = bmp("dial_face.bmp", (256, 256))
    date = bmp("date_ring.bmp", (256, 256))
    bmp("tachymeter_ring.bmp", (256, 256))
    back = bmp("case_back.bmp", (256, 256))
    side = bmp("case_side.bmp", (128, 128))
    check_dial(dial)
    check_date_in_window(dial, date)
    check_case_side(side)
    need(all(p[0] == p[1] == p[2] for p in back.getdata()), "case back is not grey")
    with open("resources/orvik-kv27.ico", "rb") as fh:
        check_ico(fh.read())


def main(argv):
    os.chdir(ROOT)
    try:
        if "--check" in argv:
            check_files_on_disk()
        files = build()
        check_ico(files["resources/orvik-kv27.ico"])
        if "--check" in argv:
            stale = []
            for path, data in sorted(files.items()):
                with open(path, "rb") as fh:
                    if fh.read() != data:
                        stale.append(path)
            if stale:
                print("make_pictures: out of date (run without --check to redraw): "
                      + ", ".join(stale), file=sys.stderr)
                return 1
            print("make_pictures: all %d files check out and are up to date" % len(files))
            return 0
    except (Failure, OSError) as e:
        print("make_pictures: check failed: %s" % e, file=sys.stderr)
        return 1
    for path, data in sorted(files.items()):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as fh:
            fh.write(data)
        print("wrote %s (%d bytes)" % (path, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
