#!/usr/bin/python3
"""The main window's pictures as the resource script drew them: their sizes
and kinds, the background's light lower part and darker band, and the start-up
preview read back by an independent decoder (zxing-cpp).

    artwork_test.py <resources folder>
"""
import os
import sys
import unittest

import zxingcpp
from PIL import Image, ImageStat

RESOURCES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "resources")


def picture(*path):
    return Image.open(os.path.join(RESOURCES, *path))


def format_level(im):
    """The error-correction level in the format information beside the
    top-left finder, read at the module centres (one light module of border,
    9 pixels a module)."""
    def dark(x, y):
        return im.getpixel(((x + 1) * 9 + 4, (y + 1) * 9 + 4)) < 128

    places = [(8, y) for y in range(6)] + [(8, 7), (8, 8), (7, 8)] + [(14 - i, 8) for i in range(9, 15)]
    bits = sum(dark(x, y) << i for i, (x, y) in enumerate(places))
    for data in range(32):
        rem = data
        for _ in range(10):
            rem = (rem << 1) ^ ((rem >> 9) * 0x537)
        if ((data << 10 | rem) ^ 0x5412) == bits:
            return {1: "L", 0: "M", 3: "Q", 2: "H"}[data >> 3]
    return None


class Artwork(unittest.TestCase):
    def test_sizes_and_kinds(self):
        table = [
            (("Resource", "Main", "Bg.jpg"), (670, 465), "JPEG"),
            (("Resource", "qr.jpg"), (207, 207), "JPEG"),
            (("Resource", "Logo.png"), (48, 48), "PNG"),
            (("Resource", "Main", "help.png"), (16, 16), "PNG"),
        ]
        table += [(("Resource", "Main", "Tab", n + ".png"), (40, 40), "PNG")
                  for n in ("Create", "Decode", "Diy", "About")]
        table += [(("Resource", "Main", "Preview", n + ".png"), (16, 16), "PNG")
                  for n in ("Create", "Decode", "Diy", "Copy", "Save")]
        table += [(("main", "sites", "site%d.png" % i), (16, 16), "PNG") for i in range(1, 10)]
        for path, size, kind in table:
            with self.subTest(path=path):
                im = picture(*path)
                self.assertEqual(im.size, size)
                self.assertEqual(im.format, kind)
                if kind == "PNG":
                    self.assertEqual(im.mode, "RGBA")
                    self.assertGreater(im.getchannel("A").getextrema()[1], 0, "not empty")

    def test_background_is_light_with_a_darker_band(self):
        grey = picture("Resource", "Main", "Bg.jpg").convert("L")
        self.assertGreaterEqual(ImageStat.Stat(grey).mean[0], 200)
        # The band above window row 109 (picture row 104) carries white captions.
        band = ImageStat.Stat(grey.crop((0, 0, 670, 100))).mean[0]
        lower = ImageStat.Stat(grey.crop((0, 110, 670, 465))).mean[0]
        self.assertLess(band, 140)
        self.assertGreater(lower, 220)

    def test_toolbar_icons_are_white(self):
        for name in ("Create", "Decode", "Diy", "Copy", "Save"):
            with self.subTest(name=name):
                im = picture("Resource", "Main", "Preview", name + ".png")
                opaque = [p for p in im.getdata() if p[3] > 200]
                self.assertTrue(opaque)
                self.assertTrue(all(min(p[:3]) > 200 for p in opaque))

    def test_tab_icons_are_light_with_a_dark_rim(self):
        for name in ("Create", "Decode", "Diy", "About"):
            with self.subTest(name=name):
                pixels = [p for p in picture("Resource", "Main", "Tab", name + ".png").getdata()
                          if p[3] > 60]
                self.assertTrue(any(min(p[:3]) > 230 for p in pixels), "light glyph")
                self.assertTrue(any(max(p[:3]) < 90 for p in pixels), "dark rim")

    def test_start_preview_is_tavenor_at_level_h_in_nine_pixel_modules(self):
        im = picture("Resource", "qr.jpg").convert("L")
        found = zxingcpp.read_barcodes(im)
        self.assertEqual([r.text for r in found], ["Tavenor"])
        self.assertEqual(format_level(im), "H")
        # 23 modules of 9 pixels: the light border module, then the finder's
        # dark ring from pixel 9 to 71 on the first row of the finder.
        row = [im.getpixel((x, 13)) for x in range(207)]
        self.assertTrue(all(v > 200 for v in row[0:8]))
        self.assertTrue(all(v < 60 for v in row[10:71]))


if __name__ == "__main__":
    unittest.main()
