"""Gradients drawn exactly, from Python: scene files rendered into numpy
arrays and Pillow images, their frames played, their text edited value by
value with every other byte kept.

    import gradient
    scene = gradient.load("examples/sunset.toml")
    pixels = scene.render()            # numpy uint8, (height, width, 3)
    scene.image().save("sunset.png")   # a Pillow image
    scene.set(0, "radius", 340)        # the file's text, that value alone rewritten
    print(scene.text)
"""
from __future__ import annotations

import difflib as _difflib
import json as _json
import math as _math
import numbers as _numbers
import os as _os
import tomllib as _tomllib
from typing import Any as _Any, Iterator as _Iterator, Optional as _Optional, Sequence as _Sequence, Tuple as _Tuple

from . import _gradient
from ._gradient import SceneError

__all__ = ["Scene", "Source", "List", "SceneError", "load", "loads", "__version__"]
__version__: str = _gradient.version()

# The keys of a [[source]] table that a shape may read, as the scene
# format names them (a curve's under "curve.").
_KEYS = ("shape", "blend", "strength", "falloff", "x", "y", "level", "color", "radius", "curve.coefficients",
         "curve.scale", "curve.x_offset", "curve.y_offset")


def _toml(value: _Any, key: str) -> str:
    """A Python value as TOML text, as the scene format reads it."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, _numbers.Integral):
        return str(int(value))
    if isinstance(value, _numbers.Real):
        number = float(value)
        if _math.isnan(number):
            return "nan"
        if _math.isinf(number):
            return "inf" if number > 0 else "-inf"
        return repr(number)
    if isinstance(value, str):
        return _json.dumps(value, ensure_ascii=False)
    if hasattr(value, "tolist") and not isinstance(value, (str, bytes)):  # a numpy array or number
        return _toml(value.tolist(), key)
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(_toml(item, key) for item in value) + "]"
    raise TypeError(f"{key}: expected a number, a string or a list of numbers, not {type(value).__name__}")


def _value(text: str) -> Any:
    """TOML text of a value as Python: numbers, strings, lists (colours as tuples)."""
    value = _tomllib.loads("v = " + text)["v"]
    return tuple(value) if isinstance(value, list) else value


class Source:
    """A source's values as the scene gives them, read-only, by their keys'
    names: shape, x, y, color, radius, strength, falloff, blend, level, and a
    curve's under .curve (coefficients, scale, x_offset, y_offset)."""

    __slots__ = ("_values",)

    def __init__(self, values: dict):
        object.__setattr__(self, "_values", values)

    def __getattr__(self, name: str) -> Any:
        if name == "_values":
            raise AttributeError(name)
        try:
            return self._values[name]
        except KeyError:
            shape = self._values.get("shape")
            raise AttributeError(f"a {shape} source has no {name!r}") from None

    def __setattr__(self, name: str, value: _Any) -> None:
        raise AttributeError("a Source is read-only: use Scene.set(index, key, value)")

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Source) and self._values == other._values

    def keys(self) -> _Tuple[str, ...]:
        return tuple(self._values)

    def __reduce__(self):  # copy and pickle make it anew from its values
        return (Source, (dict(self._values),))

    def __repr__(self) -> str:
        return "Source(" + ", ".join(f"{key}={value!r}" for key, value in self._values.items()) + ")"


_INT32 = (-2**31, 2**31 - 1)
_FLOAT32_LIMIT = 3.4028235677973366e38  # half a step above the largest float: rounds to infinity


def _whole(name: str, value: _Any, low: int = _INT32[0], high: int = _INT32[1]) -> int:
    """value checked as the scene format checks a whole number."""
    if isinstance(value, bool) or not isinstance(value, _numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {value!r}")
    if not low <= value <= high:
        raise ValueError(f"{name} must be a whole number from {low} to {high}, not {value}")
    return int(value)


def _finite(name: str, value: _Any, limit: float = _math.inf, what: str = "a finite number") -> float:
    """value checked as the scene format checks a number: a curve's
    coefficient, or (below the float limit) a float."""
    if isinstance(value, bool) or not isinstance(value, _numbers.Real):
        raise TypeError(f"{name} must be a number, not {value!r}")
    number = float(value)
    if not _math.isfinite(number) or abs(number) >= limit:
        raise ValueError(f"{name} must be {what}, not {value!r}")
    return number


def _single(name: str, value: _Any) -> float:
    return _finite(name, value, _FLOAT32_LIMIT, "a finite number that rounds to a single-precision float")


def _colour(color: _Any) -> _Tuple[int, int, int]:
    """(r, g, b) from (r, g, b), an array of three, or "#rrggbb"."""
    if isinstance(color, str):
        if len(color) != 7 or color[0] != "#" or any(c not in "0123456789abcdefABCDEF" for c in color[1:]):
            raise ValueError(f"color must be (r, g, b) or \"#rrggbb\", not {color!r}")
        return int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)
    if isinstance(color, bytes) or not hasattr(color, "__len__") or len(color) != 3:
        raise TypeError(f"color must be (r, g, b) or \"#rrggbb\", not {color!r}")
    r, g, b = (_whole("color", channel, 0, 255) for channel in color)
    return r, g, b


def _size(size: _Optional[_Sequence[int]], width: int, height: int) -> _Tuple[int, int]:
    if size is None:
        return width, height
    if isinstance(size, (str, bytes)) or len(size) != 2:
        raise TypeError(f"size must be (width, height), not {size!r}")
    w, h = size
    if not isinstance(w, _numbers.Integral) or not isinstance(h, _numbers.Integral):
        raise TypeError(f"size must be two whole numbers, not {size!r}")
    if not (1 <= w <= _gradient.MAX_SIZE and 1 <= h <= _gradient.MAX_SIZE):
        raise ValueError(f"a picture's width and height are each 1 to {_gradient.MAX_SIZE}, not {w}x{h}")
    return int(w), int(h)


class Scene:
    """A scene file's text, drawn and edited: Scene(path) reads a file, as
    load(path) does; loads(text) makes one from text."""

    def __init__(self, path, name: _Optional[str] = None):
        if isinstance(path, _gradient.Document):  # made by load() or loads()
            self._document, self.name = path, name
            return
        read = load(path)
        self._document, self.name = read._document, read.name

    # ---- what the scene is
    @property
    def width(self) -> int:
        return self._document.width

    @property
    def height(self) -> int:
        return self._document.height

    @property
    def duration(self) -> float:
        """The loop's length in seconds; 0 for a still scene."""
        return self._document.duration

    @property
    def fps(self) -> int:
        return self._document.fps

    @property
    def frame_count(self) -> int:
        """The frames of the loop: those N = 0, 1, ... with N / fps below the
        duration (7 for 0.035 s at 200 fps); 1 for a still scene."""
        return self._document.frames

    @property
    def sources(self) -> _Tuple[Source, ...]:
        """Each source's values, oldest first, as the file gives them (before motion)."""
        return tuple(self._source(i) for i in range(self._document.count))

    def _source(self, index: int) -> Source:
        values: dict = {}
        curve: dict = {}
        for key in _KEYS:
            text = self._document.get(index, key)
            if text is None:
                continue
            if key.startswith("curve."):
                curve[key[6:]] = _value(text)
            else:
                values[key] = _value(text)
        if curve:
            values["curve"] = Source(curve)
        return Source(values)

    @property
    def text(self) -> str:
        """The file's text with the edits made: only the values changed are rewritten."""
        return self._document.text()

    # ---- drawing
    def _time(self, time: _Optional[float], frame: _Optional[int]) -> float:
        if time is not None and frame is not None:
            raise TypeError("give time or frame, not both")
        # As gradient-render's --frame and --time: a frame or a time past
        # the loop comes round again; neither may be below 0.
        if frame is not None:
            if isinstance(frame, bool) or not isinstance(frame, _numbers.Integral):
                raise TypeError(f"frame must be a whole number, not {frame!r}")
            if not 0 <= frame <= 2**31 - 1:
                raise ValueError(f"frame must be 0 to {2**31 - 1} (past the loop's last it comes round), not {frame}")
            return int(frame) / self.fps
        if time is None:
            return 0.0
        if isinstance(time, bool) or not isinstance(time, _numbers.Real) or not _math.isfinite(time) or time < 0:
            raise ValueError(f"time must be a finite number of seconds, 0 or more, not {time!r}")
        return float(time)

    def render(self, size: _Optional[_Sequence[int]] = None, time: _Optional[float] = None, frame: _Optional[int] = None,
               mode: str = "RGB", threads: int = 0, out=None):
        """The picture as a numpy array of uint8, (height, width, 3) for "RGB"
        or 4 for "RGBA" (alpha 255), drawn into out when given (checked: its
        rows may be padded) and returned. size=(width, height) draws that
        much of the picture's plane instead of the scene's own size; time
        (seconds) or frame picks a moment of a scene that moves; threads 0
        uses every processor. The same bytes as gradient-render."""
        width, height = _size(size, self.width, self.height)
        return self._document.render(width, height, self._time(time, frame), mode, threads, out)

    def frames(self, size: _Optional[_Sequence[int]] = None, mode: str = "RGB", threads: int = 0,
               out=None) -> Iterator:
        """Each frame of the loop in turn (a still scene's one picture). With
        out, every frame is drawn into that same array."""
        for frame in range(self.frame_count):
            yield self.render(size, frame=frame, mode=mode, threads=threads, out=out)

    def image(self, size: _Optional[_Sequence[int]] = None, time: _Optional[float] = None, frame: _Optional[int] = None,
              mode: str = "RGB", threads: int = 0):
        """The picture as a Pillow image."""
        from PIL import Image
        return Image.fromarray(self.render(size, time, frame, mode, threads), mode)

    def save(self, path, size: _Optional[_Sequence[int]] = None, threads: int = 0) -> None:
        """Writes the picture to path: PNG or BMP by the name's ending, or for
        a name ending in .apng every frame of the loop as an animated PNG,
        looping forever, each frame shown for 1/fps seconds; for a name
        ending in .toml, the scene's text (see text)."""
        from PIL import Image
        name = _os.fspath(path)
        ending = _os.path.splitext(name)[1].lower()
        if ending == ".toml":
            with open(name, "wb") as file:
                file.write(self._document.text_bytes())
        elif ending == ".apng":
            frames = [Image.fromarray(pixels.copy(), "RGB") for pixels in self.frames(size, threads=threads)]
            frames[0].save(name, format="PNG", save_all=True, append_images=frames[1:], loop=0,
                           duration=1000 / self.fps, disposal=0, blend=0)
        elif ending in (".png", ".bmp"):
            self.image(size, threads=threads).save(name, format="PNG" if ending == ".png" else "BMP")
        else:
            raise ValueError(f"{name}: unknown format; expected a name ending in .png, .bmp, .apng or .toml")

    def _repr_png_(self) -> bytes:
        import io
        buffer = io.BytesIO()
        self.image().save(buffer, format="PNG")
        return buffer.getvalue()

    # ---- editing, through the scene-edit library: each value checked by the loader
    def set(self, index: int, key: str, value: _Any) -> None:
        """Sets the key of source index (from 0) to value (a number, a colour
        as (r, g, b) or "#rrggbb", a name such as "subtract"). Raises
        SceneError, the source unchanged, when the loader refuses it."""
        index = self._index(index)
        self._check_key(index, key)
        self._document.set(index, key, _toml(value, key))

    def add(self, shape: str = "point", **values: _Any) -> int:
        """Appends a source of the shape with the format's defaults, then
        sets each value given (curve keys as curve_scale=...); returns its
        index. Nothing is added when a value is refused."""
        if shape not in _gradient.SHAPES:
            raise ValueError(f"shape must be one of {', '.join(_gradient.SHAPES)}, not {shape!r}")
        keys = {name.replace("curve_", "curve.", 1) if name.startswith("curve_") else name: value
                for name, value in values.items()}
        index = self._document.add(_gradient.SHAPES[shape])
        try:
            for key, value in keys.items():
                self.set(index, key, value)
        except BaseException:
            self._document.remove(index)
            raise
        return index

    def remove(self, index: int) -> None:
        """Removes source index (-1 the last), its whole table."""
        self._document.remove(self._index(index))

    def move(self, index: int, to: int) -> None:
        """Moves source index to place to, the others keeping their order
        (either may count from the end, -1 the last)."""
        self._document.move(self._index(index), self._index(to))

    def resize(self, width: int, height: int) -> None:
        """Gives the picture a new size."""
        self._document.set_size(width, height)

    def _index(self, index: int) -> int:
        """A source's index, from 0 or (below 0) from the end, as a list's."""
        if isinstance(index, bool) or not isinstance(index, _numbers.Integral):
            raise TypeError(f"index must be a whole number, not {index!r}")
        count = self._document.count
        if not -count <= index < count:
            raise IndexError(f"no source {index}: the scene has {count} (indices 0 to {count - 1}, or -1 the last)")
        return int(index) % count

    def _check_key(self, index: int, key: str) -> None:
        if not isinstance(key, str):
            raise TypeError(f"key must be a string, not {type(key).__name__}")
        if key == "shape":
            return
        if self._document.get(index, key) is None:
            shape = _value(self._document.get(index, "shape"))
            known = [k for k in _KEYS if self._document.get(index, k) is not None]
            near = _difflib.get_close_matches(key, known, n=1)
            hint = f" (did you mean {near[0]!r}?)" if near else ""
            # Counted as the loader's messages count, from 1, with the index beside.
            raise ValueError(f"source {index + 1} (index {index}, a {shape}) has no key {key!r}{hint}; "
                             f"its keys: {', '.join(known)}")

    def __repr__(self) -> str:
        moving = f", {self.duration:g} s at {self.fps} fps" if self.duration > 0 else ""
        return f"<gradient.Scene {self.name} {self.width}x{self.height}, {self._document.count} sources{moving}>"


def loads(text: str, name: str = "<string>") -> Scene:
    """A scene from its text; name stands for the file in messages."""
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__}")
    return Scene(_gradient.Document(name, text), name)


def load(path) -> Scene:
    """The scene in the file at path. Raises SceneError, OSError when the
    file cannot be read."""
    name = _os.fspath(path)
    # Bytes as they are, for the loader to judge as gradient-render does,
    # and never more than one past its bound (an endless file is refused).
    with open(name, "rb") as file:
        text = file.read(_gradient.MAX_BYTES + 1)
    return Scene(_gradient.Document(name, text), name)


class List:
    """Sources built in code, drawn as a scene's are.

        lights = gradient.List()
        lights.add(shape="point", x=320, y=240, radius=200, color=(255, 200, 80))
        pixels = lights.render(640, 480)
    """

    _BLENDS = {"add": 0, "subtract": 1}

    def __init__(self):
        self._list = _gradient.List()

    def add(self, shape: str = "point", *, x: int = 0, y: int = 0, radius: int = 100,
            color: _Sequence[int] = (255, 255, 255), strength: float = 1.0, falloff: float = 1.0, blend: str = "add",
            level: int = 0, curve: _Optional[_Sequence[float]] = None, scale: int = 1, x_offset: int = 0,
            y_offset: int = 0) -> int:
        """Adds a source; returns its index. color is (r, g, b) or "#rrggbb";
        radius 100 unless given, as the editor's new light. A flat source's
        level is its value; a curve's coefficients are highest power first."""
        if shape not in _gradient.SHAPES:
            raise ValueError(f"shape must be one of {', '.join(_gradient.SHAPES)}, not {shape!r}")
        if blend not in self._BLENDS:
            raise ValueError(f"blend must be \"add\" or \"subtract\", not {blend!r}")
        if (curve is None) != (shape != "curve"):
            raise ValueError("a curve source needs curve=[coefficients], and only a curve takes them")
        color = _colour(color)
        x, y, radius = _whole("x", x), _whole("y", y), _whole("radius", radius, 0)
        strength, falloff = _single("strength", strength), _single("falloff", falloff)
        level = _whole("level", level, 0, 100)
        scale, x_offset, y_offset = _whole("scale", scale), _whole("x_offset", x_offset), _whole("y_offset", y_offset)
        if curve is not None:
            curve = [_finite("curve", c) for c in curve]
        if shape == "flat":
            x = level
        return self._list.add(_gradient.SHAPES[shape], self._BLENDS[blend], strength, falloff, x, y, color, radius,
                              curve, scale, x_offset, y_offset)

    def __len__(self) -> int:
        return self._list.count

    def render(self, width: _Optional[int] = None, height: _Optional[int] = None, left: int = 0, top: int = 0,
               mode: str = "RGB", threads: int = 0, out=None, *, size: _Optional[_Sequence[int]] = None):
        """The picture of width x height (or size=(width, height), as
        Scene.render takes it) whose top-left pixel is (left, top), as
        Scene.render gives it."""
        if size is not None and (width is not None or height is not None):
            raise TypeError("give width and height, or size=(width, height), not both")
        if size is None and (width is None or height is None):
            raise TypeError("give width and height, or size=(width, height)")
        w, h = _size(size if size is not None else (width, height), 0, 0)
        return self._list.render(w, h, left, top, mode, threads, out)
