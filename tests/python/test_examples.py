"""The examples of docs/python.md run, and do what they say."""
import os
import subprocess
import sys

import numpy
from PIL import Image

import gradient
from conftest import example

EXAMPLES = os.environ["PYTHON_EXAMPLES"]


def run(script, *args, cwd=None):
    return subprocess.run([sys.executable, os.path.join(EXAMPLES, script), *args], check=True, capture_output=True,
                          text=True, cwd=cwd).stdout


def test_the_torch_loop_plays_every_frame():
    said = run("torch_loop.py", example("torch.toml"))
    assert said.startswith(example("torch.toml") + ": 60 frames of 320x240 at 15 fps")
    assert said.count("brightest pixel") == 3


def test_the_edited_scene_keeps_the_authors_bytes(tmp_path):
    text, picture = tmp_path / "edited.toml", tmp_path / "edited.png"
    said = run("edit_scene.py", example("sunset.toml"), str(text), str(picture))
    assert "refused, as it should be:" in said and "radius" in said
    with open(example("sunset.toml"), encoding="utf-8") as file:
        original = file.read()
    edited = text.read_text()
    assert edited.startswith(original.split("[[source]]")[0])  # the comments and size as written
    assert edited.replace("y = 270", "y = 330", 1).replace("radius = 90", "radius = 70", 1).startswith(original)
    scene = gradient.load(text)
    numpy.testing.assert_array_equal(numpy.asarray(Image.open(picture).convert("RGB")), scene.render())
