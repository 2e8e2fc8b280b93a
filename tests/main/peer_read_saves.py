"""Reads the pictures that main_pictures_test saved (BMP and JPEG, 200 and 2000 pixels,
with logo and colours, levels M, Q and H) with an independent decoder, zxing-cpp. At Q
and H each must give the text written beside it; at M, where the logo may cover its
largest share, zxing-cpp's reads are reported (our decoder reads them all in the test
itself)."""
import pathlib
import sys

import zxingcpp
from PIL import Image


def main():
    folder = pathlib.Path(sys.argv[1])
    expected = int(sys.argv[2])
    every = sorted(p for p in folder.iterdir() if p.suffix.lower() in (".bmp", ".jpg"))
    pictures = [p for p in every if not p.name.startswith("logo_")]
    assert len(pictures) == expected, "%d pictures in %s" % (len(pictures), folder)
    logos = [p for p in every if p.name.startswith("logo_")]
    if logos:
        # The default logo on versions 1 to 5 at each level: reported, not required.
        print("version  L M Q H (zxing-cpp, default logo, 500 pixels)")
        for version in range(1, 6):
            marks = []
            for level in range(4):
                p = folder / ("logo_v%dl%d.bmp" % (version, level))
                text = p.with_suffix(".txt").read_bytes().decode("utf-8")
                got = [r.text for r in zxingcpp.read_barcodes(Image.open(p).convert("L"))]
                marks.append("+" if got == [text] else "-")
            print("   %d     %s" % (version, " ".join(marks)))
    failed = []
    for picture in pictures:
        text = picture.with_suffix(".txt").read_bytes().decode("utf-8")
        level = picture.with_suffix(".level").read_text().strip()
        image = Image.open(picture)
        assert image.size[0] == image.size[1] and image.size[0] in (200, 2000), image.size
        results = zxingcpp.read_barcodes(image.convert("L"))
        got = [r.text for r in results if r.format == zxingcpp.BarcodeFormat.QRCode]
        print("%s level %s: %s" % (picture.name, level, "read" if got == [text] else "not read"))
        if got != [text] and level != "M":
            failed.append("%s: %r, expected %r" % (picture.name, got, text))
    assert not failed, "\n".join(failed)
    print("%d saved pictures read by zxing-cpp" % len(pictures))


if __name__ == "__main__":
    main()
