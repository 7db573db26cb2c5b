#!/usr/bin/env python3
"""Makes the pictures that show the watch itself: the configuration dialog's picture,
resources/config_picture.bmp (bitmap 162), and the installer's side picture,
resources/installer_side.bmp.

The dialog's picture is a white card, 141 x 137 pixels, 24-bit: a caption line across the
top, a photograph of the watch worn on a wrist with a black strap in the middle, a bold line
of text across the bottom. The side picture, 164 x 314 pixels, 24-bit as the installer's
welcome and finish pages want it, shows the watch on a dark, lit backdrop above its name.
Both watches are the saver's own, from one render by tools/make_config_picture.exe under Wine.

Run from the repository root with Debian's Python and PIL:

    /usr/bin/python3 tools/make_config_picture.py --build BUILD_DIR
        renders the watch with BUILD_DIR/tools/make_config_picture.exe on an Xvfb display
        and in a Wine prefix of its own (tools/common.sh), then composes the card;
    /usr/bin/python3 tools/make_config_picture.py --watch PREFIX
        composes both from PREFIX-black.ppm and PREFIX-white.ppm rendered before.

Each picture is drawn at four times its size and box-filtered down. Nothing is random and the
fonts are fixed (Liberation Sans from fonts-liberation), so the same renders, fonts and PIL
give the same bytes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "resources", "config_picture.bmp")
SIDE_OUTPUT = os.path.join(ROOT, "resources", "installer_side.bmp")

WIDTH, HEIGHT = 141, 137
SS = 4                      # drawn at SS times the size, then box-filtered
RENDER_SIZE = 1024          # the watch render, square

FONT_DIR = "/usr/share/fonts/truetype/liberation"
FONT_PACKAGE = "fonts-liberation"

CARD = (255, 255, 255)
CAPTION_INK = (70, 70, 74)
RULE = (200, 200, 204)
TITLE_INK = (12, 12, 14)
PHOTO_TOP = (214, 212, 208)      # studio backdrop, lighter at the top
PHOTO_BOTTOM = (168, 166, 162)
SKIN_LIGHT = (236, 196, 166)
SKIN_DARK = (170, 118, 88)
STRAP = (20, 20, 22)
STRAP_SHINE = (48, 48, 52)
STITCH = (78, 78, 82)

# Card layout, in card pixels.
CAPTION_BOX = (0, 1, WIDTH, 12)
RULE_Y = 13
PHOTO_BOX = (4, 16, WIDTH - 4, 117)
TITLE_BOX = (0, 120, WIDTH, 135)
WATCH_DIAMETER = 58               # the case, crown and pushers beyond it
STRAP_WIDTH = 30

# The side picture, in its own pixels: the watch above, the name below.
SIDE_WIDTH, SIDE_HEIGHT = 164, 314
SIDE_TOP = (58, 62, 70)            # backdrop, lit from above
SIDE_BOTTOM = (10, 11, 14)
SIDE_WATCH_CENTRE = (78, 118)      # the case's centre; the crown reaches out to the right
SIDE_WATCH_DIAMETER = 128
SIDE_NAME_BOX = (0, 224, SIDE_WIDTH, 248)
SIDE_LINE_BOX = (0, 250, SIDE_WIDTH, 264)
SIDE_NAME_INK = (236, 236, 240)
SIDE_LINE_INK = (150, 152, 160)


def fail(message):
    sys.exit("make_config_picture: " + message)


def font(name, px):
    path = os.path.join(FONT_DIR, name)
    if not os.path.exists(path):
        fail("%s is missing; install it with: apt-get install %s" % (path, FONT_PACKAGE))
    return ImageFont.truetype(path, px)


def render_watch(build_dir, work):
    """Runs the Windows tool under Wine on a display and prefix of its own."""
    tool = os.path.join(build_dir, "tools", "make_config_picture.exe")
    if not os.path.exists(tool):
        fail("%s is missing; build it first (cmake --build %s --target make_config_picture)" % (tool, build_dir))
    prefix = os.path.join(work, "watch")
    script = """
        set -e
        source "$1/tools/common.sh"
        trap 'kv27_stop_wine; kv27_stop_xvfb' EXIT
        kv27_start_xvfb 1280x1100x24
        kv27_start_wine "$2/wineprefix"
        wine "$3" "Z:$(printf '%s' "$4" | tr / '\\\\')" "$5"
    """
    subprocess.run(["bash", "-c", script, "render", ROOT, work, tool, prefix, str(RENDER_SIZE)], check=True)
    return prefix


def load_watch(prefix):
    """The watch as premultiplied colour and coverage, cropped to its outline."""
    on_black = Image.open(prefix + "-black.ppm").convert("RGB")
    on_white = Image.open(prefix + "-white.ppm").convert("RGB")
    if on_black.size != on_white.size:
        fail("the two renders differ in size")
    # Where the background shows through, white and black renders differ by its share.
    difference = ImageChops.subtract(on_white, on_black)
    r, g, b = difference.split()
    see_through = ImageChops.lighter(ImageChops.lighter(r, g), b)
    coverage = ImageChops.invert(see_through)
    box = coverage.point(lambda v: 255 if v > 8 else 0).getbbox()
    if not box:
        fail("the renders show no watch")
    return on_black.crop(box), coverage.crop(box)


def vertical_gradient(size, top, bottom):
    w, h = size
    column = Image.new("RGB", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column.resize((w, h))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def draw_arm(photo, box):
    """The forearm across the photograph, hand to the right, shaded like a cylinder."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    arm = Image.new("RGB", (w, h))
    mask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(mask)
    # Thicker towards the elbow on the left, narrowing to the wrist on the right.
    top_left, top_right = 0.10 * h, 0.20 * h
    bottom_left, bottom_right = 0.94 * h, 0.84 * h
    draw.polygon([(-SS, top_left), (w + SS, top_right), (w + SS, bottom_right), (-SS, bottom_left)], fill=255)
    pixels = arm.load()
    for x in range(w):
        s = x / max(1, w - 1)
        top = top_left + (top_right - top_left) * s
        bottom = bottom_left + (bottom_right - bottom_left) * s
        for y in range(h):
            t = min(1.0, max(0.0, (y - top) / max(1.0, bottom - top)))
            # Light from above: brightest a third of the way down, dark at both rims.
            light = 1.0 - ((t - 0.33) / 0.67) ** 2 if t > 0.33 else 1.0 - ((0.33 - t) / 0.33) ** 2 * 0.6
            pixels[x, y] = mix(SKIN_DARK, SKIN_LIGHT, max(0.0, light))
    shadow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shadow).polygon([(-SS, top_left + 3 * SS), (w + SS, top_right + 3 * SS),
                                    (w + SS, bottom_right + 3 * SS), (-SS, bottom_left + 3 * SS)], fill=110)
    shadow = shadow.filter(ImageFilter.GaussianBlur(3 * SS))
    photo.paste((60, 58, 56), box[:2], shadow)
    photo.paste(arm, box[:2], mask.filter(ImageFilter.GaussianBlur(SS * 0.6)))
    return top_left + y0, top_right + y0, bottom_left + y0, bottom_right + y0


def draw_strap(photo, centre_x, arm_edges, box):
    """The black strap around the wrist: across the arm, fading where it turns away."""
    top_left, top_right, bottom_left, bottom_right = arm_edges
    x0, x1 = centre_x - STRAP_WIDTH * SS // 2, centre_x + STRAP_WIDTH * SS // 2
    s = (centre_x - box[0]) / (box[2] - box[0])
    top = top_left + (top_right - top_left) * s - 2 * SS
    bottom = bottom_left + (bottom_right - bottom_left) * s + 2 * SS
    strap = Image.new("RGB", (x1 - x0, int(bottom - top)))
    pixels = strap.load()
    w, h = strap.size
    for y in range(h):
        t = y / max(1, h - 1)
        # Turning away at both rims of the wrist: darker there, a soft shine in between.
        around = 1.0 - abs(t - 0.5) * 2
        for x in range(w):
            u = x / max(1, w - 1)
            shine = max(0.0, 1.0 - abs(u - 0.42) / 0.42) * around
            pixels[x, y] = mix(STRAP, STRAP_SHINE, shine * 0.8)
    draw = ImageDraw.Draw(strap)
    for u in (0.09, 0.91):
        sx = round(u * (w - 1))
        for y in range(2 * SS, h - 2 * SS, 3 * SS):
            draw.rectangle([sx - SS // 2, y, sx + SS // 2, y + SS + SS // 2], fill=STITCH)
    mask = Image.new("L", strap.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=2 * SS, fill=255)
    photo.paste(strap, (x0, int(top)), mask)


def place_watch(photo, watch, centre, diameter=WATCH_DIAMETER):
    colour, coverage = watch
    # The case is the render's height; crown and pushers reach out to the right.
    scale = diameter * SS / coverage.size[1]
    size = (round(coverage.size[0] * scale), round(coverage.size[1] * scale))
    colour = colour.resize(size, Image.LANCZOS)
    coverage = coverage.resize(size, Image.LANCZOS)
    x = centre[0] - round(diameter * SS / 2)
    y = centre[1] - size[1] // 2
    # The shadow grows with the watch, as if it lay a little above the backdrop.
    offset = diameter / WATCH_DIAMETER
    shadow = Image.new("L", photo.size, 0)
    shadow.paste(coverage.point(lambda v: v * 150 // 255), (x + round(2 * SS * offset), y + round(3 * SS * offset)))
    photo.paste((0, 0, 0), (0, 0), shadow.filter(ImageFilter.GaussianBlur(2 * SS * offset)))
    # Premultiplied: the render on black is the watch's share already.
    under = photo.crop((x, y, x + size[0], y + size[1]))
    over = ImageChops.add(colour, ImageChops.multiply(under, Image.merge("RGB", [ImageChops.invert(coverage)] * 3)))
    photo.paste(over, (x, y))


def centred_text(draw, box, text, face, fill):
    x0, y0, x1, y1 = box
    left, top, right, bottom = draw.textbbox((0, 0), text, font=face)
    x = (x0 + x1 - (right - left)) / 2 - left
    y = (y0 + y1 - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=face, fill=fill)


def scaled(box):
    return tuple(v * SS for v in box)


def compose(watch):
    card = Image.new("RGB", (WIDTH * SS, HEIGHT * SS), CARD)
    draw = ImageDraw.Draw(card)
    centred_text(draw, scaled(CAPTION_BOX), "ORVIK  KV27", font("LiberationSans-Regular.ttf", 9 * SS), CAPTION_INK)
    draw.rectangle([6 * SS, RULE_Y * SS, (WIDTH - 6) * SS - 1, RULE_Y * SS + SS - 1], fill=RULE)

    photo_box = scaled(PHOTO_BOX)
    photo_size = (photo_box[2] - photo_box[0], photo_box[3] - photo_box[1])
    photo = vertical_gradient(photo_size, PHOTO_TOP, PHOTO_BOTTOM)
    arm_box = (0, 0) + photo_size
    edges = draw_arm(photo, arm_box)
    centre = (round(photo_size[0] * 0.47), round((edges[0] + edges[1] + edges[2] + edges[3]) / 4))
    draw_strap(photo, centre[0], edges, arm_box)
    place_watch(photo, watch, centre)
    card.paste(photo, photo_box[:2])
    draw.rectangle(photo_box, outline=(120, 120, 124), width=SS // 2)

    title = font("LiberationSans-Bold.ttf", 13 * SS)
    centred_text(draw, scaled(TITLE_BOX), "CHRONOGRAPH", title, TITLE_INK)
    return card.reduce(SS)


def compose_side(watch):
    side = vertical_gradient((SIDE_WIDTH * SS, SIDE_HEIGHT * SS), SIDE_TOP, SIDE_BOTTOM)
    # A soft pool of light behind the watch.
    glow = Image.new("L", side.size, 0)
    cx, cy = (v * SS for v in SIDE_WATCH_CENTRE)
    r = SIDE_WATCH_DIAMETER * SS * 0.75
    ImageDraw.Draw(glow).ellipse([cx - r, cy - r, cx + r, cy + r], fill=70)
    side.paste((120, 126, 138), (0, 0), glow.filter(ImageFilter.GaussianBlur(24 * SS)))
    place_watch(side, watch, scaled(SIDE_WATCH_CENTRE), SIDE_WATCH_DIAMETER)
    draw = ImageDraw.Draw(side)
    centred_text(draw, scaled(SIDE_NAME_BOX), "ORVIK  KV27", font("LiberationSans-Bold.ttf", 19 * SS), SIDE_NAME_INK)
    centred_text(draw, scaled(SIDE_LINE_BOX), "CHRONOGRAPH", font("LiberationSans-Regular.ttf", 10 * SS), SIDE_LINE_INK)
    return side.reduce(SS)


def save(picture, size, path):
    if picture.size != size or picture.mode != "RGB":
        fail("composed %s %s for %s, expected RGB %dx%d" % (picture.mode, picture.size, path, size[0], size[1]))
    picture.save(path, format="BMP")
    print("wrote %s (%dx%d, 24-bit)" % (path, size[0], size[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--build", help="build directory holding tools/make_config_picture.exe")
    source.add_argument("--watch", help="PREFIX of PREFIX-black.ppm and PREFIX-white.ppm")
    parser.add_argument("--output", default=OUTPUT, help="where the dialog's bitmap goes (default: %(default)s)")
    parser.add_argument("--side-output", default=SIDE_OUTPUT,
                        help="where the installer's side picture goes (default: %(default)s)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="kv27-picture.")
    try:
        prefix = render_watch(os.path.abspath(args.build), work) if args.build else args.watch
        watch = load_watch(prefix)
        card, side = compose(watch), compose_side(watch)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    save(card, (WIDTH, HEIGHT), args.output)
    save(side, (SIDE_WIDTH, SIDE_HEIGHT), args.side_output)


if __name__ == "__main__":
    main()
