#!/usr/bin/env python3
"""Writes random scene files for the cross-machine comparisons.

Usage: random_scenes.py FOLDER COUNT SEED

The same seed gives the same files on every machine. The scenes lean on
what differs between machines if anything does: many falloffs other than 1
(each pixel then calls the C library's pow), radii from a few pixels to the
32-bit limit, both blends, strengths above 1, and curves of every degree.
"""
import random
import sys

SHAPES = ["flat", "point", "point", "point", "point", "hline", "vline", "curve", "curve"]


def falloff(rng):
    kind = rng.random()
    if kind < 0.15:
        return 1.0
    if kind < 0.3:
        return float(rng.choice([0.25, 0.5, 2, 3, 8, 16]))
    if kind < 0.4:
        return round(rng.uniform(0.001, 0.1), 6)
    return round(rng.uniform(0.05, 12.0), rng.choice([3, 6, 9]))


def radius(rng, size):
    kind = rng.random()
    if kind < 0.1:
        return rng.randint(0, 3)
    if kind < 0.15:
        return rng.choice([2**20, 2**24 + 1, 2**31 - 1])
    return int(size * 2 ** rng.uniform(-4, 2))


def color(rng):
    # Dim enough that sums of several sources seldom saturate, which would
    # hide a difference.
    return "[{}, {}, {}]".format(*(rng.randint(0, 140) for _ in range(3)))


def source(rng, width, height):
    shape = rng.choice(SHAPES)
    lines = ["[[source]]", f'shape = "{shape}"', f"color = {color(rng)}"]
    if rng.random() < 0.25:
        lines.append('blend = "subtract"')
    if rng.random() < 0.4:
        lines.append(f"strength = {round(rng.uniform(0.05, 2.0), 5)}")
    if shape == "flat":
        lines.append(f"level = {rng.randint(0, 40)}")
        return lines
    lines.append(f"falloff = {falloff(rng)}")
    lines.append(f"radius = {radius(rng, max(width, height))}")
    if shape in ("point", "vline"):
        lines.append(f"x = {rng.randint(-width, 2 * width)}")
    if shape in ("point", "hline"):
        lines.append(f"y = {rng.randint(-height, 2 * height)}")
    if shape == "curve":
        degree = rng.randint(0, 5)
        coefficients = ", ".join(str(round(rng.uniform(-2, 2), 4)) for _ in range(degree + 1))
        scale = rng.choice([-1, 1]) * rng.randint(1, 2 * width)
        lines.append(
            f"curve = {{ coefficients = [{coefficients}], scale = {scale}, "
            f"x_offset = {rng.randint(0, width)}, y_offset = {rng.randint(0, height)} }}"
        )
    return lines


def scene(rng):
    width, height = rng.randint(96, 320), rng.randint(64, 240)
    lines = [f"width = {width}", f"height = {height}"]
    for _ in range(rng.randint(1, 8)):
        lines.append("")
        lines.extend(source(rng, width, height))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: random_scenes.py FOLDER COUNT SEED")
    folder, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rng = random.Random(seed)
    for number in range(count):
        with open(f"{folder}/random-{number:03}.toml", "w") as out:
            out.write(scene(rng))


main()
