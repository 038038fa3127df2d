#!/usr/bin/python3
"""Finds the game's balls in a screenshot by their orange skin.

  balls.py find PICTURE X Y W H   the centre of the most ball-covered 24 x 24 spot in
                                  the region, as "X Y COUNT" (COUNT orange pixels there)
  balls.py centre PICTURE X Y R   the middle of the box around the orange pixels within
                                  R pixels of (X, Y), as "X Y COUNT" (the face's white
                                  eyes would pull a mean of the pixels down)

Pixels are window pixels, y down. Orange: red high, green middling, blue low; neither the
sky, the clouds, the tower (black) nor the dark bars pass.
"""
import sys

import numpy as np
from PIL import Image


def orange(path):
    rgb = np.asarray(Image.open(path).convert("RGB")).astype(int)
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    return (r > 200) & (g > 80) & (g < 185) & (b < 90)


def find(mask, x, y, w, h, box=24):
    region = mask[y:y + h, x:x + w].astype(int)
    sums = region.cumsum(0).cumsum(1)
    sums = np.pad(sums, ((1, 0), (1, 0)))
    counts = sums[box:, box:] - sums[:-box, box:] - sums[box:, :-box] + sums[:-box, :-box]
    cy, cx = np.unravel_index(np.argmax(counts), counts.shape)
    return x + cx + box // 2, y + cy + box // 2, counts[cy, cx]


def centre(mask, x, y, radius):
    ys, xs = np.nonzero(mask)
    near = (xs - x) ** 2 + (ys - y) ** 2 <= radius * radius
    if not near.any():
        return -1, -1, 0
    xs, ys = xs[near], ys[near]
    return (xs.min() + xs.max() + 1) // 2, (ys.min() + ys.max() + 1) // 2, int(near.sum())


def main():
    what, path, *numbers = sys.argv[1:]
    numbers = [int(n) for n in numbers]
    mask = orange(path)
    result = find(mask, *numbers) if what == "find" else centre(mask, *numbers)
    print(*result)


main()
