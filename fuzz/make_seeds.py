#!/usr/bin/python3
# Remakes the seed corpus of the fuzz targets under fuzz/corpus/ (input layouts as
# each target's header comment gives them): symbols from an independent encoder
# (segno) as pictures, grids and texts, hand-built data streams, and the hostile
# picture files that once crashed or leaked in the DLL.
#   /usr/bin/python3 fuzz/make_seeds.py
import io
import os
import struct

import segno
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def matrix(text, version, error, mask):
    return segno.make_qr(text, version=version, error=error, mask=mask, boost_error=False).matrix


def picture(m, scale, quiet):
    """Rows of grey values: dark modules 0, light 255."""
    n = len(m) + 2 * quiet
    rows = []
    for y in range(n * scale):
        row = bytearray()
        for x in range(n * scale):
            my, mx = y // scale - quiet, x // scale - quiet
            dark = 0 <= my < len(m) and 0 <= mx < len(m) and m[my][mx]
            row.append(0 if dark else 255)
        rows.append(row)
    return rows


def pil_image(rows):
    img = Image.new("L", (len(rows[0]), len(rows)))
    img.putdata([v for row in rows for v in row])
    return img


def saved(img, fmt, **kw):
    buf = io.BytesIO()
    img.save(buf, fmt, **kw)
    return buf.getvalue()


def picture_seeds():
    t = "dcd_picture_fuzz"
    grey = picture(matrix("hello", 1, "m", 2), 2, 2)
    write(t, "grey_v1", bytes([0, len(grey[0]) - 1, len(grey) - 1]) + b"".join(grey))
    grey2 = picture(matrix("https://example.com", 2, "q", 5), 3, 2)
    write(t, "grey_v2", bytes([0, len(grey2[0]) - 1, len(grey2) - 1]) + b"".join(grey2))
    inverted = [bytes(255 - v for v in row) for row in grey]
    write(t, "grey_v1_inverted", bytes([2, len(grey[0]) - 1, len(grey) - 1]) + b"".join(inverted))
    bgra = b"".join(bytes([v, v, v, 255]) for row in grey for v in row)
    write(t, "bgra_v1", bytes([1, len(grey[0]) - 1, len(grey) - 1]) + bgra)

    # Picture files whose headers the DLL checks before GDI+ sees them.
    small = pil_image(picture(matrix("file", 1, "l", 0), 1, 4))
    write(t, "file.png", saved(small, "PNG"))
    write(t, "file.gif", saved(small, "GIF"))
    write(t, "file.jpg", saved(small, "JPEG", quality=90))
    write(t, "file.tif", saved(small, "TIFF"))
    bmp = saved(small, "BMP")
    write(t, "file.bmp", bmp)

    # A TIFF whose first directory lies at 0x10000, a BMP whose pixels start at
    # 0x100000, a JPEG whose APP0 segment says 65,535 bytes: reads past the end.
    write(t, "tiff_directory_past_end", b"II*\x00\x00\x00\x01\x00")
    write(t, "bmp_pixels_past_end",
          b"BM" + struct.pack("<IHHI", 58, 0, 0, 0x100000) +
          struct.pack("<IiiHH", 40, 1, 1, 1, 24) + bytes(28))
    write(t, "jpeg_app0_past_end", b"\xFF\xD8\xFF\xE0\xFF\xFF" + bytes(100))
    # The first 64 bytes of a valid BMP: pixels just past the end.
    big = saved(pil_image(picture(matrix("previous picture", 2, "m", 1), 4, 4)), "BMP")
    write(t, "bmp_cut_64", big[:64])
    # A 232 x 232 GIF whose first image descriptor says 14,568 rows, and a TIFF of
    # 65,535 x 65,535 pixels: failed loads leaked in GDI+.
    gif = bytearray(saved(pil_image(picture(matrix("gif", 1, "m", 0), 8, 4)), "GIF"))
    at = gif.find(b"\x2C\x00\x00\x00\x00\xE8\x00\xE8\x00")
    assert at > 0, "no 232 x 232 frame"
    gif[at + 7:at + 9] = struct.pack("<H", 14568)
    write(t, "gif_frame_rows_14568", bytes(gif))
    entries = [(256, 4, 65535), (257, 4, 65535), (258, 3, 8), (259, 3, 1), (262, 3, 1),
               (273, 4, 8), (277, 3, 1), (278, 4, 65535), (279, 4, 64)]
    tiff = b"II*\x00" + struct.pack("<I", 8 + 64) + b"\x80" * 64 + struct.pack("<H", len(entries))
    for tag, typ, value in entries:
        tiff += struct.pack("<HHII", tag, typ, 1, value)
    write(t, "tiff_65535_square", tiff + bytes(4))


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> i) & 1 for i in range(count - 1, -1, -1)]
        return self

    def codewords(self, total):
        b = self.bits + [0] * 4
        b += [0] * (-len(b) % 8)
        out = bytearray(int("".join(map(str, b[i:i + 8])), 2) for i in range(0, len(b), 8))
        pad = 0
        while len(out) < total:
            out.append(0x11 if pad else 0xEC)
            pad ^= 1
        return bytes(out[:total])


def stream_seeds():
    t = "dcd_stream_fuzz"
    # Data codewords (byte 0 even), count widths of versions 1-9 (byte 1: version - 1).
    streams = {
        "bytes": Bits().put(4, 4).put(5, 8).put(int.from_bytes(b"hello", "big"), 40),
        "numeric": Bits().put(1, 4).put(8, 10).put(123, 10).put(456, 10).put(78, 7),
        "alphanumeric": Bits().put(2, 4).put(3, 9).put(45 * 10 + 11, 11).put(36, 6),
        "kanji": Bits().put(8, 4).put(2, 8).put(0x0D9F, 13).put(0x1AAA, 13),
        "hanzi": Bits().put(13, 4).put(1, 4).put(1, 8).put(0x0001, 13),
        "eci_bytes": Bits().put(7, 4).put(26, 8).put(4, 4).put(2, 8).put(0xC3A9, 16),
        "structured_append": Bits().put(3, 4).put(1, 4).put(2, 4).put(0x5A, 8).put(4, 4)
                                   .put(1, 8).put(0x41, 8),
        "fnc1_first": Bits().put(5, 4).put(2, 4).put(2, 9).put(45 * 1 + 2, 11),
        "fnc1_second": Bits().put(9, 4).put(0x41 + 100, 8).put(4, 4).put(1, 8).put(0x42, 8),
    }
    for name, bits in streams.items():
        write(t, "stream_" + name, bytes([0, 0]) + bits.codewords(19))
    # Grids (byte 0 odd, byte 1: version - 1), one bit per module, row by row.
    for text, version, error, mask in [("hello", 1, "m", 2), ("Tavenor 1234", 2, "h", 7),
                                       ("点茗", 3, "q", 4), ("version information " * 4, 7, "l", 1)]:
        m = matrix(text, version, error, mask)
        bits = [v for row in m for v in row]
        packed = bytes(sum(bits[i + k] << k for k in range(8) if i + k < len(bits))
                       for i in range(0, len(bits), 8))
        write(t, "grid_v%d_%s" % (version, error), bytes([1, version - 1]) + packed)


def encoder_seeds():
    t = "enc_fuzz"

    def head(level, auto, mask, version, terminated=0):
        return bytes([level | auto << 2 | (mask + 1) << 3 | terminated << 7, version])

    url = b"https://example.com/?q=1&lang=zh"
    write(t, "url_m_auto", head(1, 1, -1, 0) + url)
    write(t, "text_300_m", head(1, 1, -1, 0) + (b"Tavenor QR " * 28)[:300])
    write(t, "text_1200_q", head(2, 1, -1, 0) + bytes(range(256)) * 4 + b"x" * 176)
    # The largest texts: the worst case for the call's working memory.
    write(t, "text_2900_l", head(0, 1, -1, 0) + (b"0123456789ABCDEFabcdef" * 132)[:2900])
    write(t, "numeric_7089_v40_l", head(0, 0, 3, 40) + b"9" * 7089)
    write(t, "kanji_v5_h_mask6", head(3, 1, 6, 5) + "点茗二维码".encode("shift_jis", "replace"))
    write(t, "mixed_v1_too_small", head(2, 1, 0, 1) + b"ABC123abc" * 6)
    write(t, "nul_terminated", head(1, 1, -1, 0, 1) + b"up to the NUL\0not this")
    write(t, "empty_text", head(1, 1, -1, 0))
    write(t, "utf8_chinese", head(1, 1, -1, 0) + "二维码 https://例子.中国".encode("utf-8"))


if __name__ == "__main__":
    picture_seeds()
    stream_seeds()
    encoder_seeds()
