#!/usr/bin/env python3
"""Lists the segments of a JPEG file: the JFIF header, the quantisation tables (with the quality
of the standard tables they match, if any), the frame's components and sampling, the Huffman
tables (standard or not), the restart interval and the scan.

    tools/jpeg_segments.py FILE...
"""
import struct
import sys

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34,
          27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44,
          51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
# The example tables of the JPEG standard (Annex K), in natural (row-major) order.
LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
        69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
        81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
          99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
STANDARD_DHT = {
    (0, 0): bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]),
    (0, 1): bytes([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0]),
    (1, 0): bytes([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d]),
    (1, 1): bytes([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77]),
}


def scaled(table, quality):
    """The table at a quality of 1..100 by the usual percentage scaling, baseline-limited."""
    scale = 5000 // quality if quality < 50 else 200 - quality * 2
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def quality_of(values):
    for quality in range(1, 101):
        for name, table in (("luma", LUMA), ("chroma", CHROMA)):
            if scaled(table, quality) == values:
                return "standard %s table at quality %d" % (name, quality)
    return "not a scaled standard table"


def segments(data):
    pos = 2
    assert data[:2] == b"\xff\xd8", "no SOI"
    yield 0xD8, b""
    while pos < len(data):
        assert data[pos] == 0xFF, "marker expected at %d" % pos
        while data[pos] == 0xFF:
            pos += 1
        marker = data[pos]
        pos += 1
        if marker == 0xD9:
            yield marker, b""
            return
        length = struct.unpack(">H", data[pos:pos + 2])[0]
        body = data[pos + 2:pos + length]
        pos += length
        if marker == 0xDA:
            start = pos
            while True:  # entropy-coded data up to the next marker that is not a stuffed FF or RSTn
                pos = data.index(b"\xff", pos)
                if data[pos + 1] == 0 or 0xD0 <= data[pos + 1] <= 0xD7:
                    pos += 2
                    continue
                break
            yield marker, body + struct.pack(">I", pos - start)
        else:
            yield marker, body


def describe(path):
    data = open(path, "rb").read()
    print("%s: %d bytes" % (path, len(data)))
    for marker, body in segments(data):
        if marker == 0xD8:
            print("  SOI")
        elif marker == 0xD9:
            print("  EOI")
        elif marker == 0xE0 and body[:5] == b"JFIF\0":
            major, minor, units, xd, yd, tw, th = struct.unpack(">BBBHHBB", body[5:14])
            print("  APP0 JFIF %d.%02d units %d density %dx%d thumbnail %dx%d" %
                  (major, minor, units, xd, yd, tw, th))
        elif marker == 0xDB:
            p = 0
            while p < len(body):
                precision, ident = body[p] >> 4, body[p] & 15
                size = 128 if precision else 64
                raw = body[p + 1:p + 1 + size]
                values = list(raw) if not precision else list(struct.unpack(">64H", raw))
                natural = [0] * 64
                for i, v in enumerate(values):
                    natural[ZIGZAG[i]] = v
                print("  DQT %d (%d-bit): %s; first row %s" %
                      (ident, 16 if precision else 8, quality_of(natural), natural[:8]))
                p += 1 + size
        elif marker in (0xC0, 0xC1, 0xC2):
            precision, height, width, count = struct.unpack(">BHHB", body[:6])
            comps = []
            for i in range(count):
                c, hv, t = body[6 + 3 * i:9 + 3 * i]
                comps.append("id %d %dx%d q%d" % (c, hv >> 4, hv & 15, t))
            print("  SOF%d %d-bit %dx%d: %s" % (marker - 0xC0, precision, width, height,
                                                ", ".join(comps)))
        elif marker == 0xC4:
            p = 0
            while p < len(body):
                cls, ident = body[p] >> 4, body[p] & 15
                counts = body[p + 1:p + 17]
                total = sum(counts)
                kind = "standard" if STANDARD_DHT.get((cls, ident)) == counts else "not standard"
                print("  DHT %s %d: %d codes, %s" % ("AC" if cls else "DC", ident, total, kind))
                p += 17 + total
        elif marker == 0xDD:
            print("  DRI %d" % struct.unpack(">H", body[:2]))
        elif marker == 0xDA:
            count = body[0]
            comps = ["id %d dc%d ac%d" % (body[1 + 2 * i], body[2 + 2 * i] >> 4,
                                          body[2 + 2 * i] & 15) for i in range(count)]
            ss, se, a = body[1 + 2 * count:4 + 2 * count]
            coded = struct.unpack(">I", body[-4:])[0]
            print("  SOS %s; Ss %d Se %d Ah/Al %d; %d coded bytes" %
                  (", ".join(comps), ss, se, a, coded))
        else:
            print("  marker %02X, %d bytes" % (marker, len(body)))


if __name__ == "__main__":
    for name in sys.argv[1:]:
        describe(name)
