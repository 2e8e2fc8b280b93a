#!/usr/bin/python3
"""Pictures for the decode tab's tests, made by independent encoders (the qrencode
command and python3-segno; zxing-cpp tells the shares of a structured-append
pair), and the report the tab must show for each.

    make_decode_pictures.py OUTDIR

Writes OUTDIR/<name>.<png|bmp|jpg> and OUTDIR/expected.tsv:
    name <TAB> report
where report is the expected text in the ANSI code page (GBK, a character it lacks
as "?"), hex-encoded. The report is written here from the tab's own rules: per
symbol "解码序号: n", "模型版本: v", "容错等级: <level>", for a part of a
structured-append sequence ", 综合:<position>/<count>(CD<parity>H)" without a line
end, "解码数据: ", the text; lines end in CR LF, the last one's removed.
"""
import os
import sys

import numpy as np
import segno
import zxingcpp
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "pictures"))
from make_corpus import qrencode_matrix, render, segno_matrix  # noqa: E402

LEVEL_TEXTS = ["最低 - 7%", "低 - 15%", "中等 - 25%", "高 - 30%"]


def report(symbols):
    """symbols: (version, level 0..3, text, (position, count, parity) or None)."""
    lines = []
    for n, (version, level, text, part) in enumerate(symbols, 1):
        block = "解码序号: %d\r\n模型版本: %d\r\n容错等级: %s\r\n" % (n, version, LEVEL_TEXTS[level])
        if part:
            block += ", 综合:%d/%d(CD%02XH)" % part
        block += "解码数据: \r\n" + text + "\r\n"
        lines.append(block)
    return "".join(lines)[:-2].encode("gbk", errors="replace")


def version_of(matrix):
    return (matrix.shape[0] - 17) // 4


def save_all(img, out, name, formats):
    for fmt in formats:
        path = os.path.join(out, "%s.%s" % (name, fmt))
        if fmt == "jpg":
            img.convert("RGB").save(path, quality=90)
        else:
            img.convert("RGB").save(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rows = []

    # qrencode, level M, with Chinese and a character outside the code page.
    text = "Tavenor qrencode 中文 ä end"
    m = qrencode_matrix(text, "M")
    save_all(render(m, 6), out, "qrencode", ["png", "bmp", "jpg"])
    for fmt in ("png", "bmp", "jpg"):
        rows.append(("qrencode.%s" % fmt, report([(version_of(m), 1, text, None)])))

    # segno, level H (its own version choice), as PNG and JPEG.
    text = "segno level H 二维码"
    qr = segno.make(text, error="h", boost_error=False, micro=False)
    m = segno_matrix(qr)
    save_all(render(m, 5), out, "segno", ["png", "jpg"])
    for fmt in ("png", "jpg"):
        rows.append(("segno.%s" % fmt, report([(qr.version, 3, text, None)])))

    # A structured-append pair from segno in one picture, the first part on top.
    text = "A structured-append pair made by segno, joined again by the reader: 0123456789 xyz"
    seq = segno.make_sequence(text, symbol_count=2, error="l", boost_error=False)
    parity = 0
    for b in text.encode("iso-8859-1"):
        parity ^= b
    parts = [render(segno_matrix(q), 4) for q in seq]
    pair = Image.new("L", (max(p.width for p in parts), sum(p.height for p in parts) + 40), 255)
    pair.paste(parts[0], (0, 0))
    pair.paste(parts[1], (0, parts[0].height + 40))
    save_all(pair, out, "pair", ["png"])
    # Each part holds its share of the text, as zxing-cpp reads it.
    shares = [zxingcpp.read_barcodes(p)[0].text for p in parts]
    assert "".join(shares) == text, shares
    rows.append(("pair.png", report([(seq[0].version, 0, shares[0], (1, 2, parity)),
                                     (seq[1].version, 0, shares[1], (2, 2, parity))])))

    # No symbol at all.
    Image.fromarray(np.full((120, 160), 200, dtype=np.uint8), "L").convert("RGB").save(
        os.path.join(out, "blank.png"))
    rows.append(("blank.png", "未找到 QR 代码符号。".encode("gbk")))

    with open(os.path.join(out, "expected.tsv"), "w") as f:
        for name, rep in rows:
            f.write("%s\t%s\n" % (name, rep.hex()))


if __name__ == "__main__":
    main()
