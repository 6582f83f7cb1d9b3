#!/usr/bin/env python3
"""A scene file drawn by the gradient library from Python through ctypes
alone, with no compiled binding, into a numpy array that Pillow saves as a
PNG. Allegro is never started: the library loads the scene and fills the
array's memory itself.

    render_with_ctypes.py SCENE OUT.png [LIBRARY]

LIBRARY is the shared library's file (default: libgradient.so.2, found
where the system finds libraries).
"""
import ctypes
import os
import sys

import numpy
from PIL import Image

GRADIENT_PIXEL_RGB = 3
SCENE_ERROR_SIZE = 512


class GradientList(ctypes.Structure):
    _fields_ = [("count", ctypes.c_int32), ("head", ctypes.c_void_p)]


class SceneError(ctypes.Structure):
    _fields_ = [("line", ctypes.c_int32), ("column", ctypes.c_int32),
                ("message", ctypes.c_char * SCENE_ERROR_SIZE)]


def load_library(path):
    """The library, with the types of the functions used here."""
    library = ctypes.CDLL(path)
    int32, int32_p = ctypes.c_int32, ctypes.POINTER(ctypes.c_int32)
    library.scene_load.argtypes = [ctypes.c_char_p, ctypes.POINTER(GradientList), int32_p, int32_p,
                                   ctypes.POINTER(SceneError)]
    library.scene_load.restype = int32
    library.gradient_render_buffer.argtypes = [ctypes.c_void_p, int32, int32, int32, int32,
                                               ctypes.POINTER(GradientList), int32, int32, int32]
    library.gradient_render_buffer.restype = int32
    library.gradient_list_clear.argtypes = [ctypes.POINTER(GradientList)]
    library.gradient_list_clear.restype = int32
    return library


def main(argv):
    if len(argv) not in (3, 4):
        print("usage: render_with_ctypes.py SCENE OUT.png [LIBRARY]", file=sys.stderr)
        return 2
    library = load_library(argv[3] if len(argv) == 4 else "libgradient.so.2")
    sources, width, height, error = GradientList(), ctypes.c_int32(), ctypes.c_int32(), SceneError()
    if library.scene_load(argv[1].encode(), sources, width, height, error) != 0:
        print(error.message.decode(errors="replace"), file=sys.stderr)
        return 1
    try:
        pixels = numpy.empty((height.value, width.value, 3), numpy.uint8)
        if library.gradient_render_buffer(pixels.ctypes.data, pixels.strides[0], width.value, height.value,
                                          GRADIENT_PIXEL_RGB, sources, 0, 0, os.cpu_count() or 1) != 0:
            print("the picture could not be drawn", file=sys.stderr)
            return 1
    finally:
        library.gradient_list_clear(sources)
    Image.fromarray(pixels, "RGB").save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
