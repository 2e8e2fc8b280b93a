"""The main window's pictures, laid into Resource\\ of the program folder, and
the common-site icons compiled into the program (make_artwork.py calls these).

    Resource/Main/Bg.jpg                 670 x 465 window background
    Resource/Main/Tab/*.png              40 x 40 tab icons
    Resource/Main/Preview/*.png          16 x 16 white toolbar icons
    Resource/Main/help.png               16 x 16 "?" beside the level box
    Resource/qr.jpg                      207 x 207 start-up preview ("Tavenor", level H)
    Resource/Logo.png                    48 x 48 default logo
    main/sites/site1..9.png              16 x 16 common-site icons

qr.jpg is rendered by symbol_picture (tools/resources/symbol_picture.cpp) from
the encoder's own core, compiled here with the native g++.
"""
import io
import math
import os
import subprocess
import tempfile

from PIL import Image, ImageDraw, ImageFilter

from make_artwork import RESOURCES, ROOT, SCALE, canvas, reduce, s

# The host stretches the background into (5, 5, 670, 465): window y 109, the
# line under the tab strip, is picture row 104.
BG_WIDTH, BG_HEIGHT = 670, 465
BAND = 104


def target(*path):
    path = os.path.join(RESOURCES, *path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def save_png(image, *path):
    path = target(*path)
    image.save(path, "PNG", optimize=True)
    return path


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


# ---------------------------------------------------------------------------
# Background: a blue band for the tab strip and the caption, light below it.

def background():
    image = Image.new("RGB", (BG_WIDTH, BG_HEIGHT))
    px = image.load()
    top_a, top_b = (44, 84, 138), (70, 116, 170)
    low_a, low_b = (250, 252, 254), (234, 241, 248)
    for y in range(BG_HEIGHT):
        for x in range(BG_WIDTH):
            if y < BAND:
                t = (x / BG_WIDTH) * 0.7 + (y / BAND) * 0.3
                c = lerp(top_a, top_b, t)
                # soft diagonal light in the band
                glow = max(0.0, 1.0 - abs((x - 2 * y) - 380) / 260.0) * 18
                c = tuple(min(255, int(v + glow)) for v in c)
            else:
                t = (y - BAND) / (BG_HEIGHT - BAND)
                c = lerp(low_a, low_b, t * 0.8 + (x / BG_WIDTH) * 0.2)
            px[x, y] = c
    draw = ImageDraw.Draw(image, "RGBA")
    # faint module pattern in the band's right half, a hint of the subject
    for mx in range(14):
        for my in range(7):
            if (mx * 7 + my * 3 + mx * my) % 5 < 2:
                x0 = 470 + mx * 13
                y0 = 10 + my * 13
                draw.rectangle([x0, y0, x0 + 10, y0 + 10], fill=(255, 255, 255, 14))
    # a light edge between the band and the lower area
    draw.line([0, BAND, BG_WIDTH, BAND], fill=(255, 255, 255, 90))
    path = target("Resource", "Main", "Bg.jpg")
    image.save(path, "JPEG", quality=92)
    return path


# ---------------------------------------------------------------------------
# Tab icons: light glyphs with a dark rim, 40 x 40.

def rimmed(draw_glyph, size):
    """Draws the glyph white on a transparent canvas and puts a dark rim
    around it (the glyph's shape grown and blurred)."""
    image, draw = canvas(size, size)
    draw_glyph(draw, (255, 255, 255, 255))
    alpha = image.getchannel("A")
    rim_alpha = alpha.filter(ImageFilter.MaxFilter(2 * SCALE + 1)).filter(
        ImageFilter.GaussianBlur(SCALE))
    rim = Image.new("RGBA", image.size, (16, 36, 64, 0))
    rim.putalpha(rim_alpha.point(lambda v: min(200, v)))
    return reduce(Image.alpha_composite(rim, image))


def finder(draw, x, y, m, color):
    draw.rectangle(s(x, y, x + 7 * m, y + 7 * m), outline=color, width=int(m * SCALE))
    draw.rectangle(s(x + 2 * m, y + 2 * m, x + 5 * m, y + 5 * m), fill=color)


def tab_create(draw, c):
    m = 2.6
    finder(draw, 5, 5, m, c)
    finder(draw, 35 - 7 * m, 5, m, c)
    finder(draw, 5, 35 - 7 * m, m, c)
    # a plus where the data would be
    draw.rectangle(s(25.5, 22, 28.5, 35), fill=c)
    draw.rectangle(s(20.5, 27, 33.5, 30), fill=c)


def tab_decode(draw, c):
    m = 2.2
    finder(draw, 4, 4, m, c)
    finder(draw, 20, 4, m, c)
    finder(draw, 4, 20, m, c)
    draw.ellipse(s(17, 17, 33, 33), outline=c, width=3 * SCALE)
    draw.line(s(30, 30, 37, 37), fill=c, width=4 * SCALE)


def tab_diy(draw, c):
    # a brush over a palette
    draw.ellipse(s(4, 10, 32, 34), outline=c, width=3 * SCALE)
    for x, y in ((11, 17), (17, 14), (24, 16), (11, 25)):
        draw.ellipse(s(x - 2.2, y - 2.2, x + 2.2, y + 2.2), fill=c)
    draw.line(s(22, 30, 36, 6), fill=c, width=3 * SCALE)
    draw.polygon(s(19, 34, 21, 27, 25, 29), fill=c)


def tab_about(draw, c):
    draw.ellipse(s(5, 5, 35, 35), outline=c, width=3 * SCALE)
    draw.ellipse(s(18, 11, 22, 15), fill=c)
    draw.rounded_rectangle(s(18, 18, 22, 29), radius=SCALE, fill=c)


TAB_ICONS = {"Create": tab_create, "Decode": tab_decode, "Diy": tab_diy, "About": tab_about}


def tab_icons():
    paths = []
    for name, glyph in TAB_ICONS.items():
        paths.append(save_png(rimmed(glyph, 40), "Resource", "Main", "Tab", name + ".png"))
    return paths


# ---------------------------------------------------------------------------
# Toolbar icons: white, 16 x 16, on the dark strip.

def tool_create(draw, c):
    draw.rectangle(s(2, 2, 7, 7), outline=c, width=SCALE)
    draw.rectangle(s(9, 2, 14, 7), outline=c, width=SCALE)
    draw.rectangle(s(2, 9, 7, 14), outline=c, width=SCALE)
    draw.rectangle(s(10.5, 9, 12.5, 15), fill=c)
    draw.rectangle(s(8.5, 11, 14.5, 13), fill=c)


def tool_decode(draw, c):
    draw.ellipse(s(2, 2, 11, 11), outline=c, width=int(1.6 * SCALE))
    draw.line(s(9.5, 9.5, 14.5, 14.5), fill=c, width=2 * SCALE)


def tool_diy(draw, c):
    draw.line(s(4, 12, 13, 3), fill=c, width=2 * SCALE)
    draw.polygon(s(2, 14.5, 3, 10.5, 5.5, 13), fill=c)


def tool_copy(draw, c):
    draw.rectangle(s(2, 2, 10, 10), outline=c, width=SCALE)
    draw.rectangle(s(6, 6, 14, 14), fill=(255, 255, 255, 90), outline=c, width=SCALE)


def tool_save(draw, c):
    draw.rectangle(s(2, 2, 14, 14), outline=c, width=SCALE)
    draw.rectangle(s(5, 2, 11, 6), fill=c)
    draw.rectangle(s(5, 9, 11, 14), outline=c, width=SCALE)


TOOL_ICONS = {"Create": tool_create, "Decode": tool_decode, "Diy": tool_diy,
              "Copy": tool_copy, "Save": tool_save}


def toolbar_icons():
    paths = []
    for name, glyph in TOOL_ICONS.items():
        image, draw = canvas(16, 16)
        glyph(draw, (255, 255, 255, 255))
        paths.append(save_png(reduce(image), "Resource", "Main", "Preview", name + ".png"))
    return paths


def help_icon():
    image, draw = canvas(16, 16)
    blue = (32, 96, 176, 255)
    draw.ellipse(s(0.5, 0.5, 15.5, 15.5), fill=blue)
    white = (255, 255, 255, 255)
    draw.arc(s(5, 3, 11, 9), start=180, end=90, fill=white, width=int(1.8 * SCALE))
    draw.line(s(8, 9, 8, 10.5), fill=white, width=int(1.8 * SCALE))
    draw.ellipse(s(7, 11.6, 9, 13.6), fill=white)
    return save_png(reduce(image), "Resource", "Main", "help.png")


def logo():
    """The default logo: a blue rounded tile with a white T."""
    image, draw = canvas(48, 48)
    draw.rounded_rectangle(s(1, 1, 47, 47), radius=10 * SCALE, fill=(32, 111, 214, 255))
    draw.rounded_rectangle(s(4, 4, 44, 44), radius=8 * SCALE, outline=(255, 255, 255, 120),
                           width=SCALE)
    white = (255, 255, 255, 255)
    draw.rectangle(s(12, 12, 36, 18), fill=white)
    draw.rectangle(s(21, 12, 27, 38), fill=white)
    return save_png(reduce(image), "Resource", "Logo.png")


# ---------------------------------------------------------------------------
# Site icons: neutral glyphs of our own on coloured round tiles.

def site_bag(draw, c):
    draw.rectangle(s(4, 6, 12, 13), fill=c)
    draw.arc(s(5.5, 2.5, 10.5, 8.5), start=180, end=0, fill=c, width=SCALE)


def site_bubble(draw, c):
    draw.ellipse(s(3, 3, 13, 11), fill=c)
    draw.polygon(s(5, 9, 4, 13.5, 8, 10.5), fill=c)


def site_star(draw, c):
    pts = []
    for i in range(10):
        r = 5.2 if i % 2 == 0 else 2.3
        a = -math.pi / 2 + i * math.pi / 5
        pts += [8 + r * math.cos(a), 8.3 + r * math.sin(a)]
    draw.polygon(s(*pts), fill=c)


def site_pen(draw, c):
    draw.line(s(4, 12, 12, 4), fill=c, width=2 * SCALE)
    draw.polygon(s(3, 13.5, 3.6, 10.6, 5.9, 12.6), fill=c)


def site_people(draw, c):
    draw.ellipse(s(3, 3, 7.5, 7.5), fill=c)
    draw.ellipse(s(8.5, 3, 13, 7.5), fill=c)
    draw.pieslice(s(1.5, 8, 9, 16), start=180, end=360, fill=c)
    draw.pieslice(s(7, 8, 14.5, 16), start=180, end=360, fill=c)


def site_leaf(draw, c):
    draw.ellipse(s(3, 4, 13, 12), fill=c)
    draw.line(s(4, 12, 12, 4), fill=(0, 0, 0, 0), width=SCALE)


def site_smile(draw, c):
    draw.ellipse(s(3, 3, 13, 13), outline=c, width=int(1.4 * SCALE))
    draw.ellipse(s(5.6, 6, 7, 7.4), fill=c)
    draw.ellipse(s(9, 6, 10.4, 7.4), fill=c)
    draw.arc(s(5, 6, 11, 11), start=20, end=160, fill=c, width=SCALE)


def site_list(draw, c):
    for y in (4, 7.5, 11):
        draw.rectangle(s(3, y, 4.6, y + 1.6), fill=c)
        draw.rectangle(s(6, y, 13, y + 1.6), fill=c)


def site_book(draw, c):
    draw.polygon(s(2, 4, 7.5, 5, 7.5, 13, 2, 12), fill=c)
    draw.polygon(s(8.5, 5, 14, 4, 14, 12, 8.5, 13), fill=c)


SITES = [  # glyph and tile colour, in the order of the buttons
    (site_bag, (232, 110, 34)), (site_bubble, (214, 62, 62)), (site_star, (236, 172, 30)),
    (site_pen, (36, 132, 196)), (site_people, (40, 96, 180)), (site_leaf, (222, 120, 40)),
    (site_smile, (196, 60, 90)), (site_list, (52, 92, 200)), (site_book, (56, 140, 72)),
]


def site_icons():
    paths = []
    for i, (glyph, tile) in enumerate(SITES, 1):
        image, draw = canvas(16, 16)
        draw.ellipse(s(0.5, 0.5, 15.5, 15.5), fill=tile + (255,))
        glyph(draw, (255, 255, 255, 255))
        paths.append(save_png(reduce(image), "main", "sites", "site%d.png" % i))
    return paths


# ---------------------------------------------------------------------------
# Start-up preview: "Tavenor" at level H as the preview renders it.

SYMBOL_SOURCES = [
    "tools/resources/symbol_picture.cpp", "encoder/enc_data.cpp", "encoder/enc_symbol.cpp",
    "encoder/enc_tables.cpp", "main/qr_image.cpp", "main/qr_styled.cpp", "main/qr_symbol.cpp",
]


def symbol_ppm(text, level):
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "symbol_picture")
        subprocess.run(["g++", "-std=c++20", "-O1", "-fno-char8_t", "-I" + ROOT + "/encoder",
                        "-I" + ROOT + "/main", "-o", exe]
                       + [os.path.join(ROOT, f) for f in SYMBOL_SOURCES], check=True)
        return subprocess.run([exe, text, str(level)], check=True,
                              stdout=subprocess.PIPE).stdout


def start_preview():
    image = Image.open(io.BytesIO(symbol_ppm("Tavenor", 3))).convert("RGB")
    assert image.size == (207, 207), image.size
    path = target("Resource", "qr.jpg")
    image.save(path, "JPEG", quality=95)
    return path


def main_window_pictures():
    """Every picture of this module; returns the paths written."""
    paths = [background()]
    paths += tab_icons()
    paths += toolbar_icons()
    paths += [help_icon(), logo(), start_preview()]
    paths += site_icons()
    return paths
