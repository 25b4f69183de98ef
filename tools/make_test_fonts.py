#!/usr/bin/python3
"""Writes the font the watermark measuring tests use (tests/fixtures/fonts/flush-box.ttf).

The file is committed; running this again writes the same bytes (python3-fonttools):
    /usr/bin/python3 tools/make_test_fonts.py
Its family, "Tuconv Flush Box", has no internal leading: its ascent and descent add up to exactly
one em, so a GDI font asked for a cell height of N pixels and one asked for an em height of N
pixels are the same font. Every letter, digit and the two CJK characters 水 and 印 are a solid
block from the descent to the ascent, so the ink of a drawn text shows its whole extent.
"""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fixtures", "fonts", "flush-box.ttf")

FAMILY = "Tuconv Flush Box"
UNITS_PER_EM = 1000
ASCENT = 800
DESCENT = 200  # below the baseline; ASCENT + DESCENT == UNITS_PER_EM
ADVANCE = 600
CJK_ADVANCE = 1000
SIDE_BEARING = 50
# A fixed time stamp (seconds since 1904) keeps the bytes the same from run to run.
TIME_STAMP = 3_700_000_000


def block(width):
    pen = TTGlyphPen(None)
    pen.moveTo((SIDE_BEARING, -DESCENT))
    pen.lineTo((SIDE_BEARING, ASCENT))
    pen.lineTo((width - SIDE_BEARING, ASCENT))
    pen.lineTo((width - SIDE_BEARING, -DESCENT))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def main():
    characters = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    characters += [chr(c) for c in range(ord("a"), ord("z") + 1)]
    characters += [chr(c) for c in range(ord("0"), ord("9") + 1)]
    cjk = ["水", "印"]
    names = [".notdef", "space"] + ["g%04X" % ord(c) for c in characters + cjk]
    glyphs = {".notdef": block(ADVANCE), "space": empty()}
    metrics = {".notdef": (ADVANCE, SIDE_BEARING), "space": (ADVANCE, 0)}
    cmap = {ord(" "): "space"}
    for c in characters + cjk:
        name = "g%04X" % ord(c)
        width = CJK_ADVANCE if c in cjk else ADVANCE
        glyphs[name] = block(width)
        metrics[name] = (width, SIDE_BEARING)
        cmap[ord(c)] = name

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    # The full name is the family name, as GDI+ matches a family through it.
    builder.setupNameTable({"familyName": FAMILY, "styleName": "Regular", "fullName": FAMILY,
                            "psName": FAMILY.replace(" ", "")})
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=DESCENT,
                     ulCodePageRange1=(1 << 0) | (1 << 18))  # Latin 1 and GBK
    builder.setupPost()
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=TIME_STAMP, modified=TIME_STAMP)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    builder.font.recalcTimestamp = False
    builder.save(OUT)


if __name__ == "__main__":
    main()
