#!/usr/bin/env python3
"""A scene edited from Python: the sun of sunset.toml moved and made
larger, a second light added, the new file written with every other byte
as its author wrote it, and the picture saved.

    edit_scene.py [SCENE] [OUT.toml] [OUT.png]
"""
import sys

import gradient

source = sys.argv[1] if len(sys.argv) > 1 else "examples/sunset.toml"
out_text = sys.argv[2] if len(sys.argv) > 2 else "sunset-edited.toml"
out_picture = sys.argv[3] if len(sys.argv) > 3 else "sunset-edited.png"

scene = gradient.load(source)
sun = next(i for i, s in enumerate(scene.sources) if s.shape == "point")
scene.set(sun, "y", scene.sources[sun].y - 60)
scene.set(sun, "radius", scene.sources[sun].radius + 20)
scene.add("point", x=80, y=60, radius=50, color=(255, 255, 255), falloff=4.0)
try:
    scene.set(sun, "radius", -5)
except gradient.SceneError as error:
    print(f"refused, as it should be: {error}")

with open(out_text, "w", encoding="utf-8", newline="") as file:
    file.write(scene.text)
scene.save(out_picture)
print(f"wrote {out_text} and {out_picture}")
