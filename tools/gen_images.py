#!/usr/bin/python3
"""Draws every picture of Quorbel! from code and writes it under res/.

The nine game pictures go to res/images/ as uncompressed TGA files (image type 2,
top row first); the desktop icon goes to res/icons/hicolor/<size>/apps/quorbel.png, and
the same icon as a TGA to res/icons/quorbel.tga, which the game reads for its window.
Shapes are drawn from signed distances in pixels, so every edge is anti-aliased
without supersampling, and all randomness comes from fixed seeds: running the
script twice gives byte-identical files.

Usage: /usr/bin/python3 tools/gen_images.py [--out RES] [--check]
It prints one line per file written (path, size in pixels, bits, bytes).
With --check it draws into a scratch folder and exits with status 1 if any file
under RES differs from what it drew.
"""

import argparse
import filecmp
import os
import struct
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_PATH = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"

# Colours shared by the sprites, the screens and the icon.
BALL_ORANGE = (255, 138, 40)
BALL_LIGHT = (255, 204, 120)
BALL_RIM = (110, 36, 24)
CHEEK_PINK = (255, 96, 120)
INK = (26, 16, 40)
SILHOUETTE = (12, 12, 20)
TEXT_FILL_TOP = (255, 236, 130)
TEXT_FILL_BOTTOM = (255, 146, 56)

# Sky colours from the ground line (t = 0) up to the top of the world (t = 1).
SKY_STOPS = [
    (0.00, (255, 206, 150)),
    (0.05, (250, 168, 122)),
    (0.14, (236, 128, 134)),
    (0.28, (166, 98, 158)),
    (0.48, (84, 70, 150)),
    (0.72, (36, 44, 112)),
    (1.00, (14, 20, 64)),
]


# ---------------------------------------------------------------------------
# Writing files


def to_bytes(values):
    """Rounds 0..255 floats to bytes the same way on every run."""
    return np.clip(np.floor(values + 0.5), 0, 255).astype(np.uint8)


def write_tga(path, rgb, alpha=None):
    """Writes an uncompressed true-colour TGA, top row first, pixels B,G,R(,A)."""
    height, width = rgb.shape[:2]
    depth = 24 if alpha is None else 32
    # Bit 5 says the rows are stored top row first; the low bits count alpha bits.
    descriptor = 0x20 | (0 if alpha is None else 8)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0,
                         width, height, depth, descriptor)
    pixels = to_bytes(rgb)[:, :, ::-1]
    if alpha is not None:
        pixels = np.dstack((pixels, to_bytes(alpha * 255.0)))
    with open(path, "wb") as out:
        out.write(header)
        out.write(np.ascontiguousarray(pixels).tobytes())
    return depth


def write_png(path, rgb, alpha):
    """Writes an RGBA PNG; Pillow adds no time stamp, so the bytes are stable."""
    pixels = np.dstack((to_bytes(rgb), to_bytes(alpha * 255.0)))
    Image.fromarray(pixels, "RGBA").save(path, format="PNG", optimize=False)
    return 32


def dither(rgb, seed):
    """Adds half a grey level of fixed noise so long sky gradients do not band."""
    rng = np.random.RandomState(seed)
    noise = rng.random_sample(rgb.shape[:2]) - rng.random_sample(rgb.shape[:2])
    return rgb + 0.5 * noise[:, :, None]


# ---------------------------------------------------------------------------
# Signed distances, in pixels, negative inside a shape


class Canvas:
    """A colour field with an optional alpha shape, painted layer by layer.

    Colour is defined at every pixel, also where alpha is 0, so that linear
    texture filtering at a sprite's edge blends toward the edge colour and
    never toward black.
    """

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        xs = np.arange(width) + 0.5
        ys = np.arange(height) + 0.5
        self.x, self.y = np.meshgrid(xs, ys)
        self.rgb = np.empty((height, width, 3))
        self.rgb[:] = colour
        self.alpha = np.zeros((height, width))

    def part(self, left, top, right, bottom):
        """A window onto a rectangle of this canvas; painting it paints the canvas.

        Small shapes on the big screens are painted through a window around
        them, which saves work over the whole picture.
        """
        left, top = max(int(left), 0), max(int(top), 0)
        right, bottom = min(int(np.ceil(right)), self.width), min(int(np.ceil(bottom)),
                                                                    self.height)
        window = object.__new__(Canvas)
        window.width, window.height = self.width, self.height
        window.x, window.y = self.x[top:bottom, left:right], self.y[top:bottom, left:right]
        window.rgb = self.rgb[top:bottom, left:right]
        window.alpha = self.alpha[top:bottom, left:right]
        return window

    def around(self, cx, cy, reach):
        """The window of the square that reaches reach px from (cx, cy)."""
        return self.part(cx - reach, cy - reach, cx + reach + 1, cy + reach + 1)

    def paint(self, colour, cover):
        """Lays a colour (a triple or a per-pixel field) over the canvas."""
        colour = np.asarray(colour, dtype=float)
        cover = cover[:, :, None]
        self.rgb[...] = self.rgb * (1.0 - cover) + colour * cover

    def add_alpha(self, cover):
        """Unites a shape with the canvas's alpha shape."""
        self.alpha[...] = 1.0 - (1.0 - self.alpha) * (1.0 - cover)


def cover(dist, soft=1.0):
    """Coverage of a shape from its signed distance; the edge ramp is soft px wide."""
    return np.clip(0.5 - dist / soft, 0.0, 1.0)


def smoothstep(edge0, edge1, value):
    t = np.clip((value - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def sd_circle(c, cx, cy, r):
    return np.hypot(c.x - cx, c.y - cy) - r


def sd_ellipse(c, cx, cy, rx, ry, turn=0.0):
    """Approximate distance to an ellipse turned by turn radians; good for edges."""
    dx, dy = c.x - cx, c.y - cy
    cos_t, sin_t = np.cos(turn), np.sin(turn)
    u = dx * cos_t + dy * sin_t
    v = -dx * sin_t + dy * cos_t
    return (np.hypot(u / rx, v / ry) - 1.0) * min(rx, ry)


def sd_box(c, cx, cy, half_w, half_h, radius):
    """A rounded rectangle."""
    qx = np.abs(c.x - cx) - (half_w - radius)
    qy = np.abs(c.y - cy) - (half_h - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - radius


def segment_param(c, a, b):
    """Position along segment a-b of the nearest point (0..1), and its distance."""
    ax, ay = a
    bx, by = b
    ex, ey = bx - ax, by - ay
    t = ((c.x - ax) * ex + (c.y - ay) * ey) / max(ex * ex + ey * ey, 1e-12)
    t = np.clip(t, 0.0, 1.0)
    return t, np.hypot(c.x - (ax + t * ex), c.y - (ay + t * ey))


def sd_polyline(c, points, half_width):
    """A round-ended stroke along the points."""
    dist = np.full(c.x.shape, np.inf)
    for a, b in zip(points[:-1], points[1:]):
        dist = np.minimum(dist, segment_param(c, a, b)[1])
    return dist - half_width


def sd_polygon(c, points):
    """Exact signed distance to a simple polygon (even-odd inside test)."""
    dist = np.full(c.x.shape, np.inf)
    inside = np.zeros(c.x.shape, dtype=bool)
    for a, b in zip(points, points[1:] + points[:1]):
        dist = np.minimum(dist, segment_param(c, a, b)[1])
        (ax, ay), (bx, by) = a, b
        crosses = (ay > c.y) != (by > c.y)
        x_cross = ax + (c.y - ay) * (bx - ax) / ((by - ay) if by != ay else 1e-12)
        inside ^= crosses & (c.x < x_cross)
    return np.where(inside, -dist, dist)


def sd_strand(c, a, b, half_width, knots, bulge):
    """A strut from a to b whose width swells into knots along its length."""
    t, dist = segment_param(c, a, b)
    swell = np.cos(np.pi * knots * t) ** 2
    return dist - (half_width + bulge * swell)


def arc_points(cx, cy, r, start, end, steps):
    """Points on a circle; angles in radians, y down, so growing angles turn clockwise."""
    angles = np.linspace(start, end, steps)
    return [(cx + r * np.cos(a), cy + r * np.sin(a)) for a in angles]


# ---------------------------------------------------------------------------
# Shared painters


def sky_colour(t):
    """Sky colour at heights t (0 ground, 1 top).

    The stops are joined by straight lines and then blurred a little, so the
    sky has no visible kinks at the stops.
    """
    table_t = np.linspace(-0.2, 1.2, 1401)
    stops_t = [s[0] for s in SKY_STOPS]
    kernel = np.exp(-0.5 * (np.arange(-90, 91) / 30.0) ** 2)
    kernel /= kernel.sum()
    out = np.empty(np.shape(t) + (3,))
    for ch in range(3):
        line = np.interp(table_t, stops_t, [s[1][ch] for s in SKY_STOPS])
        smooth = np.convolve(np.pad(line, 90, mode="edge"), kernel, mode="valid")
        out[..., ch] = np.interp(t, table_t, smooth)
    return out


def paint_sky(c, sky_top=1.0):
    """Fills the canvas with the dusk sky; sky_top is the t reached at the top row."""
    t = (c.height - c.y) / c.height * sky_top
    c.rgb[...] = sky_colour(t)


def paint_stars(c, seed, count, lowest, size):
    """Faint stars that fade in above the height fraction lowest."""
    rng = np.random.RandomState(seed)
    for _ in range(count):
        sx = rng.random_sample() * c.width
        sy = rng.random_sample() * c.height * (1.0 - lowest)
        fade = 1.0 - sy / (c.height * (1.0 - lowest))
        glow = 0.25 + 0.55 * rng.random_sample() * fade
        radius = size * (0.6 + 0.8 * rng.random_sample())
        spot = c.around(sx, sy, radius + 2 * size + 1)
        spot.paint((255, 250, 230), glow * cover(sd_circle(spot, sx, sy, radius), size))


def hill_profile(x, width, base, waves):
    """Hill heights at columns x; whole waves per width, so the band tiles sideways."""
    h = np.full(x.shape, float(base))
    for count, amp, phase in waves:
        h += amp * np.sin(2.0 * np.pi * count * x / width + phase)
    return h


def paint_hills(c, layers, soft):
    """Distant hill bands, far ones first; each layer is (colour, base, waves)."""
    for colour, base, waves in layers:
        top = c.height - hill_profile(c.x, c.width, base, waves)
        c.paint(colour, cover(top - c.y, soft))


def hill_layers(scale, finest=13):
    """The two hill bands of the dusk scenery, heights in pixels times scale.

    Waves with more than finest bumps per width are left out (small pictures).
    """
    far = ((196, 120, 138), 19 * scale, [(2, 4 * scale, 0.7), (5, 2.5 * scale, 2.1),
                                          (11, 1.0 * scale, 0.3)])
    near = ((120, 72, 112), 9 * scale, [(3, 3 * scale, 1.9), (7, 1.6 * scale, 0.4),
                                         (13, 0.7 * scale, 2.6)])
    return [(colour, base, [w for w in waves if w[0] <= finest])
            for colour, base, waves in (far, near)]


def paint_glow(c, cx, cy, radius, colour, strength):
    """A soft round glow, such as the last light of the sun on the horizon."""
    d = np.hypot(c.x - cx, (c.y - cy) * 1.6) / radius
    c.paint(colour, strength * np.exp(-d * d))


# Puffs of the cloud as (x, y, radius): x in widths, y and radius in heights,
# all from the middle of the cloud's box; the base is flat at CLOUD_BASE.
CLOUD_PUFFS = [(-0.30, 0.12, 0.2), (-0.13, -0.02, 0.32), (0.10, -0.06, 0.33),
               (0.28, 0.06, 0.26), (0.37, 0.18, 0.15)]
CLOUD_BASE = 0.34


def smooth_min(a, b, k):
    """Union of two distances that melts the seam into a round hollow k px wide."""
    h = np.maximum(k - np.abs(a - b), 0.0) / k
    return np.minimum(a, b) - h * h * k * 0.25


def sd_cloud(c, cx, cy, width, height, flip=False):
    """A cumulus cloud inside the box width x height centred on (cx, cy)."""
    side = -1.0 if flip else 1.0
    base = sd_box(c, cx + side * 0.03 * width, cy + (CLOUD_BASE - 0.14) * height,
                  0.36 * width, 0.14 * height, 0.14 * height)
    dist = base
    for px, py, pr in CLOUD_PUFFS:
        puff = sd_circle(c, cx + side * px * width, cy + py * height, pr * height)
        dist = smooth_min(dist, puff, 0.12 * height)
    return dist


def paint_cloud(c, box, opacity, soft, flip=False):
    """A white cloud with a faint lavender underside; returns its coverage."""
    cx, cy, width, height = box
    body = cover(sd_cloud(c, cx, cy, width, height, flip), soft)
    under = smoothstep(cy - 0.1 * height, cy + CLOUD_BASE * height, c.y)[..., None]
    colour = np.asarray((255, 255, 255), float) * (1.0 - under) \
        + np.asarray((222, 216, 238), float) * under
    c.paint(colour, opacity * body)
    return body


def paint_face_ball(c, cx, cy, r, soft):
    """A free ball: orange body with a dark rim, eyes, cheeks, smile and a shine.

    Sizes are fractions of the radius so the same face reads on a 128 px sprite
    and on a 20 px ball of the title screen.
    """
    rim = max(0.085 * r, 1.2)
    c.paint(BALL_RIM, cover(sd_circle(c, cx, cy, r), soft))
    light = np.clip(np.hypot(c.x - (cx - 0.35 * r), c.y - (cy - 0.4 * r)) / (1.5 * r), 0, 1)
    body = np.asarray(BALL_LIGHT, float) * (1 - light[..., None]) \
        + np.asarray(BALL_ORANGE, float) * light[..., None]
    c.paint(body, cover(sd_circle(c, cx, cy, r - rim), soft))
    for side in (-1, 1):
        c.paint(CHEEK_PINK, 0.45 * cover(sd_circle(c, cx + side * 0.55 * r, cy + 0.26 * r,
                                                  0.15 * r), soft * 2.5))
    paint_eyes(c, cx, cy, r, soft)
    smile = arc_points(cx, cy + 0.16 * r, 0.3 * r, np.radians(30), np.radians(150), 12)
    c.paint(INK, cover(sd_polyline(c, smile, max(0.055 * r, 0.8)), soft))
    c.paint((255, 255, 240), 0.75 * cover(sd_ellipse(c, cx - 0.52 * r, cy - 0.5 * r,
                                                    0.17 * r, 0.09 * r, -0.75), soft * 1.5))


def paint_eyes(c, cx, cy, r, soft):
    """Two big eyes looking a little up and to the side, toward the tower."""
    for side in (-1, 1):
        ex, ey = cx + side * 0.3 * r, cy - 0.14 * r
        c.paint(INK, cover(sd_ellipse(c, ex, ey, 0.22 * r + 0.05 * r, 0.28 * r + 0.05 * r),
                           soft))
        c.paint((255, 255, 255), cover(sd_ellipse(c, ex, ey, 0.22 * r, 0.28 * r), soft))
        px, py = ex + 0.06 * r, ey - 0.02 * r
        c.paint(INK, cover(sd_circle(c, px, py, 0.13 * r), soft))
        c.paint((255, 255, 255), cover(sd_circle(c, px - 0.05 * r, py - 0.06 * r,
                                                0.045 * r), soft))


def tower_shape(c, nodes, edges, r, soft):
    """Coverage of a black tower of balls joined by knotted strands."""
    dist = np.full(c.x.shape, np.inf)
    for i, j in edges:
        dist = np.minimum(dist, sd_strand(c, nodes[i], nodes[j], 0.42 * r, 2, 0.12 * r))
    for nx, ny in nodes:
        dist = np.minimum(dist, sd_circle(c, nx, ny, r))
    return cover(dist, soft)


def truss_edges(count):
    """A strip of triangles: every node joins the next two."""
    return [(i, i + 1) for i in range(count - 1)] + [(i, i + 2) for i in range(count - 2)]


# ---------------------------------------------------------------------------
# The sprites


def make_shiny_ball():
    """Tower node: drawn as a black silhouette, so the round alpha is what shows."""
    size, r = 128, 61.0
    c = Canvas(size, size, (0, 0, 0))
    half = size / 2.0
    nx = np.clip((c.x - half) / r, -1, 1)
    ny = np.clip((c.y - half) / r, -1, 1)
    nz = np.sqrt(np.clip(1.0 - nx * nx - ny * ny, 0.0, 1.0))
    # A glossy grey shading in the colour channels, should the ball ever be tinted.
    diffuse = np.clip(-0.45 * nx - 0.55 * ny + 0.7 * nz, 0.0, 1.0)
    shade = 40 + 120 * diffuse
    c.rgb[...] = np.dstack([shade, shade, shade * 1.08])
    c.paint((255, 255, 255), 0.85 * cover(sd_ellipse(c, half - 0.38 * r, half - 0.42 * r,
                                                    0.2 * r, 0.12 * r, -0.75), 6.0))
    # The edge ramp is 3 px wide: the sprite is shrunk about four times on screen.
    c.add_alpha(cover(sd_circle(c, half, half, r), 3.0))
    return c


def make_spring():
    """Spring: a wavy knotted strand along the vertical axis, opaque end to end.

    Waves and knots repeat a whole number of times over the height, so the top
    and bottom rows match and the repeat-wrapped texture has no seam.
    """
    width, height = 64, 256
    c = Canvas(width, height, (30, 30, 38))
    phase = 2.0 * np.pi * c.y / height
    centre = width / 2.0 + 2.6 * np.sin(2.0 * phase + 0.6) + 1.2 * np.sin(5.0 * phase)
    half_width = 10.5 + 5.5 * np.cos(1.5 * phase) ** 4
    across = c.x - centre
    dist = np.abs(across) - half_width
    # A lighter twisting streak in the colour channels; black tinting hides it.
    streak = 0.5 + 0.5 * np.sin(6.0 * phase + across * 0.35)
    c.rgb += (40 * streak)[..., None]
    c.add_alpha(cover(dist, 2.5))
    return c


def make_mass_dude():
    """Free ball: drawn in its own colours, a round orange face."""
    size = 128
    c = Canvas(size, size, BALL_RIM)
    paint_face_ball(c, size / 2.0, size / 2.0, 61.0, 2.4)
    c.add_alpha(cover(sd_circle(c, size / 2.0, size / 2.0, 61.0), 3.0))
    return c


def make_selector():
    """Selection ring: four arcs with arrow heads pointing clockwise, the way it spins.

    The sprite is 2.5 ball diameters across, so the ball fills the middle 40 %
    and the ring lies just outside it.
    """
    size, ring = 128, 43.0
    c = Canvas(size, size, (150, 84, 12))
    half = size / 2.0
    dist = np.full(c.x.shape, np.inf)
    for k in range(4):
        start = np.radians(90 * k + 8)
        end = start + np.radians(52)
        dist = np.minimum(dist, sd_polyline(c, arc_points(half, half, ring, start, end, 16), 4.0))
        dist = np.minimum(dist, sd_polygon(c, arrow_head(half, ring, end)))
    outline = 2.2
    c.paint((255, 242, 160), cover(dist + outline, 1.5))
    c.add_alpha(cover(dist, 1.5))
    return c


def arrow_head(half, ring, angle):
    """Triangle on the ring at angle, pointing clockwise along it (y down)."""
    px, py = half + ring * np.cos(angle), half + ring * np.sin(angle)
    tx, ty = -np.sin(angle), np.cos(angle)
    nx, ny = np.cos(angle), np.sin(angle)
    length, spread = 15.0, 10.5
    return [(px + tx * length, py + ty * length),
            (px + nx * spread - tx * 2.0, py + ny * spread - ty * 2.0),
            (px - nx * spread - tx * 2.0, py - ny * spread - ty * 2.0)]


def make_arrow():
    """Height marker: a bold white arrow pointing up, with a dark outline."""
    size = 128
    c = Canvas(size, size, (22, 26, 52))
    shape = [(64, 12), (112, 62), (84, 62), (84, 116), (44, 116), (44, 62), (16, 62)]
    dist = sd_polygon(c, shape)
    # The fill fades from white at the tip to a warm white at the tail.
    warm = smoothstep(12, 116, c.y)[..., None]
    fill = np.asarray((255, 255, 255), float) * (1 - warm) \
        + np.asarray((255, 232, 190), float) * warm
    c.paint(fill, cover(dist + 1.0, 1.5))
    c.add_alpha(cover(dist - 5.5, 1.5))
    return c


def make_cloud():
    """A soft cloud whose alpha falls to exactly 0 on every border pixel."""
    width, height = 256, 128
    c = Canvas(width, height, (255, 255, 255))
    body = paint_cloud(c, (width / 2.0, height / 2.0, width, height), 1.0, 9.0)
    edge = np.minimum(np.minimum(c.x, width - c.x), np.minimum(c.y, height - c.y))
    # Border pixel centres sit 0.5 px from the edge, where the window is exactly 0.
    window = smoothstep(1.0, 8.0, edge)
    c.add_alpha(body * window)
    return c


# ---------------------------------------------------------------------------
# Backdrop, screens and icon


def make_background():
    """The backdrop over 16 x 30 m of world: dusk at the ground, night at the top."""
    width, height = 256, 512
    c = Canvas(width, height, (0, 0, 0))
    paint_sky(c)
    paint_stars(c, 5, 70, 0.45, 0.7)
    paint_glow(c, width * 0.62, height, 70.0, (255, 226, 170), 0.45)
    paint_hills(c, hill_layers(1.0), 1.2)
    c.rgb[...] = dither(c.rgb, 21)
    return c


def screen_backdrop(seed):
    """The sky, stars, glow, clouds and hills shared by both 1024 px screens."""
    size = 1024
    c = Canvas(size, size, (0, 0, 0))
    paint_sky(c, 0.62)
    paint_stars(c, seed, 90, 0.55, 1.6)
    paint_glow(c, size * 0.3, size, 300.0, (255, 226, 170), 0.5)
    for box, opacity, flip in [((180, 600, 300, 110), 0.3, False),
                               ((830, 380, 360, 130), 0.26, True),
                               ((560, 820, 260, 80), 0.28, False)]:
        cx, cy, width, height = box
        paint_cloud(c.part(cx - width * 0.6, cy - height * 0.6, cx + width * 0.6,
                           cy + height * 0.6), box, opacity, 6.0, flip)
    paint_hills(c, hill_layers(3.0), 2.0)
    return c


def text_mask(size, text, font_size, centre, stroke=0):
    """Anti-aliased coverage of a text line (with an optional stroke), centred."""
    font = ImageFont.truetype(FONT_PATH, font_size)
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).text(centre, text, font=font, fill=255, anchor="mm",
                              stroke_width=stroke, stroke_fill=255)
    return np.asarray(mask, dtype=float) / 255.0


def shifted(mask, dx, dy):
    """A mask moved by whole pixels, with zeros shifted in."""
    out = np.zeros_like(mask)
    h, w = mask.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        mask[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    return out


def paint_text(c, text, font_size, centre, fill, stroke, shadow=True):
    """Text with a dark outline and drop shadow; fill is a colour or (top, bottom)."""
    outer = text_mask(c.width, text, font_size, centre, stroke)
    inner = text_mask(c.width, text, font_size, centre)
    if shadow:
        offset = max(stroke // 2 + 2, 3)
        c.paint((20, 10, 40), 0.45 * shifted(outer, offset, offset))
    c.paint(INK, outer)
    if isinstance(fill[0], tuple):
        top, bottom = centre[1] - font_size * 0.4, centre[1] + font_size * 0.35
        w = smoothstep(top, bottom, c.y)[..., None]
        fill = np.asarray(fill[0], float) * (1 - w) + np.asarray(fill[1], float) * w
    c.paint(fill, inner)


def paint_title_tower(c):
    """The black tower of the title screen, with face balls climbing and walking."""
    scale, ground = 100.0, c.height
    metres = [(0.0, 0.215), (0.95, 0.215), (0.3, 0.95), (1.12, 1.58), (0.5, 2.25),
              (1.28, 2.85), (0.72, 3.52), (1.4, 4.12)]
    nodes = [(700 + x * scale, ground - y * scale) for x, y in metres]
    r = 0.215 * scale
    c.paint(SILHOUETTE, tower_shape(c, nodes, truss_edges(len(nodes)), r, 1.2))
    for x, y, radius in [(1.36, 3.3, 0.24), (1.1, 4.75, 0.2), (-1.6, 0.25, 0.25),
                         (-3.2, 0.21, 0.21), (-5.6, 0.23, 0.23), (1.95, 0.22, 0.22)]:
        bx, by, br = 700 + x * scale, ground - y * scale, radius * scale
        paint_face_ball(c.around(bx, by, br + 2), bx, by, br, 1.0)


def make_title():
    """Title screen: the name, big, and the prompt to click."""
    c = screen_backdrop(31)
    paint_title_tower(c)
    paint_text(c, "Quorbel!", 230, (512, 250), (TEXT_FILL_TOP, TEXT_FILL_BOTTOM), 12)
    paint_text(c, "Click to start", 80, (512, 480), (255, 255, 255), 6)
    c.rgb[...] = dither(c.rgb, 32)
    return c


# Each instruction, broken by hand where a line reads best.
INSTRUCTIONS = [
    ("Drag a ball near the tower", "and let go."),
    ("Two linked nodes take", "a new ball as a node."),
    ("Two unlinked nodes take", "it as a strut."),
    ("Move to the window edges", "to scroll."),
    ("Press W and S to zoom,", "P or Esc to pause."),
    ("Build as high as you can!",),
]


def paint_text_left(c, text, font_size, left, middle_y, stroke):
    """A white line of text starting at column left, centred on middle_y."""
    font = ImageFont.truetype(FONT_PATH, font_size)
    width = font.getlength(text)
    paint_text(c, text, font_size, (int(left + width / 2.0), middle_y), (255, 255, 255),
               stroke)


def make_instructions():
    """Instructions screen: how to play, in a few short lines, and the prompt."""
    c = screen_backdrop(41)
    panel = sd_box(c, 512, 518, 440, 352, 40)
    c.paint((20, 16, 50), 0.42 * cover(panel, 2.0))
    paint_text(c, "How to play", 96, (512, 88), (TEXT_FILL_TOP, TEXT_FILL_BOTTOM), 8)
    font_size, line_step, gap = 52, 54, 12
    font = ImageFont.truetype(FONT_PATH, font_size)
    widest = max(font.getlength(line) for item in INSTRUCTIONS for line in item)
    # The bullet and the text column together sit in the middle of the screen.
    left = 512 - (widest + 44) / 2.0
    y = 218
    for item in INSTRUCTIONS:
        paint_face_ball(c.around(left + 18, y, 20), left + 18, y, 18, 1.0)
        for line in item:
            paint_text_left(c, line, font_size, left + 50, y, 4)
            y += line_step
        y += gap
    paint_text(c, "Click to play", 80, (512, 945), (TEXT_FILL_TOP, TEXT_FILL_BOTTOM), 7)
    c.rgb[...] = dither(c.rgb, 42)
    return c


def make_icon(size):
    """Desktop icon: a little black tower and one orange face on a rounded sky tile."""
    c = Canvas(size, size, (0, 0, 0))
    s = size / 256.0
    tile = sd_box(c, 128 * s, 128 * s, 118 * s, 118 * s, 44 * s)
    t = (c.height - c.y) / c.height
    c.rgb[...] = sky_colour(0.02 + 0.7 * t)
    paint_hills(c, hill_layers(2.2 * s, 5), 1.0)
    nodes = [(x * s, y * s) for x, y in
             [(66, 222), (132, 222), (82, 164), (146, 146), (98, 96), (156, 74)]]
    c.paint(SILHOUETTE, tower_shape(c, nodes, truss_edges(len(nodes)), 14 * s, 1.0))
    paint_face_ball(c, 192 * s, 176 * s, 36 * s, 1.0)
    c.add_alpha(cover(tile, 1.0))
    return c


# ---------------------------------------------------------------------------


SPRITES = [("mass_shinyball.tga", make_shiny_ball), ("spring_glurb.tga", make_spring),
           ("mass_massdude.tga", make_mass_dude), ("selector.tga", make_selector),
           ("arrow.tga", make_arrow), ("cloud01.tga", make_cloud)]
OPAQUE = [("background.tga", make_background), ("titlescreen.tga", make_title),
          ("instructions.tga", make_instructions)]
ICON_SIZES = (48, 128, 256)
# The icon the game hands the window manager for its own window (_NET_WM_ICON): docks
# scale it to their own size, so one medium size serves them all.
WINDOW_ICON_SIZE = 64


def write_all(out, loud=True):
    """Draws and writes every picture under the res folder out; returns the paths."""
    images = os.path.join(out, "images")
    os.makedirs(images, exist_ok=True)
    written = []
    for name, maker in SPRITES + OPAQUE:
        c = maker()
        path = os.path.join(images, name)
        bits = write_tga(path, c.rgb, c.alpha if (name, maker) in SPRITES else None)
        written.append(report(out, path, c, bits, loud))
    for size in ICON_SIZES:
        folder = os.path.join(out, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        c = make_icon(size)
        path = os.path.join(folder, "quorbel.png")
        written.append(report(out, path, c, write_png(path, c.rgb, c.alpha), loud))
    c = make_icon(WINDOW_ICON_SIZE)
    path = os.path.join(out, "icons", "quorbel.tga")
    written.append(report(out, path, c, write_tga(path, c.rgb, c.alpha), loud))
    return written


def report(out, path, c, bits, loud):
    """Prints one line about a written file and returns its path inside res."""
    inside = os.path.relpath(path, out)
    if loud:
            print("res/%-40s %4dx%-4d %2d-bit %8d bytes" % (inside, c.width, c.height, bits,
                                                       os.path.getsize(path)))
    return inside


def check(res):
    """Draws everything afresh and tells whether the files in res match byte for byte."""
    with tempfile.TemporaryDirectory() as scratch:
        written = write_all(scratch, loud=False)
        differ = [name for name in written
                  if not os.path.exists(os.path.join(res, name))
                  or not filecmp.cmp(os.path.join(scratch, name), os.path.join(res, name),
                                     shallow=False)]
    for name in differ:
        print("differs: res/" + name)
    print("%d of %d files match" % (len(written) - len(differ), len(written)))
    return not differ


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "res"),
                        help="the res folder to write into (default: the project's)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 unless the res folder holds exactly "
                             "what the generator draws")
    args = parser.parse_args()
    if args.check:
        sys.exit(0 if check(args.out) else 1)
    write_all(args.out)


if __name__ == "__main__":
    main()
