#!/usr/bin/python3
"""Draws the framework's built-in pictures and the program icon.

    tools/resources/make_artwork.py          (Debian's python3-pil)

Writes into resources/; the results are committed, so a build needs no Python.
Pictures under resources/framework/bare/ are compiled into the framework
without their 8-byte PNG signature, those directly under resources/framework/
whole (see framework/CMakeLists.txt). Each picture has its own function below;
add new ones to PICTURES.

Everything is drawn at SCALE times its size and reduced, which gives smooth
anti-aliased edges without a vector library.
"""
import os
import struct

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RESOURCES = os.path.join(ROOT, "resources")
SCALE = 4


def canvas(width, height):
    """A transparent RGBA canvas at SCALE x the size, with its drawing context."""
    image = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def reduce(image):
    return image.resize((image.width // SCALE, image.height // SCALE), Image.LANCZOS)


def s(*values):
    """Coordinates in final pixels to canvas coordinates."""
    return [v * SCALE for v in values]


def save_png(image, *path):
    target = os.path.join(RESOURCES, *path)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    # No metadata chunks: the file changes only when the picture does.
    image.save(target, "PNG", optimize=True)
    return target


# ---------------------------------------------------------------------------
# Default image: the caption-button glyph strip

CELL_Y = 2
CELL_HEIGHT = 19
CLOSE_WIDTH = 39
CLOSE_STEP = 40
OTHER_WIDTH = 28
OTHER_STEP = 29
DEFAULT_IMAGE_WIDTH = 729
# 21 high, so that the cells (y 2, 19 high) lie wholly inside the picture.
DEFAULT_IMAGE_HEIGHT = CELL_Y + CELL_HEIGHT

# kind name -> base x of its three state cells (normal, hover, pressed)
OTHER_BASES = {
    "maximise": 120,
    "restore": 207,
    "minimise": 294,
    "kind32": 381,
    "kind64": 468,
    "kind128": 555,
    "kind256": 642,
}

GLYPH = (255, 255, 255, 235)
# A dark rim round the white glyph, so that it reads on light captions as well
# as on dark and coloured ones.
GLYPH_RIM = (40, 40, 40, 150)
RIM_OFFSETS = [(dx * 0.7, dy * 0.7) for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy]


def cell_background(draw, x, width, state, close):
    """Hover and pressed looks: a rounded plate behind the glyph."""
    if state == 0:
        return
    if close:
        fill = (232, 17, 35, 215) if state == 1 else (160, 10, 24, 235)
    else:
        fill = (255, 255, 255, 60) if state == 1 else (0, 0, 0, 70)
    draw.rounded_rectangle(s(x + 0.5, CELL_Y + 0.5, x + width - 0.5, CELL_Y + CELL_HEIGHT - 0.5),
                           radius=3 * SCALE, fill=fill)


def glyph_close(draw, cx, cy, color, dy):
    r = 4.0
    w = 1.6 * SCALE
    draw.line(s(cx - r, cy - r + dy, cx + r, cy + r + dy), fill=color, width=int(w))
    draw.line(s(cx - r, cy + r + dy, cx + r, cy - r + dy), fill=color, width=int(w))


def glyph_maximise(draw, cx, cy, color, dy):
    draw.rectangle(s(cx - 4.5, cy - 4 + dy, cx + 4.5, cy + 4 + dy), outline=color, width=int(1.3 * SCALE))
    draw.rectangle(s(cx - 4.5, cy - 4 + dy, cx + 4.5, cy - 2.6 + dy), fill=color)


def glyph_restore(draw, cx, cy, color, dy):
    width = int(1.3 * SCALE)
    draw.rectangle(s(cx - 2, cy - 5 + dy, cx + 5, cy + 1 + dy), outline=color, width=width)
    draw.rectangle(s(cx - 5, cy - 2 + dy, cx + 2, cy + 4.5 + dy), fill=(0, 0, 0, 0))
    draw.rectangle(s(cx - 5, cy - 2 + dy, cx + 2, cy + 4.5 + dy), outline=color, width=width)


def glyph_minimise(draw, cx, cy, color, dy):
    draw.rectangle(s(cx - 4.5, cy + 2.5 + dy, cx + 4.5, cy + 4 + dy), fill=color)


def glyph_kind32(draw, cx, cy, color, dy):
    # a menu arrow
    draw.polygon(s(cx - 4, cy - 2 + dy, cx + 4, cy - 2 + dy, cx, cy + 2.5 + dy), fill=color)


def glyph_kind64(draw, cx, cy, color, dy):
    # a settings ring
    draw.ellipse(s(cx - 4.5, cy - 4.5 + dy, cx + 4.5, cy + 4.5 + dy), outline=color, width=int(1.5 * SCALE))
    draw.ellipse(s(cx - 1.3, cy - 1.3 + dy, cx + 1.3, cy + 1.3 + dy), fill=color)


def glyph_kind128(draw, cx, cy, color, dy):
    # a plus
    draw.rectangle(s(cx - 4.5, cy - 0.7 + dy, cx + 4.5, cy + 0.7 + dy), fill=color)
    draw.rectangle(s(cx - 0.7, cy - 4.5 + dy, cx + 0.7, cy + 4.5 + dy), fill=color)


def glyph_kind256(draw, cx, cy, color, dy):
    # an up chevron
    w = int(1.5 * SCALE)
    draw.line(s(cx - 4.5, cy + 2 + dy, cx, cy - 2.5 + dy), fill=color, width=w)
    draw.line(s(cx, cy - 2.5 + dy, cx + 4.5, cy + 2 + dy), fill=color, width=w)


GLYPHS = {
    "close": glyph_close,
    "maximise": glyph_maximise,
    "restore": glyph_restore,
    "minimise": glyph_minimise,
    "kind32": glyph_kind32,
    "kind64": glyph_kind64,
    "kind128": glyph_kind128,
    "kind256": glyph_kind256,
}


def draw_cell(image, x, width, state, kind):
    layer, draw = canvas(DEFAULT_IMAGE_WIDTH, DEFAULT_IMAGE_HEIGHT)
    cell_background(draw, x, width, state, kind == "close")
    cx = x + width / 2.0
    cy = CELL_Y + CELL_HEIGHT / 2.0
    press = 0.5 if state == 2 else 0.0
    glyph = GLYPHS[kind]
    rim, rdraw = canvas(DEFAULT_IMAGE_WIDTH, DEFAULT_IMAGE_HEIGHT)
    for dx, dy in RIM_OFFSETS:
        glyph(rdraw, cx + dx, cy + dy, GLYPH_RIM, press)
    layer = Image.alpha_composite(layer, rim)
    draw = ImageDraw.Draw(layer)
    glyph(draw, cx, cy, GLYPH, press)
    return Image.alpha_composite(image, layer)


def default_image():
    image, _ = canvas(DEFAULT_IMAGE_WIDTH, DEFAULT_IMAGE_HEIGHT)
    for state in range(3):
        image = draw_cell(image, CLOSE_STEP * state, CLOSE_WIDTH, state, "close")
        for kind, base in OTHER_BASES.items():
            image = draw_cell(image, base + OTHER_STEP * state, OTHER_WIDTH, state, kind)
    return save_png(reduce(image), "framework", "bare", "default_image.png")


# ---------------------------------------------------------------------------
# Program icon (resource 129): a QR-like mark, 16 and 32 pixels

def icon_picture(size):
    """A white rounded tile with a thin blue edge, and on it a 7 x 7 module
    mark: three finder rings in the corners and a few data modules."""
    blue = (32, 111, 214, 255)
    white = (255, 255, 255, 255)
    image, draw = canvas(size, size)
    module = size // 8           # 2 pixels at 16, 4 at 32: crisp edges
    pad = (size - 7 * module) // 2
    draw.rounded_rectangle(s(0, 0, size - 0.01, size - 0.01), radius=int(size / 5.0 * SCALE),
                           fill=white, outline=blue, width=max(1, SCALE * size // 32))

    def cell(mx, my, color=blue):
        x, y = pad + mx * module, pad + my * module
        draw.rectangle(s(x, y, x + module - 0.01, y + module - 0.01), fill=color)

    for fx, fy in ((0, 0), (4, 0), (0, 4)):
        for mx in range(3):
            for my in range(3):
                if (mx, my) != (1, 1):
                    cell(fx + mx, fy + my)
    for mx, my in ((4, 4), (6, 4), (5, 5), (4, 6), (6, 6)):
        cell(mx, my)
    return reduce(image)


def ico_entry(image):
    """One icon image in the DIB form every Windows version reads: a
    BITMAPINFOHEADER of twice the height, 32-bit BGRA rows bottom-up, then the
    1-bit AND mask."""
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    row_bytes = ((width + 31) // 32) * 4
    for y in range(height - 1, -1, -1):
        bits = bytearray(row_bytes)
        for x in range(width):
            r, g, b, a = image.getpixel((x, y))
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def program_icon():
    entries = [ico_entry(icon_picture(size)) for size in (16, 32)]
    data = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, entry in zip((16, 32), entries):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(entry), offset)
        offset += len(entry)
    data += b"".join(entries)
    target = os.path.join(RESOURCES, "tavenor.ico")
    with open(target, "wb") as f:
        f.write(data)
    return target


# ---------------------------------------------------------------------------
# Glyph sheets of the radio button, the list and the check box: four square
# cells side by side: unchecked, unchecked hot, checked, checked hot.


def glyph_sheet(cell_size, draw_cell):
    """The four cells drawn by draw_cell(draw, x0, checked, hot), reduced."""
    image, draw = canvas(4 * cell_size, cell_size)
    for cell in range(4):
        draw_cell(draw, cell * cell_size, cell >= 2, cell % 2 == 1)
    return reduce(image)


RADIO_CELL = 17


def radio_glyphs():
    ring = (96, 104, 116, 255)
    ring_hot = (32, 111, 214, 255)
    face = (255, 255, 255, 235)
    face_hot = (232, 242, 255, 245)
    dot = (36, 40, 48, 255)
    dot_hot = (24, 92, 190, 255)

    def cell(draw, x0, checked, hot):
        # A 13-pixel disc centred in the cell, a 1-pixel ring round it.
        draw.ellipse(s(x0 + 2, 2, x0 + 15, 15), fill=face_hot if hot else face,
                     outline=ring_hot if hot else ring, width=SCALE)
        if checked:
            draw.ellipse(s(x0 + 5.5, 5.5, x0 + 11.5, 11.5), fill=dot_hot if hot else dot)
    return save_png(glyph_sheet(RADIO_CELL, cell), "framework", "bare", "radio_glyphs.png")


# ---------------------------------------------------------------------------
# List check boxes: unchecked, unchecked hot, checked, checked hot

CHECK_CELL = 17


def list_check():
    frame = (96, 104, 116, 255)
    frame_hot = (32, 111, 214, 255)
    face = (255, 255, 255, 235)
    face_hot = (232, 242, 255, 245)
    tick = (36, 40, 48, 255)
    tick_hot = (24, 92, 190, 255)

    def cell(draw, x0, checked, hot):
        # A 13-pixel rounded square centred in the cell, a 1-pixel frame.
        draw.rounded_rectangle(s(x0 + 2, 2, x0 + 15, 15), radius=2 * SCALE,
                               fill=face_hot if hot else face,
                               outline=frame_hot if hot else frame, width=SCALE)
        if checked:
            draw.line(s(x0 + 4.5, 8.5, x0 + 7.5, 11.5, x0 + 12.5, 5.5),
                      fill=tick_hot if hot else tick, width=2 * SCALE, joint="curve")
    return save_png(glyph_sheet(CHECK_CELL, cell), "framework", "bare", "list_check.png")




# The menu's check mark: a dark tick in the 20 x 20 icon place of a row,
# stored whole (with its PNG signature).


def menu_check():
    image, draw = canvas(20, 20)
    tick = (40, 44, 52, 255)
    draw.line(s(5, 10.5, 8.5, 14, 15, 6), fill=tick, width=int(2.2 * SCALE), joint="curve")
    return save_png(reduce(image), "framework", "menu_check.png")



# ---------------------------------------------------------------------------
# The update wizard's side picture: 120 x 260, a JPEG (no transparency)

def wizard_side():
    width, height = 120, 260
    image, draw = canvas(width, height)
    top, bottom = (40, 110, 190), (16, 52, 110)
    for y in range(height * SCALE):
        t = y / (height * SCALE - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        draw.line([(0, y), (width * SCALE, y)], fill=colour)
    # Three finder-like squares of a symbol, faint, behind the arrow.
    for x, y in ((14, 24), (70, 24), (14, 80)):
        draw.rectangle(s(x, y, x + 36, y + 36), outline=(255, 255, 255, 90), width=5 * SCALE)
        draw.rectangle(s(x + 11, y + 11, x + 25, y + 25), fill=(255, 255, 255, 90))
    for i in range(9):
        x, y = 70 + (i % 3) * 12, 80 + (i // 3) * 12
        if (i * 5) % 3 != 1:
            draw.rectangle(s(x, y, x + 9, y + 9), fill=(255, 255, 255, 70))
    # An upward arrow: the update.
    arrow = [(60, 140), (92, 178), (72, 178), (72, 222), (48, 222), (48, 178), (28, 178)]
    draw.polygon([tuple(s(x, y)) for x, y in arrow], fill=(255, 255, 255, 235))
    draw.rectangle(s(28, 232, 92, 238), fill=(255, 255, 255, 180))
    flat = Image.new("RGB", image.size, bottom)
    flat.paste(image, mask=image.split()[3])
    target = os.path.join(RESOURCES, "framework", "wizard_side.jpg")
    reduce(flat).save(target, "JPEG", quality=92)
    return target


# ---------------------------------------------------------------------------
# The combo box: its frame (normal and highlighted halves, drawn as a nine-grid)
# and its arrow (normal and open cells), stored whole.


def combo_frame():
    image, draw = canvas(40, 26)
    body = (255, 255, 255, 230)
    # The highlighted half: a soft blue glow under a blue edge.
    for inset, alpha in ((0, 40), (0.5, 70)):
        draw.rounded_rectangle(s(20 + inset, inset, 40 - inset, 26 - inset), radius=3 * SCALE,
                               outline=(64, 140, 230, alpha), width=SCALE)
    draw.rounded_rectangle(s(21, 1, 39, 25), radius=2 * SCALE, fill=body,
                           outline=(32, 111, 214, 255), width=SCALE)
    draw.rounded_rectangle(s(1, 1, 19, 25), radius=2 * SCALE, fill=body,
                           outline=(150, 162, 182, 255), width=SCALE)
    return save_png(reduce(image), "framework", "combo_frame.png")


def combo_arrow():
    image, draw = canvas(30, 12)
    for cell, ink in ((0, (44, 48, 56, 255)), (1, (24, 92, 190, 255))):
        x0 = cell * 15
        points = s(x0 + 4, 4.5, x0 + 7.5, 8, x0 + 11, 4.5)
        draw.line(points, fill=(255, 255, 255, 150), width=4 * SCALE, joint="curve")
        draw.line(points, fill=ink, width=int(1.6 * SCALE), joint="curve")
    return save_png(reduce(image), "framework", "combo_arrow.png")


# Check box glyph sheet: four 17 x 17 cells: unchecked, unchecked hot,
# checked, checked hot. A checked box is filled with the accent colour and
# carries a white tick, so that it reads apart from the list's check marks.


def check_glyphs():
    frame = (110, 118, 130, 255)
    frame_hot = (32, 111, 214, 255)
    face = (255, 255, 255, 240)
    face_hot = (228, 240, 255, 250)
    accent = (40, 120, 220, 255)
    accent_hot = (24, 96, 200, 255)

    def cell(draw, x0, checked, hot):
        if checked:
            fill = accent_hot if hot else accent
            draw.rounded_rectangle(s(x0 + 1.5, 1.5, x0 + 15.5, 15.5), radius=3 * SCALE, fill=fill)
            draw.line(s(x0 + 4.5, 8.5, x0 + 7.3, 11.3, x0 + 12.5, 5.3), fill=(255, 255, 255, 255),
                      width=int(2.2 * SCALE), joint="curve")
        else:
            draw.rounded_rectangle(s(x0 + 1.5, 1.5, x0 + 15.5, 15.5), radius=3 * SCALE,
                                   fill=face_hot if hot else face,
                                   outline=frame_hot if hot else frame, width=SCALE)
    return save_png(glyph_sheet(CHECK_CELL, cell), "framework", "bare", "check_glyphs.png")


# ---------------------------------------------------------------------------
# Glow button face: three 13 x 28 cells at x 0 (normal), 14 (hover and
# focused) and 28 (pressed) of a 55 x 28 picture. The button's body is a
# rounded plate over the top 25 rows with a soft shadow in the three below;
# the nine-grid keeps 5 pixels at the left, right and top and 8 at the bottom.

GLOW_FACE_WIDTH = 55
GLOW_FACE_HEIGHT = 28
GLOW_CELL_WIDTH = 13


def looks_of_glow_face():
    """A mid-tone plate with a dark rim per cell, so that the white glow running
    along the rim shows on every face: top colour, bottom colour, rim."""
    return [
        ((226, 232, 242, 250), (184, 196, 214, 250), (70, 82, 104, 255)),
        ((222, 236, 252, 252), (160, 192, 236, 252), (30, 84, 170, 255)),
        ((150, 170, 200, 252), (196, 208, 226, 252), (24, 60, 130, 255)),
    ]


def glow_face():
    # The plate's rim lies on the ring the glow shows through: column 1 and
    # column 12 of a cell, row 0 and row 24 (the button's height - 4 once the
    # 8-pixel bottom is placed).
    image, _ = canvas(GLOW_FACE_WIDTH, GLOW_FACE_HEIGHT)
    for x0, (top, bottom, border) in zip((0, 14, 28), looks_of_glow_face()):
        layer, draw = canvas(GLOW_FACE_WIDTH, GLOW_FACE_HEIGHT)
        # shadow below the plate
        draw.rounded_rectangle(s(x0 + 1, 2, x0 + 13, 27.5), radius=3 * SCALE, fill=(0, 0, 0, 45))
        plate, pdraw = canvas(GLOW_FACE_WIDTH, GLOW_FACE_HEIGHT)
        for y in range(25 * SCALE):
            t = y / (25.0 * SCALE)
            color = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
            pdraw.line([(x0 * SCALE, y), ((x0 + GLOW_CELL_WIDTH) * SCALE, y)], fill=color)
        mask, mdraw = canvas(GLOW_FACE_WIDTH, GLOW_FACE_HEIGHT)
        mdraw.rounded_rectangle(s(x0 + 1, 0, x0 + 13, 25), radius=3 * SCALE, fill=(255, 255, 255, 255))
        alpha = Image.new("L", plate.size, 0)
        alpha.paste(Image.new("L", plate.size, top[3]), mask=mask.getchannel("A"))
        plate.putalpha(alpha)
        layer = Image.alpha_composite(layer, plate)
        draw = ImageDraw.Draw(layer)
        draw.rounded_rectangle(s(x0 + 1, 0, x0 + 13, 25), radius=3 * SCALE, outline=border,
                               width=SCALE)
        image = Image.alpha_composite(image, layer)
    return save_png(reduce(image), "framework", "glow_face.png")


# ---------------------------------------------------------------------------
# Message box skin bands: 2 x 160, of which the first column is stretched into
# three bands: rows 0-95 the top band, rows 76-97 read from row 97 upward
# (the middle band is drawn flipped: row 97 at its top, row 76 at its bottom)
# and rows 129-159 the bottom band. The bands lie as light panels over the
# box's own background colour.

SKIN_HEIGHT = 160


def skin_bands():
    image = Image.new("RGBA", (2, SKIN_HEIGHT), (0, 0, 0, 0))
    body = (250, 251, 253)
    footer = (236, 240, 246)

    def mix(a, b, t):
        return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))

    rows = {}
    # The top band: a brighter title area fading into the body.
    for y in range(0, 97):
        if y < 30:
            rows[y] = mix((255, 255, 255, 150), body + (226,), y / 30.0)
        else:
            rows[y] = body + (232,)
    # The middle band, flipped when drawn: row 97 meets the top band's body,
    # row 76 leads into the footer's tone.
    for y in range(76, 98):
        rows[y] = mix(footer + (232,), body + (232,), (y - 76) / 21.0)
    # Unused rows.
    for y in range(98, 129):
        rows[y] = (0, 0, 0, 0)
    # The bottom band: a separator line, then the footer.
    rows[129] = (160, 170, 186, 200)
    for y in range(130, SKIN_HEIGHT):
        rows[y] = mix(footer + (232,), (226, 231, 240, 236), (y - 130) / 29.0)
    for y, color in rows.items():
        for x in range(2):
            image.putpixel((x, y), color)
    return save_png(image, "framework", "skin_bands.png")


# ---------------------------------------------------------------------------
# Message box icons: a 200 x 40 strip of five 40 x 40 cells: x 0 stop (style
# 16), 40 warning (48), 80 question (32), 120 information (64), 160 a
# confirmation tick (128).

ICON_CELL = 40
ICON_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def draw_mark(draw, x0, text, fill, y_shift=0.0):
    from PIL import ImageFont
    font = ImageFont.truetype(ICON_FONT, 26 * SCALE)
    cx, cy = (x0 + ICON_CELL / 2.0) * SCALE, (ICON_CELL / 2.0 + y_shift) * SCALE
    draw.text((cx, cy), text, font=font, fill=fill, anchor="mm")


def msgbox_icons():
    image, draw = canvas(5 * ICON_CELL, ICON_CELL)
    white = (255, 255, 255, 255)
    shadow = (0, 0, 0, 50)
    # stop: a red disc with a white cross
    x0 = 0
    draw.ellipse(s(x0 + 3, 4, x0 + 37, 38), fill=shadow)
    draw.ellipse(s(x0 + 2, 2, x0 + 36, 36), fill=(214, 48, 49, 255))
    draw.line(s(x0 + 12, 12, x0 + 26, 26), fill=white, width=4 * SCALE)
    draw.line(s(x0 + 12, 26, x0 + 26, 12), fill=white, width=4 * SCALE)
    # warning: an amber triangle with "!"
    x0 = 40
    draw.polygon(s(x0 + 20, 4, x0 + 38, 36, x0 + 2, 36), fill=(0, 0, 0, 45))
    draw.polygon(s(x0 + 20, 2, x0 + 37, 34, x0 + 3, 34), fill=(242, 172, 32, 255))
    draw.rectangle(s(x0 + 18.2, 11, x0 + 21.8, 24), fill=(60, 40, 10, 255))
    draw.ellipse(s(x0 + 18, 26.5, x0 + 22, 30.5), fill=(60, 40, 10, 255))
    # question: a blue disc with "?"
    x0 = 80
    draw.ellipse(s(x0 + 3, 4, x0 + 37, 38), fill=shadow)
    draw.ellipse(s(x0 + 2, 2, x0 + 36, 36), fill=(40, 120, 215, 255))
    draw_mark(draw, x0 - 1, "?", white, -1.5)
    # information: a teal-blue disc with "i"
    x0 = 120
    draw.ellipse(s(x0 + 3, 4, x0 + 37, 38), fill=shadow)
    draw.ellipse(s(x0 + 2, 2, x0 + 36, 36), fill=(30, 150, 190, 255))
    draw.ellipse(s(x0 + 17, 8.5, x0 + 21, 12.5), fill=white)
    draw.rectangle(s(x0 + 17.2, 15, x0 + 20.8, 29), fill=white)
    # confirmation: a green disc with a tick
    x0 = 160
    draw.ellipse(s(x0 + 3, 4, x0 + 37, 38), fill=shadow)
    draw.ellipse(s(x0 + 2, 2, x0 + 36, 36), fill=(46, 160, 80, 255))
    draw.line(s(x0 + 10, 19, x0 + 16.5, 25.5, x0 + 27, 12), fill=white, width=4 * SCALE,
              joint="curve")
    return save_png(reduce(image), "framework", "msgbox_icons.png")


def uninstall_background():
    """The uninstaller window's background, 595 x 425 (a JPEG: no transparency).

    A warm paper gradient, a large faded symbol motif with three finder
    patterns behind the title area, and a light panel where the folder box,
    progress bar and buttons sit.
    """
    width, height = 595, 425
    image = Image.new("RGB", (width * SCALE, height * SCALE))
    draw = ImageDraw.Draw(image)
    top, bottom = (247, 243, 236), (226, 216, 203)
    for y in range(height * SCALE):
        t = y / (height * SCALE - 1)
        draw.line([(0, y), (width * SCALE, y)],
                  fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    ink = (214, 202, 188)
    module = 9
    left, upper = (width - 25 * module) // 2, 58

    def finder(mx, my):
        x, y = left + mx * module, upper + my * module
        draw.rectangle(s(x, y, x + 7 * module, y + 7 * module), fill=ink)
        draw.rectangle(s(x + module, y + module, x + 6 * module, y + 6 * module), fill=top)
        draw.rectangle(s(x + 2 * module, y + 2 * module, x + 5 * module, y + 5 * module), fill=ink)

    for mx, my in ((0, 0), (18, 0), (0, 18)):
        finder(mx, my)
    # A fixed scatter of modules between the finders (a pattern, not a code).
    seed = 20261229
    for my in range(25):
        for mx in range(25):
            if (mx < 8 and my < 8) or (mx > 16 and my < 8) or (mx < 8 and my > 16):
                continue
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            if seed % 100 < 38:
                x, y = left + mx * module, upper + my * module
                draw.rounded_rectangle(s(x + 1, y + 1, x + module - 1, y + module - 1),
                                       radius=2 * SCALE, fill=ink)
    # The panel under the controls, with a thin rule above it.
    draw.rounded_rectangle(s(118, 300, width - 118, 418), radius=10 * SCALE,
                           fill=(250, 247, 242), outline=(205, 192, 176), width=SCALE)
    image = reduce(image)
    target = os.path.join(RESOURCES, "uninstall_background.jpg")
    image.save(target, "JPEG", quality=90, optimize=True)
    return target


PICTURES = [default_image, program_icon, radio_glyphs, list_check, menu_check, combo_frame,
            combo_arrow, check_glyphs, glow_face, skin_bands, msgbox_icons, uninstall_background,
            wizard_side]

if __name__ == "__main__":
    import main_artwork  # the main window's pictures (tools/resources/main_artwork.py)

    for make in PICTURES:
        print("wrote", os.path.relpath(make(), ROOT))
    for path in main_artwork.main_window_pictures():
        print("wrote", os.path.relpath(path, ROOT))
