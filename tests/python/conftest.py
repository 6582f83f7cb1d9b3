"""What the module's tests share: gradient-render's pictures to compare
with (RENDER, the program; EXAMPLES, the example scenes), from the
environment ctest gives."""
import os
import subprocess

import numpy
import pytest
from PIL import Image

RENDER = os.environ["RENDER"]
EXAMPLES = os.environ["EXAMPLES"]


@pytest.fixture
def rendered(tmp_path):
    """gradient-render's picture of a scene file as a numpy array."""
    def render(scene, *args):
        out = tmp_path / "rendered.png"
        subprocess.run([RENDER, "--quiet", *args, scene, str(out)], check=True)
        return numpy.asarray(Image.open(out).convert("RGB"))
    return render


def example(name):
    return os.path.join(EXAMPLES, name)
