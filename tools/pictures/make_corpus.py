#!/usr/bin/python3
"""Makes the decoder's picture corpus: QR Code symbols from independent encoders
(the qrencode command and python3-segno) turned into pictures the way people take
them: scaled, rotated, perspective-warped, blurred, noised, JPEG-compressed,
inverted, coloured, with a logo, unevenly lit, tiny or huge, several per picture;
plus Kanji, ECI and structured-append symbols.

    make_corpus.py OUTDIR [--quick]

Writes OUTDIR/<name>.pgm (the grey pixels every decoder gets, after the picture's
own format was written and read back: JPEG artefacts are in it) and
OUTDIR/<name>.<png|jpg|bmp|gif> (the picture file itself), and OUTDIR/manifest.tsv:
    name <TAB> category <TAB> format <TAB> kind <TAB> texts
where texts are the expected UTF-8 texts, each hex-encoded, comma-separated, and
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
        flat = np.array(render(m, rng.choice([3, 4, 5])), dtype=np.uint8)
        h, w = flat.shape
        bend = rng.uniform(0.5, 1.0)   # half the angle the symbol's width covers
        radius = (w / 2) / math.sin(bend)
        out_w = int(2 * radius * math.sin(bend)) + 20
        xs = np.arange(out_w) - out_w / 2
        valid = np.abs(xs) < radius * math.sin(bend)
        src_x = np.where(valid, radius * np.arcsin(np.clip(xs / radius, -1, 1)) + w / 2, -1)
        # The surface turns away from the camera towards the sides: shading.
        shade = np.where(valid, 0.75 + 0.25 * np.cos(np.arcsin(np.clip(xs / radius, -1, 1))), 1)
        out = np.full((h, out_w), 255, dtype=np.float32)
        for xo in range(out_w):
            sx = src_x[xo]
            if 0 <= sx < w - 1:
                x0 = int(sx)
                f = sx - x0
                out[:, xo] = (flat[:, x0] * (1 - f) + flat[:, x0 + 1] * f) * shade[xo]
        img = Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "L")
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

    c.write_manifest()
    return len(c.rows)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    n = make(sys.argv[1], "--quick" in sys.argv[2:])
    print("%d pictures in %s" % (n, sys.argv[1]))
