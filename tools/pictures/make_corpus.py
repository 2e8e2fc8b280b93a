#!/usr/bin/python3
"""Makes the decoder's picture corpus: QR Code symbols from independent encoders
(the qrencode command and python3-segno) turned into pictures the way people take
them: scaled, rotated, perspective-warped, blurred, noised, JPEG-compressed,
inverted, coloured, with a logo, unevenly lit, tiny or huge, several per picture;
plus Kanji, ECI and structured-append symbols; and in camera conditions: steep
perspective, motion blur, shadows, bright spots and glare, curved surfaces, fingers
and stickers, blown-up thumbnails, tinted JPEG, photos of screens, coloured stock,
cards on a busy table, sheets of labels, and pictures without any symbol.

    make_corpus.py OUTDIR [--quick]

Writes OUTDIR/<name>.pgm (the grey pixels every decoder gets, after the picture's
own format was written and read back: JPEG artefacts are in it) and
OUTDIR/<name>.<png|jpg|bmp|gif> (the picture file itself), and OUTDIR/manifest.tsv:
    name <TAB> category <TAB> format <TAB> kind <TAB> texts
where texts are the expected UTF-8 texts, each hex-encoded, comma-separated (none
for a picture without a symbol), and
kind is "each" (every text is one symbol) or "sequence" (the symbols are one
structured-append sequence whose parts joined give the single text).
The same arguments always give the same files.
"""
import io
import math
import os
import random
import subprocess
import sys

import numpy as np
import segno
from PIL import Image, ImageDraw, ImageFilter

LEVELS = "LMQH"


def qrencode_matrix(text, level, version=0):
    """Module matrix (list of rows, 1 dark) from the qrencode command."""
    cmd = ["qrencode", "-o", "-", "-t", "PNG", "-s", "1", "-m", "0", "-l", level, "-8"]
    if version:
        cmd += ["-v", str(version)]
    png = subprocess.run(cmd, input=text.encode("utf-8"), check=True, capture_output=True).stdout
    a = np.array(Image.open(io.BytesIO(png)).convert("RGBA"))
    return ((a[:, :, 3] >= 128) & (a[:, :, 0] < 128)).astype(np.uint8)


def segno_matrix(qr):
    return np.array([list(row) for row in qr.matrix], dtype=np.uint8)


def render(matrix, scale, border=4, dark=0, light=255):
    """Grey picture of a matrix, `scale` pixels per module (a whole number)."""
    n = matrix.shape[0]
    full = np.full((n + 2 * border, n + 2 * border), light, dtype=np.uint8)
    full[border:border + n, border:border + n] = np.where(matrix == 1, dark, light)
    return Image.fromarray(np.kron(full, np.ones((scale, scale), dtype=np.uint8)).astype(np.uint8), "L")


def render_fractional(matrix, module, border=4):
    """Grey picture with a module size that need not be whole (area resampling)."""
    big = render(matrix, 8, border)
    side = max(8, int(round(big.width * module / 8)))
    return big.resize((side, side), Image.BOX)


def perspective_coeffs(dst, src):
    """PIL PERSPECTIVE coefficients mapping output points dst to input points src."""
    rows, rhs = [], []
    for (x, y), (u, v) in zip(dst, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rhs.append(u)
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs.append(v)
    return np.linalg.solve(np.array(rows, float), np.array(rhs, float)).tolist()


def warp(img, rng, amount, fill=255):
    """Perspective: the corners pulled in by up to `amount` of the side."""
    w, h = img.size
    pad = int(max(w, h) * amount) + 4
    out_w, out_h = w + 2 * pad, h + 2 * pad
    src = [(0, 0), (w, 0), (w, h), (0, h)]
    dst = []
    for (x, y) in src:
        dx = rng.uniform(-amount, amount) * w
        dy = rng.uniform(-amount, amount) * h
        dst.append((x + pad + dx, y + pad + dy))
    coeffs = perspective_coeffs(dst, src)
    return img.transform((out_w, out_h), Image.PERSPECTIVE, coeffs, Image.BICUBIC, fillcolor=fill)


def add_noise(img, rng, sigma):
    a = np.array(img, dtype=np.float32)
    nrng = np.random.default_rng(rng.randrange(1 << 30))
    a += nrng.normal(0, sigma, a.shape)
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), img.mode)


def uneven(img, rng, dimmest):
    a = np.array(img, dtype=np.float32)
    h, w = a.shape[:2]
    angle = rng.uniform(0, 2 * math.pi)
    yy, xx = np.mgrid[0:h, 0:w]
    t = (xx * math.cos(angle) + yy * math.sin(angle))
    t = (t - t.min()) / max(1e-6, t.max() - t.min())
    f = 1 - (1 - dimmest) * t
    if a.ndim == 3:
        f = f[:, :, None]
    return Image.fromarray(np.clip(a * f, 0, 255).astype(np.uint8), img.mode)


def with_margin(img, margin, fill=255):
    out = Image.new(img.mode, (img.width + 2 * margin, img.height + 2 * margin), fill)
    out.paste(img, (margin, margin))
    return out


def wrap_cylinder(img, bend):
    """A grey picture wrapped round a vertical cylinder seen from the front; `bend` is
    half the angle the picture's width covers. The surface turns away from the camera
    towards the sides, and is shaded there."""
    flat = np.array(img, dtype=np.uint8)
    h, w = flat.shape
    radius = (w / 2) / math.sin(bend)
    out_w = int(2 * radius * math.sin(bend)) + 20
    xs = np.arange(out_w) - out_w / 2
    valid = np.abs(xs) < radius * math.sin(bend)
    src_x = np.where(valid, radius * np.arcsin(np.clip(xs / radius, -1, 1)) + w / 2, -1)
    shade = np.where(valid, 0.75 + 0.25 * np.cos(np.arcsin(np.clip(xs / radius, -1, 1))), 1)
    out = np.full((h, out_w), 255, dtype=np.float32)
    for xo in range(out_w):
        sx = src_x[xo]
        if 0 <= sx < w - 1:
            x0 = int(sx)
            f = sx - x0
            out[:, xo] = (flat[:, x0] * (1 - f) + flat[:, x0 + 1] * f) * shade[xo]
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "L")


def gaussian(img, sigma):
    return img.filter(ImageFilter.GaussianBlur(sigma)) if sigma > 0 else img


def lit(img, factor):
    """Every pixel times `factor` (a light field of the picture's size, or a number)."""
    a = np.array(img, dtype=np.float32)
    f = np.asarray(factor, dtype=np.float32)
    if a.ndim == 3 and f.ndim == 2:
        f = f[:, :, None]
    return Image.fromarray(np.clip(a * f, 0, 255).astype(np.uint8), img.mode)


def smoothstep(t):
    t = np.clip(t, 0, 1)
    return t * t * (3 - 2 * t)


def tilted_view(matrix, rng, ratio, far_module, margin=12):
    """A symbol photographed at a steep angle: a trapezoid whose far edge is `ratio` of
    the near one, as high as the near edge is wide (so that modules at the far side
    are square again, about `far_module` pixels), turned any way in the picture.
    Rendered at twice the size and reduced by area, as a lens and sensor would."""
    n = matrix.shape[0] + 8
    near = far_module * n / ratio
    height = near * rng.uniform(0.85, 1.0)
    shift = rng.uniform(-0.15, 0.15) * near
    quad = [((1 - ratio) * near / 2 + shift, 0), ((1 + ratio) * near / 2 + shift, 0), (near, height), (0, height)]
    cx, cy = near / 2, height / 2
    turn = rng.uniform(0, 2 * math.pi)
    corners = [((x - cx) * math.cos(turn) - (y - cy) * math.sin(turn), (x - cx) * math.sin(turn) + (y - cy) * math.cos(turn))
               for (x, y) in quad]
    x0 = min(p[0] for p in corners) - margin
    y0 = min(p[1] for p in corners) - margin
    out_w = int(max(p[0] for p in corners) - x0 + margin)
    out_h = int(max(p[1] for p in corners) - y0 + margin)
    scale = max(2, int(math.ceil(2 * far_module / ratio)))
    src = render(matrix, scale)
    side = src.width
    dst = [(2 * (px - x0), 2 * (py - y0)) for (px, py) in corners]
    coeffs = perspective_coeffs(dst, [(0, 0), (side, 0), (side, side), (0, side)])
    big = src.transform((2 * out_w, 2 * out_h), Image.PERSPECTIVE, coeffs, Image.BICUBIC, fillcolor=255)
    return big.resize((out_w, out_h), Image.BOX)


def motion_blur(img, length, angle):
    """The camera moved `length` pixels along `angle` while the shutter was open."""
    steps = max(2, int(math.ceil(length)) + 1)
    acc = np.zeros(np.array(img).shape, dtype=np.float32)
    for k in range(steps):
        t = (k / (steps - 1) - 0.5) * length
        moved = img.transform(img.size, Image.AFFINE, (1, 0, -t * math.cos(angle), 0, 1, -t * math.sin(angle)),
                              Image.BILINEAR, fillcolor=255 if img.mode == "L" else (255,) * 3)
        acc += np.array(moved, dtype=np.float32)
    return Image.fromarray(np.clip(acc / steps, 0, 255).astype(np.uint8), img.mode)


def bayer(rgb):
    """Through a sensor's RGGB colour filter and a bilinear demosaic: fine colour
    patterns alias into coloured and grey moiré."""
    a = np.array(rgb, dtype=np.float32)
    h, w, _ = a.shape
    mask = np.zeros((h, w, 3), dtype=np.float32)
    mask[0::2, 0::2, 0] = 1
    mask[0::2, 1::2, 1] = 1
    mask[1::2, 0::2, 1] = 1
    mask[1::2, 1::2, 2] = 1
    raw = a * mask
    out = np.zeros_like(a)
    for ch in range(3):
        s = np.zeros((h + 2, w + 2), dtype=np.float32)
        n = np.zeros((h + 2, w + 2), dtype=np.float32)
        s[1:-1, 1:-1] = raw[:, :, ch]
        n[1:-1, 1:-1] = mask[:, :, ch]
        acc = np.zeros((h, w), dtype=np.float32)
        cnt = np.zeros((h, w), dtype=np.float32)
        for dy in range(3):
            for dx in range(3):
                wgt = (2 - abs(dy - 1)) * (2 - abs(dx - 1))
                acc += wgt * s[dy:dy + h, dx:dx + w]
                cnt += wgt * n[dy:dy + h, dx:dx + w]
        out[:, :, ch] = np.where(mask[:, :, ch] > 0, raw[:, :, ch], acc / np.maximum(cnt, 1e-6))
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "RGB")


def paste_rotated(canvas, tile, centre, angle):
    """Pastes a tile turned by `angle` degrees with its centre at `centre`."""
    mask = Image.new("L", tile.size, 255).rotate(angle, Image.BICUBIC, expand=True)
    turned = tile.rotate(angle, Image.BICUBIC, expand=True)
    canvas.paste(turned, (int(centre[0] - turned.width / 2), int(centre[1] - turned.height / 2)), mask)


KANJI = ("日本語漢字読取試験東京都千代田区大阪府京都市名古屋横浜札幌福岡神戸川崎広島仙台北九州千葉新潟"
         "浜松熊本静岡岡山鹿児島船橋宇都宮電話番号住所氏名会社部署営業時間駅前通商店街図書館病院学校")


def random_text(rng, n):
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:/-_?=&%"
    return "".join(rng.choice(alphabet) for _ in range(n))


class Corpus:
    def __init__(self, out):
        self.out = out
        self.rows = []

    def add(self, name, category, img, texts, fmt="png", kind="each", quality=85):
        """Writes the picture in its format, reads it back and stores the grey pixels."""
        path = os.path.join(self.out, name + "." + fmt)
        if fmt == "jpg":
            img.convert("RGB").save(path, "JPEG", quality=quality)
        elif fmt == "gif":
            img.convert("P", palette=Image.ADAPTIVE, colors=256).save(path, "GIF")
        elif fmt == "bmp":
            img.convert("RGB" if img.mode != "L" else "L").save(path, "BMP")
        else:
            img.save(path, "PNG")
        grey = Image.open(path).convert("L")
        grey.save(os.path.join(self.out, name + ".pgm"))
        hexes = ",".join(t.encode("utf-8").hex() for t in texts)
        self.rows.append("\t".join([name, category, fmt, kind, hexes]))

    def write_manifest(self):
        with open(os.path.join(self.out, "manifest.tsv"), "w") as f:
            f.write("\n".join(self.rows) + "\n")


def symbol(rng, text=None, level=None, length=None):
    level = level or rng.choice(LEVELS)
    text = text or random_text(rng, length or rng.randrange(5, 300))
    return text, level, qrencode_matrix(text, level)


def make(out, quick):
    os.makedirs(out, exist_ok=True)
    c = Corpus(out)
    rng = random.Random(20261221)
    per = 4 if quick else 12

    for i in range(per):   # clean, whole-number scales, all sizes
        text, level, m = symbol(rng, length=rng.choice([5, 40, 120, 400, 900, 1800]))
        c.add("clean_%02d" % i, "clean", render(m, rng.choice([2, 3, 4, 6, 8])), [text], fmt=rng.choice(["png", "bmp", "gif"]))

    for i in range(per):   # any rotation
        text, level, m = symbol(rng)
        img = render(m, rng.choice([3, 4, 5])).rotate(rng.uniform(0, 360), Image.BICUBIC, expand=True, fillcolor=255)
        c.add("rotated_%02d" % i, "rotated", with_margin(img, 10), [text])

    for i in range(per):   # perspective (a photo of a screen or of paper)
        text, level, m = symbol(rng, length=rng.randrange(5, 200))
        img = warp(render(m, rng.choice([4, 5, 6])), rng, rng.uniform(0.05, 0.16))
        c.add("perspective_%02d" % i, "perspective", img, [text])

    for i in range(per):   # blur
        text, level, m = symbol(rng, length=rng.randrange(5, 250))
        scale = rng.choice([4, 5, 6])
        img = render(m, scale).filter(ImageFilter.GaussianBlur(scale * rng.uniform(0.2, 0.45)))
        c.add("blur_%02d" % i, "blur", img, [text])

    for i in range(per):   # noise
        text, level, m = symbol(rng, length=rng.randrange(5, 250))
        img = add_noise(render(m, rng.choice([3, 4, 5])), rng, rng.uniform(15, 45))
        c.add("noise_%02d" % i, "noise", img, [text])

    for i in range(per):   # JPEG artefacts, sometimes rotated
        text, level, m = symbol(rng, length=rng.randrange(5, 300))
        img = render_fractional(m, rng.uniform(2.5, 5))
        if rng.random() < 0.5:
            img = img.rotate(rng.uniform(-30, 30), Image.BICUBIC, expand=True, fillcolor=255)
        c.add("jpeg_%02d" % i, "jpeg", img, [text], fmt="jpg", quality=rng.choice([10, 15, 25, 40]))

    for i in range(per):   # light on dark
        text, level, m = symbol(rng)
        img = Image.eval(render(m, rng.choice([3, 4, 5])), lambda p: 255 - p)
        c.add("inverted_%02d" % i, "inverted", img, [text])

    palette = [((20, 40, 120), (250, 240, 200)), ((120, 0, 0), (255, 255, 255)), ((0, 90, 40), (220, 255, 220)),
               ((60, 0, 90), (255, 230, 120)), ((0, 0, 0), (120, 200, 255)), ((90, 60, 20), (240, 230, 210))]
    for i in range(per):   # coloured modules and backgrounds
        text, level, m = symbol(rng)
        dark, light = palette[i % len(palette)]
        g = np.array(render(m, rng.choice([3, 4, 5])), dtype=np.float32) / 255
        rgb = np.stack([dark[k] * (1 - g) + light[k] * g for k in range(3)], axis=2).astype(np.uint8)
        c.add("colour_%02d" % i, "colour", Image.fromarray(rgb, "RGB"), [text], fmt=rng.choice(["png", "jpg"]))

    for i in range(per):   # a logo over the centre at level H (Q for the smaller ones)
        text, level, m = symbol(rng, level=rng.choice("QH"), length=rng.randrange(20, 200))
        scale = rng.choice([4, 5, 6])
        img = render(m, scale).convert("RGB")
        n = m.shape[0]
        frac = 0.22 if level == "H" else 0.15
        side = int(n * frac * scale)
        x0 = (img.width - side) // 2
        d = ImageDraw.Draw(img)
        d.rectangle([x0 - scale, x0 - scale, x0 + side + scale, x0 + side + scale], fill=(255, 255, 255))
        d.ellipse([x0, x0, x0 + side, x0 + side], fill=(200, 30, 30))
        d.text((x0 + side // 4, x0 + side // 3), "Tv", fill=(255, 255, 255))
        c.add("logo_%02d" % i, "logo", img, [text])

    for i in range(per):   # uneven light
        text, level, m = symbol(rng)
        img = uneven(render(m, rng.choice([3, 4, 5])), rng, rng.uniform(0.25, 0.5))
        c.add("uneven_%02d" % i, "uneven", img, [text])

    for i in range(per):   # small modules, about 2 pixels
        text, level, m = symbol(rng, length=rng.randrange(20, 600))
        img = render_fractional(m, rng.uniform(1.8, 2.6))
        c.add("small_%02d" % i, "small", with_margin(img, 6), [text])

    for i in range(max(2, per // 3)):   # large pictures: 2,000 pixels and more
        text, level, m = symbol(rng, length=rng.randrange(20, 500))
        side = rng.choice([2000, 2500, 3000])
        img = render_fractional(m, side / (m.shape[0] + 8))
        if i % 2:
            img = img.rotate(rng.uniform(-20, 20), Image.BICUBIC, fillcolor=255)
        c.add("large_%02d" % i, "large", img, [text], fmt=rng.choice(["png", "jpg"]))

    for i in range(per):   # several symbols in one picture
        count = rng.choice([2, 3, 4])
        texts, tiles = [], []
        for k in range(count):
            text, level, m = symbol(rng, length=rng.randrange(5, 120))
            texts.append(text)
            tiles.append(render(m, 4))
        width = sum(t.width for t in tiles) + 20 * (count + 1)
        height = max(t.height for t in tiles) + 40
        img = Image.new("L", (width, height), 255)
        x = 20
        for t in tiles:
            img.paste(t, (x, 20 + rng.randrange(0, 20)))
            x += t.width + 20
        c.add("multi_%02d" % i, "multi", img, texts)

    for i in range(per):   # photo-like: perspective, blur, noise, light and JPEG together
        text, level, m = symbol(rng, length=rng.randrange(10, 150))
        scale = rng.choice([4, 5, 6])
        img = warp(render(m, scale), rng, rng.uniform(0.03, 0.1), fill=235)
        img = img.filter(ImageFilter.GaussianBlur(scale * 0.25))
        img = uneven(img, rng, 0.55)
        img = add_noise(img, rng, 10)
        c.add("photo_%02d" % i, "photo", img, [text], fmt="jpg", quality=rng.choice([30, 50, 70]))

    # Harder cases, where decoders differ.
    for i in range(per):   # strong perspective with rotation
        text, level, m = symbol(rng, length=rng.randrange(10, 200))
        img = render(m, rng.choice([4, 5, 6])).rotate(rng.uniform(0, 360), Image.BICUBIC, expand=True, fillcolor=255)
        c.add("hard_perspective_%02d" % i, "hard_persp", warp(img, rng, rng.uniform(0.15, 0.24)), [text])

    for i in range(per):   # heavy blur
        text, level, m = symbol(rng, length=rng.randrange(10, 200))
        scale = rng.choice([4, 5, 6, 8])
        img = render(m, scale).filter(ImageFilter.GaussianBlur(scale * rng.uniform(0.4, 0.55)))
        c.add("hard_blur_%02d" % i, "hard_blur", img, [text])

    for i in range(per):   # very low JPEG quality on small modules
        text, level, m = symbol(rng, length=rng.randrange(10, 300))
        img = render_fractional(m, rng.uniform(2.5, 3.5))
        c.add("hard_jpeg_%02d" % i, "hard_jpeg", img, [text], fmt="jpg", quality=rng.choice([4, 6, 8]))

    for i in range(per):   # tiny modules, 1.4 to 1.9 pixels
        text, level, m = symbol(rng, length=rng.randrange(10, 300))
        c.add("tiny_%02d" % i, "tiny", with_margin(render_fractional(m, rng.uniform(1.4, 1.9)), 6), [text])

    for i in range(per):   # low contrast with noise
        text, level, m = symbol(rng)
        g = np.array(render(m, rng.choice([3, 4, 5])), dtype=np.float32) / 255
        lo, hi = rng.uniform(70, 110), rng.uniform(140, 180)
        img = Image.fromarray((lo + (hi - lo) * g).astype(np.uint8), "L")
        c.add("lowcontrast_%02d" % i, "low_contrast", add_noise(img, rng, rng.uniform(6, 14)), [text])

    for i in range(per):   # large versions, rotated and noised
        text, level, m = symbol(rng, level="L", length=rng.randrange(900, 2900))
        img = render(m, 3).rotate(rng.uniform(-40, 40), Image.BICUBIC, expand=True, fillcolor=255)
        c.add("bigversion_%02d" % i, "big_version", add_noise(img, rng, 12), [text])

    for i in range(per):   # large versions photographed at an angle
        text, level, m = symbol(rng, level=rng.choice("LM"), length=rng.randrange(500, 1800))
        img = warp(render(m, rng.choice([3, 4])), rng, rng.uniform(0.04, 0.1))
        c.add("bigpersp_%02d" % i, "big_persp", img, [text], fmt="jpg", quality=75)

    for i in range(per):   # a symbol on a curved surface (a bottle, a bent page)
        text, level, m = symbol(rng, length=rng.randrange(50, 600))
        img = wrap_cylinder(render(m, rng.choice([3, 4, 5])), rng.uniform(0.5, 1.0))
        c.add("curved_%02d" % i, "curved", img, [text], fmt="jpg", quality=80)

    for i in range(per):   # several symbols, each turned its own way
        count = rng.choice([2, 3, 4])
        texts, tiles = [], []
        for k in range(count):
            text, level, m = symbol(rng, length=rng.randrange(5, 100))
            texts.append(text)
            tiles.append(render(m, 4).rotate(rng.uniform(0, 360), Image.BICUBIC, expand=True, fillcolor=255))
        width = sum(t.width for t in tiles) + 10 * (count + 1)
        img = Image.new("L", (width, max(t.height for t in tiles) + 20), 255)
        x = 10
        for t in tiles:
            img.paste(t, (x, 10))
            x += t.width + 10
        c.add("multi_rotated_%02d" % i, "multi_rot", img, texts)

    def texture(size, lo, hi):
        """A smooth random picture with grey levels between lo and hi."""
        small = np.array(add_noise(Image.new("L", (max(2, size // 16),) * 2, 128), rng, 60), dtype=np.float32)
        big = np.array(Image.fromarray(small.astype(np.uint8)).resize((size, size), Image.BICUBIC), dtype=np.float32)
        big = (big - big.min()) / max(1.0, big.max() - big.min())
        return lo + (hi - lo) * big

    for i in range(per):   # modules and background taken from pictures (the beautify tab)
        text, level, m = symbol(rng, level=rng.choice("MQH"), length=rng.randrange(10, 150))
        g = np.array(render(m, rng.choice([4, 5, 6]), border=1), dtype=np.float32) / 255
        side = g.shape[0]
        img = texture(side, 0, 110) * (1 - g) + texture(side, 150, 255) * g
        c.add("textured_%02d" % i, "textured", Image.fromarray(img.astype(np.uint8), "L"), [text], fmt="jpg", quality=80)

    for i in range(per):   # a symbol among text and lines (a screenshot of a page)
        text, level, m = symbol(rng, length=rng.randrange(10, 150))
        tile = render(m, rng.choice([3, 4]))
        img = Image.new("L", (tile.width * 3, tile.height * 2), 255)
        d = ImageDraw.Draw(img)
        for k in range(120):
            x, y = rng.randrange(img.width), rng.randrange(img.height)
            if rng.random() < 0.5:
                d.text((x, y), random_text(rng, rng.randrange(3, 20)), fill=rng.randrange(0, 120))
            else:
                d.line([x, y, x + rng.randrange(-80, 80), y + rng.randrange(-80, 80)], fill=rng.randrange(0, 120),
                       width=rng.randrange(1, 4))
        img.paste(tile, (rng.randrange(0, img.width - tile.width), rng.randrange(0, img.height - tile.height)))
        c.add("page_%02d" % i, "page", img, [text])

    # segno: Kanji, ECI, numeric and alphanumeric, structured append.
    special = [
        ("kanji", segno.make("漢字の読み取りテスト", mode="kanji", error="m", micro=False), "漢字の読み取りテスト"),
        ("kanji2", segno.make("東京都千代田区", mode="kanji", error="q", micro=False), "東京都千代田区"),
        ("eci_utf8", segno.make("Grüße, €100 — 二维码", eci=True, encoding="utf-8", micro=False), "Grüße, €100 — 二维码"),
        ("eci_latin1", segno.make("Äpfel und Öl", eci=True, encoding="latin-1", micro=False), "Äpfel und Öl"),
        ("numeric", segno.make("31415926535897932384626433832795028841971", micro=False), "31415926535897932384626433832795028841971"),
        ("alnum", segno.make("HTTP://EXAMPLE.COM/ABC-123", micro=False), "HTTP://EXAMPLE.COM/ABC-123"),
        ("utf8", segno.make("中文内容：二维码解码", micro=False, encoding="utf-8"), "中文内容：二维码解码"),
    ]
    for name, qr, text in special:
        c.add("segno_" + name, "segno", render(segno_matrix(qr), 4), [text])
    for i, (text, count) in enumerate([("Structured append across symbols. " * 3, 2),
                                       ("The quick brown fox jumps over the lazy dog. " * 4, 3)]):
        seq = segno.make_sequence(text, symbol_count=count, error="m")
        tiles = [render(segno_matrix(q), 4) for q in seq]
        width = sum(t.width for t in tiles) + 20 * (len(tiles) + 1)
        img = Image.new("L", (width, max(t.height for t in tiles) + 40), 255)
        x = 20
        for t in tiles:
            img.paste(t, (x, 20))
            x += t.width + 20
        c.add("segno_sequence_%d" % i, "segno", img, [text], kind="sequence")

    # Camera conditions. Each category below draws its own parameters at random in a
    # range where at least one decoder tried reads many, and uses many seeds.
    for i in range(per):   # strong perspective, small far modules, light blur, JPEG
        # The far edge 0.62 to 0.75 of the near one: far modules a quarter to two fifths
        # of the near ones' area.
        level = rng.choice("MH")
        version = rng.randrange(18, 25)
        text = random_text(rng, rng.randrange(20, 150))
        m = qrencode_matrix(text, level, version)
        img = tilted_view(m, rng, rng.uniform(0.62, 0.75), rng.uniform(2.5, 3.8))
        img = add_noise(gaussian(img, rng.uniform(0.75, 0.95)), rng, 3)
        c.add("far_persp_%02d" % i, "far_persp", img, [text], fmt="jpg", quality=rng.choice([75, 85, 92]))

    for i in range(per):   # dim, blurred, noisy Kanji symbols
        version = rng.choice([7, 8, 8, 9])
        level = rng.choice("HHQ")
        text = "".join(rng.choice(KANJI) for _ in range(rng.randrange(12, 30)))
        qr = segno.make(text, mode="kanji", error=level.lower(), version=version, boost_error=False, micro=False)
        img = with_margin(render_fractional(segno_matrix(qr), rng.uniform(4.2, 5.0)), 8)
        img = gaussian(img, rng.uniform(1.3, 1.85))
        img = add_noise(lit(img, rng.uniform(0.28, 0.42)), rng, rng.uniform(10, 16))
        c.add("dim_kanji_%02d" % i, "dim_kanji", img, [text], fmt="jpg", quality=rng.choice([75, 85, 92]))

    for i in range(per):   # the camera moved while the shutter was open
        text, level, m = symbol(rng, length=rng.randrange(10, 250))
        module = rng.uniform(4, 7)
        img = render_fractional(m, module).rotate(rng.uniform(0, 360), Image.BICUBIC, expand=True, fillcolor=255)
        img = motion_blur(img, module * rng.uniform(0.5, 1.3), rng.uniform(0, math.pi))
        c.add("motion_blur_%02d" % i, "motion_blur", add_noise(img, rng, 4), [text], fmt="jpg", quality=85)

    for i in range(per):   # soft shadows: an edge through a finder, or a phone over a third
        if i % 2 == 0:
            level, version = rng.choice("QQMH"), rng.choice([2, 3, 3, 4])
            text = random_text(rng, rng.randrange(5, 25))
            m = qrencode_matrix(text, level, version)
            module = rng.uniform(5.0, 6.0)
            img = render_fractional(m, module)
            w, h = img.size
            n = m.shape[0]
            # The edge runs through the centre of the top-left or bottom-left finder.
            fx = (4 + 3.5) * module
            fy = fx if rng.random() < 0.5 else (4 + n - 3.5) * module
            angle = rng.uniform(0, 2 * math.pi)
            yy, xx = np.mgrid[0:h, 0:w]
            t = (xx + 0.5 - fx) * math.cos(angle) + (yy + 0.5 - fy) * math.sin(angle)
            soft = module * rng.uniform(0.5, 2.5)
            shade = 1 / rng.uniform(3.6, 4.0)
            field = shade + (1 - shade) * smoothstep(t / soft + 0.5)
        else:
            level, version = rng.choice("LLM"), rng.choice([9, 10, 11, 11, 12])
            text = random_text(rng, rng.randrange(30, 120))
            m = qrencode_matrix(text, level, version)
            module = rng.uniform(4.0, 5.2)
            img = render_fractional(m, module)
            w, h = img.size
            # A phone held over the left third: a rounded dark shape with a soft edge.
            phone = Image.new("L", (w, h), 0)
            right = int(rng.uniform(0.30, 0.38) * w)
            top = int(rng.uniform(-0.2, 0.15) * h)
            ImageDraw.Draw(phone).rounded_rectangle([-w // 2, top, right, top + int(1.2 * h)], radius=int(0.08 * w),
                                                    fill=255)
            phone = gaussian(phone, module * rng.uniform(0.8, 2.0))
            shade = 1 / rng.uniform(3.7, 4.0)
            field = 1 - (1 - shade) * np.array(phone, dtype=np.float32) / 255
        img = add_noise(lit(img, field), rng, 3)
        c.add("shadow_%02d" % i, "shadow", img, [text], fmt="jpg", quality=85)

    for i in range(per):   # bright spots and small shadows from lamps and objects
        text, level, m = symbol(rng, level=rng.choice("MQH"), length=rng.randrange(10, 200))
        img = warp(render_fractional(m, rng.uniform(3.5, 6)), rng, rng.uniform(0.02, 0.07))
        a = np.array(img, dtype=np.float32)
        h, w = a.shape
        yy, xx = np.mgrid[0:h, 0:w]
        for k in range(rng.randrange(1, 4)):
            cx, cy, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.06, 0.18) * w
            g = np.exp(-((xx - cx) ** 2 + (yy - cy) ** 2) / (2 * r * r))
            if rng.random() < 0.6:
                a = a + (255 - a) * g * rng.uniform(0.4, 0.75)
            else:
                a = a * (1 - g * rng.uniform(0.3, 0.6))
        img = add_noise(Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L"), rng, 3)
        c.add("spots_%02d" % i, "spots", img, [text], fmt="jpg", quality=80)

    for i in range(per):   # glare: a bright sheen across glossy paper or a screen
        text, level, m = symbol(rng, level=rng.choice("MQH"), length=rng.randrange(10, 200))
        img = warp(render_fractional(m, rng.uniform(3.5, 6)), rng, rng.uniform(0.02, 0.07))
        a = np.array(img, dtype=np.float32)
        h, w = a.shape
        yy, xx = np.mgrid[0:h, 0:w]
        angle = rng.uniform(0, math.pi)
        t = (xx - rng.uniform(0.3, 0.7) * w) * math.cos(angle) + (yy - rng.uniform(0.3, 0.7) * h) * math.sin(angle)
        band = np.exp(-(t / (rng.uniform(0.05, 0.15) * w)) ** 2)
        a = a + (255 - a) * band * rng.uniform(0.5, 0.8)
        img = add_noise(Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L"), rng, 3)
        c.add("glare_%02d" % i, "glare", img, [text], fmt="jpg", quality=80)

    for i in range(per):   # a bottle or a can: gently curved, lying or standing, turned a little
        text, level, m = symbol(rng, length=rng.randrange(10, 300))
        img = wrap_cylinder(render_fractional(m, rng.uniform(3.5, 5.5)), rng.uniform(0.3, 0.55))
        if rng.random() < 0.5:
            img = img.transpose(Image.TRANSPOSE)
        img = img.rotate(rng.uniform(-12, 12), Image.BICUBIC, expand=True, fillcolor=255)
        c.add("cylinder_%02d" % i, "cylinder", add_noise(img, rng, 3), [text], fmt="jpg", quality=85)

    for i in range(per):   # a finger over an edge, a price sticker over the data
        text, level, m = symbol(rng, level=rng.choice("QH"), length=rng.randrange(20, 200))
        module = rng.uniform(4, 6)
        img = render_fractional(m, module).convert("RGB")
        w, h = img.size
        n = m.shape[0]
        q0, q1 = 4 * module, (4 + n) * module   # the symbol's own square
        d = ImageDraw.Draw(img)
        if i % 2 == 0:   # a finger from the bottom or right edge, between the finders
            width = rng.uniform(0.14, 0.2) * (q1 - q0)
            reach = rng.uniform(0.12, 0.22) * (q1 - q0)
            along = q0 + rng.uniform(0.4, 0.7) * (q1 - q0)
            skin = (rng.randrange(200, 235), rng.randrange(150, 185), rng.randrange(110, 150))
            if rng.random() < 0.5:
                box = [along - width / 2, q1 - reach, along + width / 2, h + width]
            else:
                box = [q1 - reach, along - width / 2, w + width, along + width / 2]
            d.rounded_rectangle(box, radius=int(width / 2), fill=skin)
            img = gaussian(img, 0.8)
        else:   # a sticker with writing on it, inside the data area
            sw, sh = rng.uniform(0.15, 0.22) * (q1 - q0), rng.uniform(0.1, 0.16) * (q1 - q0)
            x = q0 + rng.uniform(0.3, 0.8) * (q1 - q0) - sw / 2
            y = q0 + rng.uniform(0.3, 0.8) * (q1 - q0) - sh / 2
            d.rectangle([x, y, x + sw, y + sh], fill=rng.choice([(255, 250, 240), (250, 220, 60), (240, 90, 80)]))
            d.text((x + 3, y + 2), "%d.%02d" % (rng.randrange(1, 99), rng.randrange(100)), fill=(20, 20, 20))
        c.add("occluded_%02d" % i, "occluded", add_noise(img, rng, 3), [text], fmt="jpg", quality=85)

    for i in range(per):   # a small thumbnail blown up by a viewer
        text, level, m = symbol(rng, length=rng.randrange(5, 120))
        small = with_margin(render_fractional(m, rng.uniform(1.4, 2.2)), 4)
        buf = io.BytesIO()
        small.save(buf, "JPEG", quality=rng.choice([50, 70, 85]))
        small = Image.open(io.BytesIO(buf.getvalue())).convert("L")
        factor = rng.uniform(2.0, 4.0)
        img = small.resize((int(small.width * factor), int(small.height * factor)),
                           rng.choice([Image.BILINEAR, Image.BICUBIC]))
        c.add("thumbnail_%02d" % i, "thumbnail", img, [text], fmt=rng.choice(["png", "jpg"]))

    tints = [(1.0, 0.85, 0.6), (0.7, 0.85, 1.0), (0.8, 1.0, 0.75), (1.0, 0.75, 0.85), (0.95, 0.95, 0.7)]
    for i in range(per):   # tinted light and a low-quality colour JPEG
        text, level, m = symbol(rng, length=rng.randrange(10, 250))
        g = np.array(render_fractional(m, rng.uniform(3, 5)), dtype=np.float32) / 255
        tint = tints[i % len(tints)]
        lo, hi = rng.uniform(10, 50), rng.uniform(190, 250)
        rgb = np.stack([(lo + (hi - lo) * g) * tint[k] for k in range(3)], axis=2)
        img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
        if rng.random() < 0.5:
            img = img.rotate(rng.uniform(-25, 25), Image.BICUBIC, expand=True, fillcolor=tuple(int(hi * t) for t in tint))
        c.add("tinted_jpeg_%02d" % i, "tinted_jpeg", img, [text], fmt="jpg", quality=rng.choice([10, 15, 20]))

    for i in range(per):   # a photo of a screen: sub-pixel stripes beat against the sensor's filter
        level, version = rng.choice("LLM"), rng.choice([9, 10, 11, 11, 12])
        text = random_text(rng, rng.randrange(30, 120))
        m = qrencode_matrix(text, level, version)
        screen = np.array(render(m, rng.choice([2, 3, 4])), dtype=np.float32)
        sub = np.kron(screen, np.ones((3, 3), dtype=np.float32))
        hi = np.zeros(sub.shape + (3,), dtype=np.float32)
        for ch in range(3):
            hi[:, ch::3, ch] = sub[:, ch::3]
        hi[2::3, :, :] *= 0.5   # the dark rows between pixels
        src = Image.fromarray(hi.astype(np.uint8), "RGB")
        module = rng.uniform(4.2, 5.0)
        per_module = src.width / (m.shape[0] + 8)
        f = module / per_module
        # The lens softens the stripes a little before the sensor samples them.
        src = gaussian(src, rng.uniform(0.15, 0.5) / f)
        out_side = int(src.width * f * 1.3)
        turn = math.radians(rng.uniform(-8, 8))
        # Output to screen: scale, turn, a little perspective.
        cs, sn = math.cos(turn) / f, math.sin(turn) / f
        ox = src.width / 2 - (cs * out_side / 2 - sn * out_side / 2)
        oy = src.height / 2 - (sn * out_side / 2 + cs * out_side / 2)
        k = rng.uniform(-0.08, 0.08) / out_side
        img = src.transform((out_side, out_side), Image.PERSPECTIVE, (cs, -sn, ox, sn, cs, oy, k, 0), Image.BILINEAR,
                            fillcolor=(0, 0, 0))
        img = bayer(img)
        img = add_noise(img, rng, 4)
        c.add("screen_moire_%02d" % i, "screen_moire", img, [text], fmt="jpg", quality=85)

    for i in range(per):   # printed on coloured stock in colours of little contrast
        text, level, m = symbol(rng, length=rng.randrange(10, 250))
        g = np.array(render_fractional(m, rng.uniform(3, 5)), dtype=np.float32) / 255
        light = np.array([rng.uniform(150, 255) for _ in range(3)])
        dark = light * rng.uniform(0.5, 0.7) + np.array([rng.uniform(-20, 20) for _ in range(3)])
        rgb = dark[None, None, :] * (1 - g[:, :, None]) + light[None, None, :] * g[:, :, None]
        img = add_noise(Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB"), rng, 4)
        c.add("colour_stock_%02d" % i, "colour_stock", img, [text], fmt="jpg", quality=rng.choice([60, 75, 85]))

    for i in range(per):   # several cards on a busy table
        side = 900
        bg = np.stack([texture(side, rng.uniform(20, 80), rng.uniform(120, 220)) for _ in range(3)], axis=2)
        scene = Image.fromarray(bg.astype(np.uint8), "RGB").resize((side, int(side * 0.75)), Image.BICUBIC)
        count = rng.choice([2, 3, 4])
        slots = [(225, 170), (675, 170), (225, 505), (675, 505)]
        rng.shuffle(slots)
        texts = []
        for k in range(count):
            text, level, m = symbol(rng, length=rng.randrange(5, 80))
            texts.append(text)
            tile = render_fractional(m, rng.uniform(3, 4)).convert("RGB")
            card = Image.new("RGB", (tile.width + 60, tile.height + 40), (rng.randrange(230, 256),) * 3)
            card.paste(tile, (8, 20))
            ImageDraw.Draw(card).text((tile.width + 12, 30), random_text(rng, 6), fill=(30, 30, 30))
            paste_rotated(scene, card, (slots[k][0] + rng.uniform(-30, 30), slots[k][1] + rng.uniform(-20, 20)),
                          rng.uniform(-30, 30))
        img = add_noise(gaussian(warp(scene, rng, 0.04, fill=(90, 90, 90)), 0.6), rng, 4)
        c.add("cards_%02d" % i, "cards", img, texts, fmt="jpg", quality=80)

    for i in range(max(2, per // 3)):   # sheets of labels: equal symbols in a regular array
        cols = rng.choice([4, 5, 5])
        length, border = rng.randrange(5, 30), rng.choice([2, 3])
        texts, tiles = [], []
        for k in range(cols * cols):
            text = random_text(rng, length)
            texts.append(text)
            tiles.append(render(qrencode_matrix(text, "M", 2), 3, border=border))
        t = tiles[0]
        sheet = Image.new("L", (cols * t.width + 20, cols * t.width + 20), 255)
        for k, tile in enumerate(tiles):
            sheet.paste(tile, (10 + (k % cols) * t.width, 10 + (k // cols) * t.width))
        img = warp(sheet, rng, rng.uniform(0, 0.05))
        c.add("sheet_%02d" % i, "sheet", img, texts, fmt="jpg", quality=85)

    for i in range(per):   # hard negatives: no symbol at all, must read nothing
        kind = i % 4
        if kind == 0:   # a page of text and lines
            img = Image.new("L", (640, 480), 255)
            d = ImageDraw.Draw(img)
            for k in range(200):
                x, y = rng.randrange(img.width), rng.randrange(img.height)
                d.text((x, y), random_text(rng, rng.randrange(3, 25)), fill=rng.randrange(0, 120))
                if k % 3 == 0:
                    d.rectangle([x, y, x + rng.randrange(4, 40), y + rng.randrange(4, 40)],
                                outline=rng.randrange(0, 120), width=rng.randrange(1, 4))
        elif kind == 1:   # random square modules of many sizes, like a mosaic or a 2-D code of another kind
            cells = rng.randrange(20, 60)
            a = np.array([[rng.random() < 0.5 for _ in range(cells)] for _ in range(cells)], dtype=np.uint8)
            img = warp(render(a, rng.choice([4, 6, 8]), border=2), rng, 0.06)
        elif kind == 2:   # finder-like squares without a symbol: icons, window frames
            img = Image.new("L", (600, 600), 255)
            d = ImageDraw.Draw(img)
            for k in range(rng.randrange(3, 10)):
                s7 = rng.randrange(3, 8)
                x, y = rng.randrange(0, 600 - 7 * s7), rng.randrange(0, 600 - 7 * s7)
                d.rectangle([x, y, x + 7 * s7 - 1, y + 7 * s7 - 1], fill=0)
                d.rectangle([x + s7, y + s7, x + 6 * s7 - 1, y + 6 * s7 - 1], fill=255)
                d.rectangle([x + 2 * s7, y + 2 * s7, x + 5 * s7 - 1, y + 5 * s7 - 1], fill=0)
            img = add_noise(img, rng, 8)
        else:   # a textured photo with checks and stripes
            a = texture(512, 0, 255)
            yy, xx = np.mgrid[0:512, 0:512]
            period = rng.randrange(6, 20)
            a = a * 0.5 + 127 * (((xx // period) + (yy // period)) % 2)
            img = add_noise(Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L"), rng, 6)
        c.add("negative_%02d" % i, "negative", img, [], fmt=rng.choice(["png", "jpg"]))

    c.write_manifest()
    return len(c.rows)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    n = make(sys.argv[1], "--quick" in sys.argv[2:])
    print("%d pictures in %s" % (n, sys.argv[1]))
