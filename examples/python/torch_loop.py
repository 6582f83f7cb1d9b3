#!/usr/bin/env python3
"""The torch's loop as a list of numpy arrays, one a frame, and the
brightest pixel of each: a scene that moves, played from Python.

    torch_loop.py [SCENE]
"""
import sys

import gradient

scene = gradient.load(sys.argv[1] if len(sys.argv) > 1 else "examples/torch.toml")
frames = [pixels.copy() for pixels in scene.frames()]  # each frame's own array
print(f"{scene.name}: {len(frames)} frames of {scene.width}x{scene.height} at {scene.fps} fps")
for number in (0, len(frames) // 2, len(frames) - 1):
    brightest = frames[number].sum(axis=2).max()
    print(f"frame {number}: brightest pixel {brightest} of 765")
