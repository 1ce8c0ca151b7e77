"""What the page's canvas shows: its pixels, the worm's trail and the text drawn from font.bmp."""

import base64
import math
import struct

WHITE = 0xFFFFFF  # palette entry 255: the trail and the text

# The canvas's pixels as base64 RGBA, read in the page.
CANVAS_PIXELS = """(() => {
  const canvas = document.getElementById('screen');
  const size = {width: canvas.width, height: canvas.height};
  if (size.width === 0 || size.height === 0) return {...size, rgba: ''};
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let binary = '';
  for (let start = 0; start < data.length; start += 0x8000)
    binary += String.fromCharCode.apply(null, data.subarray(start, start + 0x8000));
  return {...size, rgba: btoa(binary)};
})()"""


class Picture:
    def __init__(self, width, height, rgba):
        self.width = width
        self.height = height
        self.rgba = rgba

    def at(self, x, y):
        """The 0xRRGGBB colour at (x, y); None outside the picture."""
        if x < 0 or y < 0 or x >= self.width or y >= self.height:
            return None
        offset = (y * self.width + x) * 4
        return (self.rgba[offset] << 16) | (self.rgba[offset + 1] << 8) | self.rgba[offset + 2]

    def count(self, test):
        return sum(1 for y in range(self.height) for x in range(self.width) if test(self.at(x, y)))


def canvas_picture(page):
    shown = page.evaluate(CANVAS_PIXELS)
    return Picture(shown["width"], shown["height"], base64.b64decode(shown["rgba"]))


def white_component_at(picture, x, y, seed_radius):
    """The white pixels 8-connected to the white pixel nearest to (x, y) within the radius: the
    trail that hangs on the head drawn there."""
    seeds = [(dx * dx + dy * dy, x + dx, y + dy)
             for dy in range(-seed_radius, seed_radius + 1) for dx in range(-seed_radius, seed_radius + 1)
             if picture.at(x + dx, y + dy) == WHITE]
    if not seeds:
        return []
    _, seed_x, seed_y = min(seeds)
    seen = {(seed_x, seed_y)}
    pending = [(seed_x, seed_y)]
    while pending:
        px, py = pending.pop()
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                point = (px + dx, py + dy)
                if point not in seen and picture.at(*point) == WHITE:
                    seen.add(point)
                    pending.append(point)
    return sorted(seen)


def mean_direction(points, x, y, nearest, farthest):
    """The direction (atan2 of the screen's dy, dx) from (x, y) to the mean of the points whose
    distance from it lies in [nearest, farthest]; None when there are none."""
    chosen = [(px, py) for px, py in points if nearest <= math.hypot(px - x, py - y) <= farthest]
    if not chosen:
        return None
    mean_x = sum(px for px, _ in chosen) / len(chosen)
    mean_y = sum(py for _, py in chosen) / len(chosen)
    return math.atan2(mean_y - y, mean_x - x)


def angle_between(a, b):
    difference = abs(a - b) % (2 * math.pi)
    return min(difference, 2 * math.pi - difference)


def farthest_distance(points, x, y):
    return max((math.hypot(px - x, py - y) for px, py in points), default=0.0)


def load_glyphs(font_path):
    """The 8 x 8 glyph of each character 32 to 126 as a set of (column, row): the non-black pixels
    of its cell in font.bmp (16 cells a row, an 8-bit BMP with its rows bottom-up)."""
    with open(font_path, "rb") as file:
        data = file.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 8 and height > 0, "font.bmp is not a bottom-up 8-bit bitmap"
    palette = [struct.unpack_from("<BBB", data, 54 + 4 * index) for index in range(256)]
    stride = (width + 3) // 4 * 4

    def lit(x, y):
        return palette[data[offset + (height - 1 - y) * stride + x]] != (0, 0, 0)

    glyphs = {}
    for code in range(32, 127):
        left, top = (code - 32) % 16 * 8, (code - 32) // 16 * 8
        glyphs[chr(code)] = frozenset((column, row) for row in range(8) for column in range(8)
                                      if lit(left + column, top + row))
    return glyphs


def read_keyed_text(picture, x, y, colour, alphabet, glyphs):
    """Reads text drawn colour-keyed from (x, y) to the right: each cell is the character whose
    glyph is exactly the cell's pixels of the colour; stops at the first cell that is none."""
    text = ""
    while x + 8 <= picture.width:
        cell = frozenset((column, row) for row in range(8) for column in range(8)
                         if picture.at(x + column, y + row) == colour)
        found = next((character for character in alphabet if glyphs[character] == cell), None)
        if found is None:
            break
        text += found
        x += 8
    return text.rstrip(" ")


def read_frame_time(picture, glyphs):
    """The frame-time overlay at (1, 1), such as "3.25 MSPF"."""
    return read_keyed_text(picture, 1, 1, WHITE, "0123456789. MSPF", glyphs)


def bmp_picture(data):
    """The picture of an 8-bit BMP file as the capture tool writes it (a palette of 256 entries,
    rows bottom-up), as opaque RGBA like the canvas's."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 8 and height > 0, "not a bottom-up 8-bit bitmap"
    palette = [bytes((red, green, blue, 255))
               for blue, green, red, _ in struct.iter_unpack("<BBBB", data[54:54 + 4 * 256])]
    stride = (width + 3) // 4 * 4
    rgba = bytearray()
    for y in range(height):
        row = offset + (height - 1 - y) * stride
        rgba += b"".join(palette[index] for index in data[row:row + width])
    return Picture(width, height, bytes(rgba))
