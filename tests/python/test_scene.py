"""Scenes from files and text: their values as records, refusals with
their place, and edits that rewrite only the values changed."""
import copy
import subprocess

import numpy
import pytest

import gradient
from conftest import RENDER, example

MINE = """# my scene, as I wrote it
width = 320   # wide
height = 200

[[source]]
shape = "point"
x = 100
y = 0x50        # hex, kept
color = "#ffc850"
radius = 90

[[source]]  # the band
shape = "hline"
y = 150
color = [0, 255, 0]
radius = 40
blend = "subtract"
"""


def test_a_scene_says_what_it_is():
    torch = gradient.load(example("torch.toml"))
    assert (torch.width, torch.height, torch.duration, torch.fps, torch.frame_count) == (320, 240, 4.0, 15, 60)
    scene = gradient.loads(MINE, name="mine.toml")
    point, band = scene.sources
    assert (point.shape, point.x, point.y, point.radius, point.color) == ("point", 100, 80, 90, (255, 200, 80))
    assert (band.shape, band.y, band.blend, band.color) == ("hline", 150, "subtract", (0, 255, 0))
    with pytest.raises(AttributeError):
        band.x
    with pytest.raises(AttributeError):
        point.x = 5
    assert copy.deepcopy(point) == point and point.keys()[0] == "shape"


def test_a_refusal_says_where(tmp_path):
    path = tmp_path / "broken.toml"
    path.write_text('width = 64\n[[source]]\nshape = "point"\nx = "far"\n')
    with pytest.raises(gradient.SceneError) as caught:
        gradient.load(path)
    error = caught.value
    assert (error.file, error.line, error.column) == (str(path), 4, 5)
    assert error.message.startswith('source 1: "x" must be an integer')
    said = subprocess.run([RENDER, str(path), str(tmp_path / "x.png")], capture_output=True, text=True).stderr
    assert str(error) in said  # the loader's own words, as gradient-render says them
    assert isinstance(error, ValueError)


def test_a_value_set_rewrites_that_value_alone():
    scene = gradient.loads(MINE, name="mine.toml")
    scene.set(0, "radius", 120)
    scene.set(1, "color", (10, 20, 30))
    scene.set(0, "strength", 0.5)
    text = MINE.replace("radius = 90", "radius = 120").replace("[0, 255, 0]", "[10, 20, 30]")
    assert scene.text == text.replace("radius = 120\n", "radius = 120\nstrength = 0.5\n")
    assert scene.sources[0].radius == 120


def test_sources_added_removed_and_moved_keep_every_other_byte():
    scene = gradient.loads(MINE, name="mine.toml")
    index = scene.add("point", x=10, y=20, radius=30, color=(1, 2, 3))
    assert index == 2 and scene.sources[2].x == 10
    assert scene.text.startswith(MINE)
    scene.remove(2)
    assert scene.text == MINE
    scene.move(1, 0)
    assert scene.text.index("shape = \"hline\"") < scene.text.index("shape = \"point\"")
    scene.move(0, 1)
    assert scene.text == MINE


def test_a_refused_edit_changes_nothing():
    scene = gradient.loads(MINE, name="mine.toml")
    with pytest.raises(gradient.SceneError) as caught:
        scene.set(0, "radius", -5)
    assert "radius" in str(caught.value)
    with pytest.raises(gradient.SceneError):
        scene.add("point", x=10, radius="wide")
    assert scene.text == MINE and len(scene.sources) == 2


def test_an_edited_scene_draws_its_new_text():
    scene = gradient.loads(MINE, name="mine.toml")
    scene.set(0, "x", 200)
    numpy.testing.assert_array_equal(scene.render(), gradient.loads(scene.text).render())


BAD_CALLS = [
    ("out of float32", lambda s: s.render(out=numpy.zeros((200, 320, 3), numpy.float32)), TypeError),
    ("out of another shape", lambda s: s.render(out=numpy.zeros((320, 200, 3), numpy.uint8)), ValueError),
    ("out for RGBA given RGB", lambda s: s.render(out=numpy.zeros((200, 320, 4), numpy.uint8)), ValueError),
    ("out in Fortran order", lambda s: s.render(out=numpy.zeros((200, 320, 3), numpy.uint8, order="F")), ValueError),
    ("a negative size", lambda s: s.render(size=(-5, 10)), ValueError),
    ("a size of one number", lambda s: s.render(size=(5,)), TypeError),
    ("an unknown mode", lambda s: s.render(mode="CMYK"), ValueError),
    ("negative threads", lambda s: s.render(threads=-1), ValueError),
    ("a frame below 0", lambda s: s.render(frame=-1), ValueError),
    ("a time below 0", lambda s: s.render(time=-1.0), ValueError),
    ("time and frame", lambda s: s.render(time=0.0, frame=0), TypeError),
    ("an unknown key", lambda s: s.set(0, "colour", (1, 2, 3)), ValueError),
    ("a key the shape does not read", lambda s: s.set(1, "x", 5), ValueError),
    ("no such source", lambda s: s.set(5, "x", 5), IndexError),
    ("a value of no kind", lambda s: s.set(0, "x", object()), TypeError),
    ("an unknown shape", lambda s: s.add("circle"), ValueError),
    ("a key with a zero", lambda s: s.set(0, "radius\x00x", 5), ValueError),
    ("the animate table as a value", lambda s: s.set(0, "animate", [[0, 20], [2, 300]]), ValueError),
    ("more threads than the engine starts", lambda s: s.render(threads=gradient._gradient.MAX_THREADS + 1),
     ValueError),
    ("text as bytes", lambda s: gradient.loads(b"width = 5"), TypeError),
]


@pytest.mark.parametrize("what, call, error", BAD_CALLS, ids=[case[0] for case in BAD_CALLS])
def test_a_bad_argument_raises_a_clear_error(what, call, error):
    with pytest.raises(error):
        call(gradient.loads(MINE, name="mine.toml"))


def test_a_read_only_out_is_refused():
    out = numpy.zeros((200, 320, 3), numpy.uint8)
    out.flags.writeable = False
    with pytest.raises(ValueError, match="writeable"):
        gradient.loads(MINE).render(out=out)


# Every key the format knows and some it does not, on a source of every
# shape: a value given back and set again, or a refusal naming the key.
EVERY_SHAPE = """duration = 2
[[source]]
shape = "flat"
level = 10
color = [1, 2, 3]
[[source]]
shape = "point"
x = 1
y = 2
color = [1, 2, 3]
radius = 5
animate.x = [[0, 1], [1, 9]]
[[source]]
shape = "hline"
y = 2
color = [1, 2, 3]
radius = 5
[[source]]
shape = "vline"
x = 2
color = [1, 2, 3]
radius = 5
[[source]]
shape = "curve"
curve = { coefficients = [1, 0], scale = 10 }
color = [1, 2, 3]
radius = 5
"""
KEYS = ["shape", "blend", "strength", "falloff", "x", "y", "color", "radius", "level", "curve", "animate",
        "curve.coefficients", "curve.scale", "curve.x_offset", "curve.y_offset", "curve.bogus", "animate.x", "colour",
        "width", ""]


@pytest.mark.parametrize("key", KEYS)
def test_every_key_gives_a_value_or_a_refusal(key):
    scene = gradient.loads(EVERY_SHAPE, name="every.toml")
    for index, source in enumerate(scene.sources):
        name = key.split(".")[-1] if key.startswith("curve.") else key
        holder = source.curve if key.startswith("curve.") and "curve" in source.keys() else source
        if name in holder.keys() and not isinstance(getattr(holder, name), gradient.Source):
            value = getattr(holder, name)
            scene.set(index, key, list(value) if isinstance(value, tuple) else value)
            continue
        for value in (1, [[0, 20], [2, 300]], "#ffffff"):
            with pytest.raises(ValueError, match=repr(key) if key else "key"):
                scene.set(index, key, value)
    assert scene.text == EVERY_SHAPE


def test_an_endless_file_is_refused_within_the_bound():
    with pytest.raises(gradient.SceneError, match="larger than 64 MiB"):
        gradient.load("/dev/zero")


BAD_SOURCES = [
    ("a negative radius", dict(radius=-1), ValueError),
    ("a channel past 255", dict(color=(300, 0, 0)), ValueError),
    ("a channel of float", dict(color=(1.0, 0.5, 0.0)), TypeError),
    ("a strength not a number", dict(strength=float("nan")), ValueError),
    ("a falloff past the floats", dict(falloff=1e39), ValueError),
    ("a level past 100", dict(shape="flat", level=1000), ValueError),
    ("a place of float", dict(x=50.5), TypeError),
    ("a place past 32 bits", dict(y=2**31), ValueError),
    ("a coefficient not finite", dict(shape="curve", curve=[1.0, float("inf")]), ValueError),
]


@pytest.mark.parametrize("values, error", [case[1:] for case in BAD_SOURCES], ids=[case[0] for case in BAD_SOURCES])
def test_a_list_refuses_what_a_scene_file_would(values, error):
    lights = gradient.List()
    with pytest.raises(error):
        lights.add(**values)
    assert len(lights) == 0


def test_frames_and_times_as_gradient_render_takes_them(tmp_path, rendered):
    """A frame or a time past the loop comes round again, as gradient-render's do."""
    torch = gradient.load(example("torch.toml"))
    numpy.testing.assert_array_equal(torch.render(frame=61), torch.render(frame=1))
    numpy.testing.assert_array_equal(torch.render(frame=61), rendered(example("torch.toml"), "--frame", "61"))
    numpy.testing.assert_array_equal(torch.render(time=4.5), rendered(example("torch.toml"), "--time", "4.5"))


def test_a_scene_from_a_path_saved_as_text_keeps_every_byte(tmp_path):
    source = tmp_path / "bom.toml"
    source.write_bytes(b"\xef\xbb\xbf" + MINE.encode())
    scene = gradient.Scene(source)
    assert scene.name == str(source) and len(scene.sources) == 2
    scene.save(tmp_path / "copy.toml")
    assert (tmp_path / "copy.toml").read_bytes() == source.read_bytes()
    with pytest.raises(ValueError, match=r"\.toml"):
        scene.save(tmp_path / "x.gif")


def test_the_module_shows_its_own_names():
    shown = {name for name in dir(gradient) if not name.startswith("_")} - {"annotations"}  # the __future__ import
    assert shown == {"Scene", "Source", "List", "SceneError", "load", "loads"}


def test_one_convention_for_sizes_colours_and_indices():
    lights = gradient.List()
    lights.add("point", x=10, y=10, color="#ff8800")
    lights.add("point", x=30, y=20, color=numpy.array([1, 2, 3]))
    numpy.testing.assert_array_equal(lights.render(size=(40, 30)), lights.render(40, 30))
    assert lights.render(40, 30)[10, 10].tolist() != [0, 0, 0], "a light with the editor's radius is seen"
    scene = gradient.loads(MINE, name="mine.toml")
    scene.set(-1, "color", numpy.array([9, 8, 7]))
    assert scene.sources[1].color == (9, 8, 7)
    with pytest.raises(ValueError, match=r"source 2 \(index 1, a hline\) has no key 'colour' \(did you mean 'color'\?\)"):
        scene.set(1, "colour", (1, 2, 3))
    with pytest.raises(IndexError):
        scene.set(-3, "radius", 5)
