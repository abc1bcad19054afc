#!/usr/bin/env python3
"""Writes the test icons of the Wine icon test and the resource script that
carries them: a few of the host's icon names, each a picture of our own in
four sizes and bit depths (16 px 4-bit, 24 px 8-bit, 32 px 32-bit with
alpha, 48 px 24-bit), plus a group that names an image the file lacks.

Every picture is filled with its own signature colour, which the test looks
for in the lists and on the screen.

usage: make_test_icons.py <output directory>
"""
import os
import struct
import sys

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# name: (signature colour, symbol)
ICONS = {
    "MAINICON": ((0x20, 0x50, 0xC0), "H"),
    "X_NOTCHECKED": ((0xF0, 0xF0, 0xE0), "box"),
    "X_CHECKED": ((0x30, 0xB0, 0x30), "check"),
    "X__VYKRICNIK": ((0xF0, 0xC0, 0x10), "bang"),
    "X_DATABASE": ((0x60, 0x80, 0xA0), "cylinder"),
    "X_TABULKA": ((0x90, 0x60, 0xD0), "grid"),
    "X_CHANGE": ((0xE0, 0x70, 0x20), "dot"),
    "X_DBCHANGE": ((0xC0, 0x20, 0x40), "cylinder"),
    "X_DBPRIOR": ((0x10, 0xA0, 0xA0), "left"),
    "X_DBNEXT": ((0xA0, 0xA0, 0x10), "right"),
    "X_POPUPMENU": ((0x70, 0x70, 0x70), "lines"),
}


def picture(symbol, fill, size):
    """RGBA rows, top down."""
    rows = []
    m = max(1, size // 16)  # line width
    for y in range(size):
        row = []
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            inside = 0.06 < u < 0.94 and 0.06 < v < 0.94
            colour = fill if inside else None
            edge = inside and (u < 0.06 + m / size or u > 0.94 - m / size or v < 0.06 + m / size or v > 0.94 - m / size)
            if edge:
                colour = BLACK
            ink = False
            if symbol == "H":
                ink = (0.25 < u < 0.25 + 1.5 * m / size or 0.75 - 1.5 * m / size < u < 0.75) and 0.2 < v < 0.8 \
                    or 0.25 < u < 0.75 and abs(v - 0.5) < m / size
            elif symbol == "check":
                ink = abs(v - (0.55 + (u - 0.3))) < 1.2 * m / size and 0.2 < u < 0.42 \
                    or abs(v - (0.77 - (u - 0.42) * 1.3)) < 1.2 * m / size and 0.42 <= u < 0.8
            elif symbol == "bang":
                ink = abs(u - 0.5) < m / size and (0.2 < v < 0.6 or 0.7 < v < 0.8)
            elif symbol == "cylinder":
                ink = abs(v - 0.3) < m / (2 * size) + 0.02 or abs(v - 0.7) < m / (2 * size) + 0.02
            elif symbol == "grid":
                ink = any(abs(u - g) < m / (2 * size) + 0.01 for g in (0.35, 0.65)) \
                    or any(abs(v - g) < m / (2 * size) + 0.01 for g in (0.35, 0.65))
            elif symbol == "dot":
                ink = (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.02
            elif symbol == "left":
                ink = 0.2 < u < 0.7 and abs(v - 0.5) < (u - 0.2) * 0.6 and u < 0.45 or 0.45 <= u < 0.8 and abs(v - 0.5) < 0.08
            elif symbol == "right":
                ink = 0.3 < u < 0.8 and abs(v - 0.5) < (0.8 - u) * 0.6 and u > 0.55 or 0.2 < u <= 0.55 and abs(v - 0.5) < 0.08
            elif symbol == "lines":
                ink = 0.2 < u < 0.8 and any(abs(v - g) < m / (2 * size) + 0.02 for g in (0.3, 0.5, 0.7))
            if ink and inside:
                colour = WHITE if symbol in ("H", "bang", "cylinder", "grid", "left", "right", "lines") else BLACK
                if symbol == "bang":
                    colour = BLACK
            row.append((colour + (255,)) if colour else (0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows, bits):
    size = len(rows)
    palette = []
    if bits <= 8:
        for row in rows:
            for p in row:
                if p[:3] not in palette:
                    palette.append(p[:3])
        assert len(palette) <= (1 << bits), (len(palette), bits)
    stride = (size * bits + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, (stride + mask_stride) * size, 0, 0,
                         len(palette), 0)
    out = bytearray(header)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            if bits <= 8:
                index = palette.index((r, g, b))
                bit = x * bits
                line[bit // 8] |= index << (8 - bits - bit % 8)
            elif bits == 24:
                line[3 * x:3 * x + 3] = bytes((b, g, r))
            else:
                line[4 * x:4 * x + 4] = bytes((b, g, r, a))
        out += line
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def ico(images):
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16 if bits == 4 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = ["// Written by make_test_icons.py: test icons under some of the host's names.\n"]
    for name, (fill, symbol) in ICONS.items():
        images = [(s, b, dib(picture(symbol, fill, s), b)) for s, b in ((16, 4), (24, 8), (32, 32), (48, 24))]
        with open(os.path.join(folder, name + ".ico"), "wb") as f:
            f.write(ico(images))
        lines.append('%s ICON "%s.ico"\n' % (name, name))
    # X_LOCK: an icon group whose only image is not in the file.
    with open(os.path.join(folder, "X_LOCK.grp"), "wb") as f:
        f.write(struct.pack("<HHHBBBBHHIH", 0, 1, 1, 16, 16, 0, 0, 1, 32, 1128, 999))
    lines.append('X_LOCK 14 "X_LOCK.grp"\n')
    with open(os.path.join(folder, "test_icons.rc"), "w") as f:
        f.writelines(lines)
    # The signatures for the test, as 0xAARRGGBB.
    with open(os.path.join(folder, "test_icons.h"), "w") as f:
        f.write("// Written by make_test_icons.py.\n#pragma once\n#include <cstdint>\n")
        f.write("struct TestIcon { const char* Name; uint32_t Signature; };\n")
        f.write("inline constexpr TestIcon kTestIcons[] = {\n")
        for name, (fill, _) in ICONS.items():
            f.write('    {"%s", 0xFF%02X%02X%02Xu},\n' % ((name,) + fill))
        f.write("};\n")


if __name__ == "__main__":
    main()
