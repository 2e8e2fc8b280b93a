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
# Radio glyph sheet: four 17 x 17 cells side by side: unchecked, unchecked
# hot, checked, checked hot.

RADIO_CELL = 17


def radio_glyphs():
    image, draw = canvas(4 * RADIO_CELL, RADIO_CELL)
    ring = (96, 104, 116, 255)
    ring_hot = (32, 111, 214, 255)
    face = (255, 255, 255, 235)
    face_hot = (232, 242, 255, 245)
    dot = (36, 40, 48, 255)
    dot_hot = (24, 92, 190, 255)
    for cell in range(4):
        checked = cell >= 2
        hot = cell % 2 == 1
        x0 = cell * RADIO_CELL
        # A 13-pixel disc centred in the cell, a 1-pixel ring round it.
        draw.ellipse(s(x0 + 2, 2, x0 + 15, 15), fill=face_hot if hot else face,
                     outline=ring_hot if hot else ring, width=SCALE)
        if checked:
            draw.ellipse(s(x0 + 5.5, 5.5, x0 + 11.5, 11.5), fill=dot_hot if hot else dot)
    return save_png(reduce(image), "framework", "bare", "radio_glyphs.png")


# ---------------------------------------------------------------------------
# List check boxes: unchecked, unchecked hot, checked, checked hot

CHECK_CELL = 17


def list_check():
    image, draw = canvas(4 * CHECK_CELL, CHECK_CELL)
    frame = (96, 104, 116, 255)
    frame_hot = (32, 111, 214, 255)
    face = (255, 255, 255, 235)
    face_hot = (232, 242, 255, 245)
    tick = (36, 40, 48, 255)
    tick_hot = (24, 92, 190, 255)
    for cell in range(4):
        checked = cell >= 2
        hot = cell % 2 == 1
        x0 = cell * CHECK_CELL
        # A 13-pixel rounded square centred in the cell, a 1-pixel frame.
        draw.rounded_rectangle(s(x0 + 2, 2, x0 + 15, 15), radius=2 * SCALE,
                               fill=face_hot if hot else face,
                               outline=frame_hot if hot else frame, width=SCALE)
        if checked:
            draw.line(s(x0 + 4.5, 8.5, x0 + 7.5, 11.5, x0 + 12.5, 5.5),
                      fill=tick_hot if hot else tick, width=2 * SCALE, joint="curve")
    return save_png(reduce(image), "framework", "bare", "list_check.png")




# The menu's check mark: a dark tick in the 20 x 20 icon place of a row,
# stored whole (with its PNG signature).


def menu_check():
    image, draw = canvas(20, 20)
    tick = (40, 44, 52, 255)
    draw.line(s(5, 10.5, 8.5, 14, 15, 6), fill=tick, width=int(2.2 * SCALE), joint="curve")
    return save_png(reduce(image), "framework", "menu_check.png")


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


PICTURES = [default_image, program_icon, radio_glyphs, list_check, menu_check, combo_frame,
            combo_arrow]

if __name__ == "__main__":
    import main_artwork  # the main window's pictures (tools/resources/main_artwork.py)

    for make in PICTURES:
        print("wrote", os.path.relpath(make(), ROOT))
    for path in main_artwork.main_window_pictures():
        print("wrote", os.path.relpath(path, ROOT))
