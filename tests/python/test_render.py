"""Pictures from the module: gradient-render's bytes, into numpy arrays of
its own or the caller's, on any number of threads, every frame of a loop."""
import os

import numpy
import pytest
from PIL import Image

import gradient
from conftest import EXAMPLES, example

STILL = sorted(name for name in os.listdir(EXAMPLES) if name.endswith(".toml") and name != "torch.toml")


@pytest.mark.parametrize("name", STILL)
def test_each_example_is_gradient_renders_picture(name, rendered):
    pixels = gradient.load(example(name)).render()
    assert pixels.dtype == numpy.uint8 and pixels.flags.c_contiguous
    numpy.testing.assert_array_equal(pixels, rendered(example(name)))


@pytest.mark.parametrize("frame", [0, 1, 17, 59])
def test_a_frame_is_gradient_renders_frame(frame, rendered):
    torch = gradient.load(example("torch.toml"))
    numpy.testing.assert_array_equal(torch.render(frame=frame), rendered(example("torch.toml"), "--frame", str(frame)))


def test_time_and_size_are_gradient_renders(rendered):
    torch = gradient.load(example("torch.toml"))
    numpy.testing.assert_array_equal(torch.render(time=2.5), rendered(example("torch.toml"), "--time", "2.5"))
    numpy.testing.assert_array_equal(torch.render(size=(400, 100)),
                                     rendered(example("torch.toml"), "--size", "400x100"))


def test_frames_yields_the_whole_loop(rendered):
    torch = gradient.load(example("torch.toml"))
    frames = [pixels.copy() for pixels in torch.frames()]
    assert len(frames) == torch.frame_count == 60
    numpy.testing.assert_array_equal(frames[30], rendered(example("torch.toml"), "--frame", "30"))
    assert len(list(gradient.load(example("sunset.toml")).frames())) == 1


def test_rgba_is_rgb_with_opaque_alpha():
    sunset = gradient.load(example("sunset.toml"))
    rgba = sunset.render(mode="RGBA")
    assert rgba.shape == (480, 640, 4)
    numpy.testing.assert_array_equal(rgba[:, :, :3], sunset.render())
    assert (rgba[:, :, 3] == 255).all()


def test_threads_draw_the_same_bytes():
    waves = gradient.load(example("waves.toml"))
    one = waves.render(threads=1)
    for threads in (2, 3, 7, 0):
        numpy.testing.assert_array_equal(waves.render(threads=threads), one)


def test_out_is_drawn_in_place():
    sunset = gradient.load(example("sunset.toml"))
    out = numpy.zeros((480, 640, 3), numpy.uint8)
    assert sunset.render(out=out) is out
    numpy.testing.assert_array_equal(out, sunset.render())


def test_out_with_padded_rows_keeps_the_padding():
    sunset = gradient.load(example("sunset.toml"))
    wide = numpy.full((480, 700, 4), 7, numpy.uint8)
    part = wide[:, :640, :]
    assert sunset.render(mode="RGBA", out=part) is part
    numpy.testing.assert_array_equal(wide[:, :640], sunset.render(mode="RGBA"))
    assert (wide[:, 640:] == 7).all()


def test_frames_into_one_array_reuse_it():
    torch = gradient.load(example("torch.toml"))
    out = numpy.zeros((240, 320, 3), numpy.uint8)
    assert all(pixels is out for pixels in torch.frames(out=out))
    numpy.testing.assert_array_equal(out, torch.render(frame=59))


def test_image_save_and_notebook_give_the_picture(tmp_path, rendered):
    sunset = gradient.load(example("sunset.toml"))
    expected = rendered(example("sunset.toml"))
    numpy.testing.assert_array_equal(numpy.asarray(sunset.image()), expected)
    for name in ("s.png", "s.bmp"):
        sunset.save(tmp_path / name)
        numpy.testing.assert_array_equal(numpy.asarray(Image.open(tmp_path / name).convert("RGB")), expected)
    with open(tmp_path / "n.png", "wb") as file:
        file.write(sunset._repr_png_())
    numpy.testing.assert_array_equal(numpy.asarray(Image.open(tmp_path / "n.png").convert("RGB")), expected)


def test_an_animated_png_holds_every_frame(tmp_path, rendered):
    torch = gradient.load(example("torch.toml"))
    torch.save(tmp_path / "t.apng")
    with Image.open(tmp_path / "t.apng") as loop:
        assert loop.n_frames == 60
        loop.seek(17)
        numpy.testing.assert_array_equal(numpy.asarray(loop.convert("RGB")),
                                         rendered(example("torch.toml"), "--frame", "17"))


def test_a_list_built_in_code_draws_as_its_scene():
    lights = gradient.List()
    lights.add("flat", level=20, color=(0, 0, 90))
    lights.add("point", x=100, y=80, radius=90, color=(255, 200, 80), falloff=2.0)
    lights.add("hline", y=150, radius=40, color=(0, 255, 0), blend="subtract", strength=0.5)
    lights.add("curve", curve=[0.5, -2.0, 10.0], scale=20, x_offset=100, y_offset=60, radius=15,
               color=(255, 0, 255))
    scene = gradient.loads("""width = 200
height = 160
[[source]]
shape = "flat"
level = 20
color = [0, 0, 90]
[[source]]
shape = "point"
x = 100
y = 80
radius = 90
color = [255, 200, 80]
falloff = 2.0
[[source]]
shape = "hline"
y = 150
radius = 40
color = [0, 255, 0]
blend = "subtract"
strength = 0.5
[[source]]
shape = "curve"
radius = 15
color = [255, 0, 255]
curve = { coefficients = [0.5, -2.0, 10.0], scale = 20, x_offset = 100, y_offset = 60 }
""")
    assert len(lights) == 4
    numpy.testing.assert_array_equal(lights.render(200, 160), scene.render())
    numpy.testing.assert_array_equal(lights.render(50, 40, left=100, top=80), scene.render()[80:120, 100:150])


def test_python_runs_on_while_the_engine_draws():
    """The engine draws without the interpreter's lock: another thread's
    Python goes on through the drawing. (Holding the lock, it would get at
    most one switch interval, 5 ms, of a drawing of some 100 ms.)"""
    import threading
    import time
    waves = gradient.load(example("waves.toml"))
    drawing = {}

    def draw():
        drawing["start"] = time.perf_counter()
        waves.render(size=(6000, 4000), threads=1)
        drawing["end"] = time.perf_counter()

    drawer = threading.Thread(target=draw)
    moments = []
    drawer.start()
    while drawer.is_alive():
        moments.append(time.perf_counter())
    drawer.join()
    start, end = drawing["start"], drawing["end"]
    inside = [moment for moment in moments if start <= moment <= end]
    assert inside and (inside[-1] - inside[0]) > 0.5 * (end - start), (len(inside), end - start)
