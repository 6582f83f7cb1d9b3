#!/usr/bin/python3
"""What the Python module costs over the C call: a scene drawn at
1920x1080 by Scene.render (into a new array, and into one given as out)
beside gradient_render_buffer called on the same scene through ctypes into
a numpy array made once (the C call's own time, plus a few microseconds of
ctypes). Medians of many draws, one thread and every processor; a
markdown table on standard output.

    python_bench.py BUILD [SCENE...]
"""
import ctypes
import os
import statistics
import sys
import time

import numpy

BUILD = sys.argv[1]
sys.path.insert(0, os.path.join(BUILD, "python"))
import gradient  # noqa: E402

SCENES = sys.argv[2:] or ["examples/waves.toml", "examples/sunset.toml"]
WIDTH, HEIGHT, RUNS = 1920, 1080, 41


class GradientList(ctypes.Structure):
    _fields_ = [("count", ctypes.c_int32), ("head", ctypes.c_void_p)]


class SceneError(ctypes.Structure):
    _fields_ = [("line", ctypes.c_int32), ("column", ctypes.c_int32), ("message", ctypes.c_char * 512)]


library = ctypes.CDLL(os.path.join(BUILD, "libgradient.so.2"))
int32 = ctypes.c_int32
library.scene_load.argtypes = [ctypes.c_char_p, ctypes.POINTER(GradientList), ctypes.POINTER(int32),
                               ctypes.POINTER(int32), ctypes.POINTER(SceneError)]
library.gradient_render_buffer.argtypes = [ctypes.c_void_p, int32, int32, int32, int32, ctypes.POINTER(GradientList),
                                           int32, int32, int32]


def median_ms(draw):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        draw()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


print("| 1920x1080, median of 41 | threads | C call (ctypes) | Scene.render() | Scene.render(out=) | cost |")
print("|---|---|---|---|---|---|")
for path in SCENES:
    sources, w, h, error = GradientList(), int32(), int32(), SceneError()
    if library.scene_load(path.encode(), sources, w, h, error) != 0:
        sys.exit(error.message.decode())
    scene = gradient.load(path)
    out = numpy.empty((HEIGHT, WIDTH, 3), numpy.uint8)
    for threads in (1, os.cpu_count() or 1):
        c_call = median_ms(lambda: library.gradient_render_buffer(out.ctypes.data, out.strides[0], WIDTH, HEIGHT, 3,
                                                                  sources, 0, 0, threads))
        fresh = median_ms(lambda: scene.render(size=(WIDTH, HEIGHT), threads=threads))
        given = median_ms(lambda: scene.render(size=(WIDTH, HEIGHT), threads=threads, out=out))
        print(f"| {os.path.basename(path)} | {threads} | {c_call:.2f} ms | {fresh:.2f} ms | {given:.2f} ms "
              f"| {100 * (fresh / c_call - 1):+.1f}% / {100 * (given / c_call - 1):+.1f}% |")
