#!/usr/bin/python3
"""The editor's page in headless Chromium, driven over the DevTools
protocol (python3-websocket; no browser is downloaded):

- each example scene embedded (index.html?scene=...&embed) shows on its
  canvas, at 1:1, exactly gradient-render's picture; torch.toml too at
  several frames (&frame=N) and a time (&time=T); drawn on a thread a
  processor, and again, served without cross-origin isolation (as in
  another site's frame), on the page's one thread;
- on a copy of sunset.toml, a drag of the sun, a wheel notch over it, a
  key (s) and its undo (ctrl+z), a box refusing "abc" and taking 0.5 for
  its strength, then Save, download exactly the bytes the native editor
  saves for the same edits;
- the torch opens at 200%, each pixel a 2x2 block, the margin around
  it; a click on its timeline shows that frame, exactly;
- sunset zoomed out by ctrl+wheel shows every other pixel of every
  other row, and space+drag pans it;
- the eyedropper takes the pixel clicked, as drawn;
- Export gives sunset as a PNG and the torch's loop as an animated PNG,
  each frame gradient-render's picture, the chunks but the image data
  as gradient-render writes them;
- a broken file shows the loader's located message, named by the
  address's last part;
- the list of sources (l): a row dragged onto another moves its source's
  whole table there, a line showing where it will land;
- a right click's menu duplicates a light as ctrl+d does;
- ctrl+c and ctrl+v go through the browser's clipboard with the
  [[source]] text; p plays a moving scene and pauses it on a frame shown
  exactly.

    page_test.py BUILD_WEB RENDER EXAMPLES
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, Server, fail  # noqa: E402

BUILD, RENDER, EXAMPLES = sys.argv[1:4]
MARGIN = ((52, 52, 56), (68, 68, 72))  # the margin's greys around a zoomed picture


def rendered(scene, *args):
    out = os.path.join(work, "rendered.png")
    subprocess.run([RENDER, *args, scene, out], check=True)
    return Image.open(out).convert("RGB")


def differing(a, b):
    if a.size != b.size:
        return f"size {a.size} against {b.size}"
    count = sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)
    return "" if count == 0 else f"{count} pixels differ"


def corner(selector):
    """The page's coordinates of the element's top-left corner."""
    return browser.evaluate(f"(() => {{ const b = document.querySelector('{selector}').getBoundingClientRect();"
                            " return [b.left, b.top]; })()")


def downloaded(button, name):
    """The button clicked, then the path of the file downloaded as name."""
    browser.evaluate(f"document.getElementById('{button}').click()")
    path = os.path.join(downloads, name)
    for _ in range(200):
        if os.path.exists(path):
            break
        time.sleep(0.05)
    return path


def wait_for_status(words):
    """Waits until the status line says words; fails if it never does."""
    said = ""
    for _ in range(200):
        said = browser.evaluate("document.getElementById('status').textContent")
        if words in said:
            return said
        time.sleep(0.05)
    fail(f"the status line never said {words!r}; it says {said!r}")


def saved_bytes(name):
    """Save clicked, then the bytes of the file downloaded as name."""
    path = downloaded("save", name)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def saved_text(name):
    """Save clicked, then the file downloaded as name: its text and path."""
    path = downloaded("save", name)
    with open(path) as f:
        return f.read(), path


def chunks(path):
    """A PNG file's chunks but its image data, as (type, data) pairs."""
    with open(path, "rb") as f:
        data = f.read()
    found, at = [], 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8].decode("ascii")
        if kind not in ("IDAT", "fdAT"):
            found.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return found


work = tempfile.mkdtemp(prefix="gradient-web-page.")
site = os.path.join(work, "site")
shutil.copytree(BUILD, site, ignore=shutil.ignore_patterns("CMakeFiles", "*.a", "system-headers"))
with open(os.path.join(site, "broken.toml"), "w") as f:
    f.write("width = 64\n[[source]]\nshape = \"point\"\nx = \"far\"\n")
shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "mine.toml"))
downloads = os.path.join(work, "downloads")
os.mkdir(downloads)
server = Server(site)
plain_server = Server(site, plain=True)
browser = None
try:
    base = server.base + "index.html"
    browser = Browser(downloads)

    # Every example at 1:1, the moving torch at several frames, on as many
    # threads as the browser has processors, then on one.
    cases = [(name, []) for name in sorted(os.listdir(EXAMPLES)) if name.endswith(".toml")]
    cases += [("torch.toml", ["--frame", str(n)]) for n in (1, 17, 59)] + [("torch.toml", ["--time", "2.5"])]
    processors = browser.evaluate("navigator.hardwareConcurrency")
    for site_base, threads in ((base, processors), (plain_server.base + "index.html", 1)):
        for name, args in cases:
            moment = f"&{args[0][2:]}={args[1]}" if args else ""
            browser.open(f"{site_base}?scene=examples/{name}{moment}&embed")
            drew_on = int(browser.evaluate("document.body.dataset.threads"))
            if drew_on != threads:
                fail(f"{name} was drawn on {drew_on} threads, not {threads}")
            problem = differing(browser.canvas(), rendered(os.path.join(EXAMPLES, name), *args))
            if problem:
                fail(f"{name} {' '.join(args)} in the page on {threads} threads: {problem}")
        print(f"the page: {len(cases)} pictures on {threads} threads equal to gradient-render's")

    # The torch (320x240) opens at 200% from the canvas's top-left, each
    # picture pixel a 2x2 block, the margin's greys beside it. A click on
    # its timeline at frame 30 of 60 (the loop from column 6 to the
    # strip's width less 7) shows that frame.
    browser.open(f"{base}?scene=examples/torch.toml")
    box = corner("#timeline")
    strip = browser.evaluate("document.getElementById('timeline').width")
    column = 6 + round((strip - 13) * 30 / 60 + 0.5)
    browser.mouse("mousePressed", box[0] + column, box[1] + 6, 1)
    browser.mouse("mouseReleased", box[0] + column, box[1] + 6, 0)
    shown = browser.canvas()
    frame_30 = rendered(os.path.join(EXAMPLES, "torch.toml"), "--frame", "30")
    problem = differing(shown.crop((0, 0, 640, 480)), frame_30.resize((640, 480), Image.NEAREST))
    if problem:
        fail(f"a click on the timeline at frame 30, at 200%: {problem}")
    if shown.getpixel((700, 100)) not in MARGIN or shown.getpixel((100, 500)) not in MARGIN:
        fail(f"beside the picture at 200%: {shown.getpixel((700, 100))}, {shown.getpixel((100, 500))}")

    # Sunset zoomed out about the canvas's top-left by ctrl+wheel: 50%,
    # each canvas pixel the top-left pixel of a 2x2 block. Then space+drag
    # 50 pixels to the left shows the picture from its 100th column.
    browser.open(f"{base}?scene=examples/sunset.toml")
    left, top = corner("#picture")
    browser.call("Input.dispatchMouseEvent", type="mouseWheel", x=left, y=top, deltaX=0, deltaY=100,
                 modifiers=2)
    title = browser.evaluate("document.getElementById('title').textContent")
    if not title.endswith(" of 640x480 at 50%)"):
        fail(f"ctrl+wheel down gave the title {title!r}")
    sunset = rendered(os.path.join(EXAMPLES, "sunset.toml"))
    half = Image.new("RGB", (320, 240))
    half.putdata([sunset.getpixel((2 * x, 2 * y)) for y in range(240) for x in range(320)])
    problem = differing(browser.canvas().crop((0, 0, 320, 240)), half)
    if problem:
        fail(f"sunset at 50%: {problem}")
    browser.call("Input.dispatchKeyEvent", type="keyDown", key=" ", code="Space", text=" ")
    browser.mouse("mousePressed", left + 200, top + 100, 1)
    browser.mouse("mouseMoved", left + 150, top + 100, 1)
    browser.mouse("mouseReleased", left + 150, top + 100, 0)
    browser.call("Input.dispatchKeyEvent", type="keyUp", key=" ", code="Space")
    problem = differing(browser.canvas().crop((0, 0, 270, 240)), half.crop((50, 0, 320, 240)))
    if problem:
        fail(f"sunset at 50% after space+drag: {problem}")
    print("the page: 200% and 50% show the engine's pixels, the margin around them; space+drag pans")

    # Export: sunset as a PNG, the torch's loop as an animated PNG, each
    # frame gradient-render's picture, every chunk but the image data the
    # same as gradient-render writes.
    browser.open(f"{base}?scene=examples/sunset.toml")
    problem = differing(Image.open(downloaded("export", "sunset.png")).convert("RGB"), sunset)
    if problem:
        fail(f"the exported sunset.png: {problem}")
    # Export pressed again while it runs stops it, nothing written; edits
    # made while an export runs reach none of its frames.
    browser.open(f"{base}?scene=examples/torch.toml")
    browser.evaluate("document.getElementById('export').click(); document.getElementById('export').click()")
    wait_for_status("export cancelled")
    if os.path.exists(os.path.join(downloads, "torch.apng")):
        fail("a cancelled export was written")
    browser.evaluate("document.getElementById('export').click()")
    browser.key("Tab", "Tab")
    for _ in range(5):
        browser.key("ArrowRight", "ArrowRight")
    exported = os.path.join(downloads, "torch.apng")
    for _ in range(400):
        if os.path.exists(exported):
            break
        time.sleep(0.05)
    if not browser.evaluate("document.getElementById('title').textContent").startswith("* "):
        fail("the keys pressed during the export changed nothing")
    for _ in range(10):  # undone, so that the page lets itself be left unasked
        if not browser.evaluate("document.getElementById('title').textContent").startswith("* "):
            break
        browser.key("z", "KeyZ", "", modifiers=2)
    native = os.path.join(work, "torch.apng")
    subprocess.run([RENDER, "--quiet", os.path.join(EXAMPLES, "torch.toml"), native], check=True)
    if chunks(exported) != chunks(native):
        fail("the exported torch.apng's chunks differ from gradient-render's: "
             f"{[kind for kind, _ in chunks(exported)][:6]}...")
    with Image.open(exported) as loop:
        if loop.n_frames != 60:
            fail(f"the exported torch.apng has {loop.n_frames} frames")
        for frame in (0, 1, 30, 59):
            loop.seek(frame)
            problem = differing(loop.convert("RGB"), rendered(os.path.join(EXAMPLES, "torch.toml"), "--frame",
                                                                str(frame)))
            if problem:
                fail(f"frame {frame} of the exported torch.apng: {problem}")
    print("the page: PNG and animated PNG exported with gradient-render's pixels and chunks")

    # A broken file: the loader's located message, by the address's last part.
    browser.open(f"{base}?scene=broken.toml")
    said = browser.evaluate("document.getElementById('error').textContent")
    if not said.startswith("broken.toml:4:5: "):
        fail(f"the broken file said: {said!r}")

    # From nothing: F1 shows the page's help (not the browser's), New gives
    # a scene of no sources, a adds a light at the mouse, and Save gives a
    # file gradient-render draws.
    browser.open(base)
    browser.key("F1", "F1")
    if browser.evaluate("document.getElementById('help').hidden"):
        fail("F1 on the empty page showed no help")
    browser.key("F1", "F1")
    browser.evaluate("document.getElementById('new').click()")
    wait_for_status("untitled.toml: new scene, 0 sources")
    left, top = corner("#picture")
    browser.mouse("mouseMoved", left + 100, top + 100, 0)
    browser.key("a", "KeyA", "a")
    made = os.path.join(work, "untitled.toml")
    with open(made, "wb") as f:
        f.write(saved_bytes("untitled.toml"))
    drawn = subprocess.run([RENDER, "--quiet", made, os.path.join(work, "untitled.png")], capture_output=True, text=True)
    if drawn.returncode != 0 or b"[[source]]" not in open(made, "rb").read():
        fail(f"the new scene saved as {open(made, 'rb').read()!r}: {drawn.stderr}")
    # Save as, where the browser offers no file picker: the name asked for,
    # the file downloaded under it, the title its.
    browser.evaluate("window.showSaveFilePicker = undefined; window.prompt = () => 'mine-as'")
    browser.key("a", "KeyA", "a")
    as_saved = downloaded("save-as", "mine-as.toml")
    with open(as_saved, "rb") as f:
        if f.read().count(b"[[source]]") != 2:
            fail("Save as wrote other bytes")
    if not browser.evaluate("document.getElementById('title').textContent").startswith("mine-as.toml"):
        fail("after Save as the title is " + browser.evaluate("document.getElementById('title').textContent"))
    print("the page: from nothing, New, a light added, saved and drawn by gradient-render; Save as")

    # A still scene given a duration in its box: the timeline is there at
    # once, within the stage, and a Play button beside the others plays it.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "moving.toml"))
    browser.open(f"{base}?scene=moving.toml")
    if not browser.evaluate("document.getElementById('play').hidden"):
        fail("a still scene offers Play")
    browser.key("Enter", "Enter", "\r")
    browser.evaluate("document.querySelector('#box-fields input[name=duration]').value = '2';"
                     "document.getElementById('box-ok').click()")
    for _ in range(40):  # the box's close event, and the drawing it asks for, come after the click
        shown = browser.evaluate("(() => { const t = document.getElementById('timeline'),"
                                 " s = document.getElementById('stage'); return [t.hidden,"
                                 " t.getBoundingClientRect().bottom <= s.getBoundingClientRect().bottom + 1,"
                                 " document.getElementById('play').hidden]; })()")
        if shown == [False, True, False]:
            break
        time.sleep(0.05)
    if shown != [False, True, False]:
        fail(f"after a duration was given: timeline hidden, within the stage, Play hidden: {shown}")
    browser.evaluate("document.getElementById('play').click()")
    wait_for_status("playing")
    browser.evaluate("document.getElementById('play').click()")
    browser.key("z", "KeyZ", "", modifiers=2)
    print("the page: a duration given shows the timeline and Play at once")

    # A drag of the sun, s and ctrl+z, then Save: the native editor's bytes
    # for the same drag (tests/e2e/view_hands_test.sh).
    browser.open(f"{base}?scene=mine.toml")
    left, top = corner("#picture")
    browser.mouse("mouseMoved", left + 352, top + 330, 0)
    browser.mouse("mousePressed", left + 352, top + 330, 1)
    browser.mouse("mouseMoved", left + 372, top + 320, 1)
    browser.mouse("mouseMoved", left + 392, top + 310, 1)
    browser.mouse("mouseReleased", left + 392, top + 310, 0)
    browser.call("Input.dispatchMouseEvent", type="mouseWheel", x=left + 392, y=top + 310, deltaX=0, deltaY=-100)
    browser.key("s", "KeyS", "s")
    browser.key("z", "KeyZ", "", modifiers=2)
    # i, then a click: the pixel's colour, as drawn, taken (then undone).
    picked = browser.evaluate("Array.from(document.getElementById('picture').getContext('2d')"
                              ".getImageData(100, 100, 1, 1).data.slice(0, 3))")
    browser.key("i", "KeyI", "i")
    browser.mouse("mousePressed", left + 100, top + 100, 1)
    browser.mouse("mouseReleased", left + 100, top + 100, 0)
    said = browser.evaluate("document.getElementById('status').textContent")
    if said != "colour #%02x%02x%02x taken" % tuple(picked):
        fail(f"the eyedropper said {said!r} for the pixel {picked}")
    browser.key("z", "KeyZ", "", modifiers=2)

    # The box: a value the loader refuses keeps it open, saying why; a good
    # one is one change.
    browser.key("Enter", "Enter", "\r")
    if not browser.evaluate("document.getElementById('box').open"):
        fail("enter opened no box: " + browser.evaluate("document.getElementById('status').textContent"))
    field = "document.querySelector('#box-fields input[name=strength]')"
    browser.evaluate(f"{field}.value = 'abc'; document.getElementById('box-ok').click()")
    said = browser.evaluate("document.getElementById('box-problem').textContent")
    if said != 'strength: "abc" is not a number' or not browser.evaluate("document.getElementById('box').open"):
        fail(f"the box took abc for a strength: {said!r}")
    # The colour field's swatch follows typing in any form the box reads.
    swatch = browser.evaluate("(() => { const i = document.querySelector('#box-fields input[name=color]');"
                              " i.value = 'rgb(255, 170, 0)'; i.dispatchEvent(new Event('input'));"
                              " return i.nextElementSibling.value; })()")
    if swatch != "#ffaa00":
        fail(f"the swatch after rgb(255, 170, 0) was typed: {swatch!r}")
    browser.evaluate("document.querySelector('#box-fields input[name=color]').value = '#ffe678'")
    browser.evaluate(f"{field}.value = '0.5'; document.getElementById('box-ok').click()")
    if browser.evaluate("document.getElementById('box').open"):
        fail("the box stayed open: " + browser.evaluate("document.getElementById('box-problem').textContent"))
    got, saved = saved_text("mine.toml")
    with open(os.path.join(EXAMPLES, "sunset.toml")) as f:
        lines = f.read().split("\n")
    lines[19], lines[20], lines[23] = "x = 360", "y = 310", "radius = 71"
    lines.insert(24, "strength = 0.5")
    expected = "\n".join(lines)
    if got != expected:
        fail("the page saved other bytes than the native editor:\n" + got)
    # Each change drew only where the sources changed: the canvas is still
    # exactly the saved file's picture.
    problem = differing(browser.canvas().crop((0, 0, 640, 480)), rendered(saved))
    if problem:
        fail(f"the canvas after the edits, drawn in parts: {problem}")
    print("the page: a drag, a wheel notch, a key and its undo, a box edit saved as the native editor saves them")

    # The list (l): the fourth row dragged onto the first moves the fourth
    # source's whole table to the top, as the window's list does.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "listed.toml"))
    browser.open(f"{base}?scene=listed.toml")
    browser.key("l", "KeyL", "l")
    rows = browser.evaluate("Array.from(document.querySelectorAll('#list li')).map((r) => {"
                            " const b = r.getBoundingClientRect(); return [b.left + 20, b.top + b.height / 2]; })")
    if len(rows) != 4:
        fail(f"the list shows {len(rows)} rows for 4 sources")
    browser.mouse("mousePressed", *rows[3], 1)
    browser.mouse("mouseMoved", *rows[1], 1)
    browser.mouse("mouseMoved", *rows[0], 1)
    lands = browser.evaluate("document.querySelectorAll('#list li.lands-above').length")
    browser.mouse("mouseReleased", *rows[0], 0)
    if lands != 1:
        fail("the list showed no line where the row would land")
    got, _ = saved_text("listed.toml")
    with open(os.path.join(EXAMPLES, "sunset.toml")) as f:
        original = f.read()
    parts = original.split("[[source]]")
    head, blocks = parts[0], ["[[source]]" + part for part in parts[1:]]
    expected = head + blocks[3] + ("" if blocks[3].endswith("\n") else "\n") + "".join(blocks[:3])
    if got != expected:
        fail("the list's reorder saved:\n" + got)
    print("the page: the list moved a source's table to the top")

    # A right click on the sun's disc: the menu's duplicate puts the copy
    # 10 pixels right and down, as ctrl+d does.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "menu.toml"))
    browser.open(f"{base}?scene=menu.toml")
    left, top = corner("#picture")
    browser.mouse("mousePressed", left + 352, top + 330, 2, "right")
    browser.mouse("mouseReleased", left + 352, top + 330, 0, "right")
    labels = browser.evaluate("Array.from(document.querySelectorAll('#menu li')).map((i) => i.textContent)")
    if labels[:2] != ["edit", "duplicate"]:
        fail(f"the right click's menu: {labels}")
    at = browser.evaluate("(() => { const b = document.querySelectorAll('#menu li')[1].getBoundingClientRect();"
                          " return [b.left + 5, b.top + b.height / 2]; })()")
    browser.mouse("mousePressed", *at, 1)
    browser.mouse("mouseReleased", *at, 0)
    got, _ = saved_text("menu.toml")
    if "x = 330\ny = 340\n" not in got:
        fail("the menu's duplicate saved:\n" + got)
    print("the page: the right click's menu duplicated a light")

    # Copy and paste through the browser's clipboard: ctrl+c on the sun's
    # disc puts its [[source]] table there, and ctrl+v adds it after the
    # scene's sources.
    browser.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"],
                 origin=server.base.rstrip("/"))
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "clip.toml"))
    browser.open(f"{base}?scene=clip.toml")
    left, top = corner("#picture")
    browser.mouse("mousePressed", left + 352, top + 330, 1)
    browser.mouse("mouseReleased", left + 352, top + 330, 0)
    browser.key("c", "KeyC", "", modifiers=2)
    copied = ""
    for _ in range(40):
        copied = browser.evaluate("navigator.clipboard.readText()")
        if copied:
            break
        time.sleep(0.05)
    if not copied.startswith("[[source]]\nshape = \"point\"\n") or "falloff = 8.0" not in copied:
        fail(f"ctrl+c put {copied!r} on the clipboard")
    browser.key("v", "KeyV", "", modifiers=2)
    for _ in range(40):
        if "pasted" in browser.evaluate("document.getElementById('status').textContent"):
            break
        time.sleep(0.05)
    got, _ = saved_text("clip.toml")
    with open(os.path.join(EXAMPLES, "sunset.toml")) as f:
        original = f.read()
    if not got.startswith(original) or got.count("[[source]]") != 5 or "falloff = 8.0" not in got[len(original):]:
        fail("the paste saved:\n" + got)
    print("the page: copy and paste through the browser's clipboard")

    # p plays the torch from the frame shown and pauses it where it got to,
    # that frame shown exactly.
    browser.open(f"{base}?scene=examples/torch.toml")
    browser.key("p", "KeyP", "p")
    time.sleep(0.6)
    browser.key("p", "KeyP", "p")
    time.sleep(0.1)
    status = browser.evaluate("document.getElementById('status').textContent")
    frame = int(status.split("frame ")[1].split(" ")[0]) if status.startswith("frame ") else -1
    if frame <= 0:
        fail(f"p played nothing: {status!r}")
    problem = differing(browser.canvas().crop((0, 0, 640, 480)),
                        rendered(os.path.join(EXAMPLES, "torch.toml"), "--frame", str(frame)).resize((640, 480),
                                                                                                   Image.NEAREST))
    if problem:
        fail(f"the torch paused at frame {frame}: {problem}")
    print(f"the page: p played the torch to frame {frame} and paused it there, exactly")

    # Bytes as they are: a byte-order mark kept by a save after an edit;
    # bytes that are not UTF-8 refused as gradient-render refuses them.
    with open(os.path.join(EXAMPLES, "sunset.toml"), "rb") as f:
        sunset_bytes = f.read()
    with open(os.path.join(site, "bom.toml"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + sunset_bytes)
    browser.open(f"{base}?scene=bom.toml")
    browser.key("Tab", "Tab")
    browser.key("ArrowRight", "ArrowRight")
    got = saved_bytes("bom.toml")
    if not got.startswith(b"\xef\xbb\xbf") or got[3:].replace(b"level = 26\n", b"level = 25\n", 1) != sunset_bytes:
        fail(f"the page saved the scene with a byte-order mark as: {got[:60]!r}...")
    with open(os.path.join(site, "latin1.toml"), "wb") as f:
        f.write(b"# caf\xe9\n" + sunset_bytes)
    browser.open(f"{base}?scene=latin1.toml")
    said = browser.evaluate("document.getElementById('error').textContent")
    native_said = subprocess.run([RENDER, os.path.join(site, "latin1.toml"), os.path.join(work, "x.png")],
                                 capture_output=True, text=True).stderr
    if not said or said.split(": ", 1)[1] not in native_said:
        fail(f"bytes that are not UTF-8: the page said {said!r}, gradient-render {native_said!r}")
    print("the page: a byte-order mark kept, bytes that are not UTF-8 refused as natively")

    # A file named 100%.toml, by its address; one past a scene's 64 MiB,
    # refused before it is read.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "100%.toml"))
    browser.open(f"{base}?scene=100%25.toml")
    if "100%.toml" not in browser.evaluate("document.getElementById('title').textContent"):
        fail("?scene=100%25.toml: " + browser.evaluate("document.getElementById('error').textContent"))
    with open(os.path.join(site, "huge.toml"), "wb") as f:
        f.truncate((64 << 20) + 1)
    browser.open(f"{base}?scene=huge.toml")
    said = browser.evaluate("document.getElementById('error').textContent")
    if said != "huge.toml: larger than 64 MiB; expected a scene of at most 67108864 bytes":
        fail(f"a scene past 64 MiB: {said!r}")
    print("the page: 100%.toml opened by its address; a scene past 64 MiB refused")

    # A picture the page cannot hold whole: said, drawn as the view shows
    # it alone, and the scene and its edits kept and saved; from the
    # address, and from the scene's box.
    with open(os.path.join(site, "vast.toml"), "w") as f:
        f.write("width = 23170\nheight = 23170\n\n[[source]]\nshape = \"point\"\nx = 5\ny = 5\n"
                "color = [255, 90, 30]\nradius = 3000\n")
    browser.open(f"{base}?scene=vast.toml")
    wait_for_status("picture of 23170x23170 needs 2.0 GB")
    corner_pixel = rendered(os.path.join(site, "vast.toml"), "--size", "1x1").getpixel((0, 0))
    if browser.canvas().getpixel((0, 0)) != corner_pixel:
        fail(f"the vast picture's corner shows {browser.canvas().getpixel((0, 0))}, not {corner_pixel}")
    browser.key("Tab", "Tab")
    browser.key("ArrowRight", "ArrowRight")
    if b"x = 6\n" not in saved_bytes("vast.toml"):
        fail("an edit of the vast scene was not saved")
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "grown.toml"))
    browser.open(f"{base}?scene=grown.toml")
    browser.key("Tab", "Tab")
    browser.key("ArrowRight", "ArrowRight")
    browser.key("Escape", "Escape")
    browser.key("Escape", "Escape")
    browser.key("Enter", "Enter", "\r")
    browser.evaluate("document.querySelector('#box-fields input[name=width]').value = '46341';"
                     "document.querySelector('#box-fields input[name=height]').value = '46341';"
                     "document.getElementById('box-ok').click()")
    wait_for_status("picture of 46341x46341 needs 8.0 GB")
    got = saved_bytes("grown.toml")
    if b"level = 26\n" not in got or b"width = 46341" not in got:
        fail(f"the grown scene saved as: {got[:200]!r}")
    print("the page: pictures too big to hold said so, their scenes edited and saved")

    # Delete pressed while the sun is dragged: the drag ends there, the
    # light is removed, and the release brings nothing back.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "held.toml"))
    browser.open(f"{base}?scene=held.toml")
    left, top = corner("#picture")
    browser.mouse("mousePressed", left + 352, top + 330, 1)
    browser.mouse("mouseMoved", left + 372, top + 320, 1)
    browser.key("Delete", "Delete")
    browser.mouse("mouseMoved", left + 392, top + 310, 1)
    browser.mouse("mouseReleased", left + 392, top + 310, 0)
    got = saved_bytes("held.toml")
    if got.count(b"[[source]]") != 3 or b"radius = 70\n" in got:
        fail(f"delete during a drag saved: {got!r}")
    print("the page: a key during a drag ends the drag first")

    # Keys the core decides for both front ends: . from 0.04 s on the torch
    # shows frame 1 (as the window's); i with nothing selected starts
    # nothing and a click takes no colour; F1 names no key the page has
    # not; r goes back to the file as one change that ctrl+z takes back.
    browser.open(f"{base}?scene=examples/torch.toml&time=0.04")
    browser.key(".", "Period", ".")
    status = browser.evaluate("document.getElementById('status').textContent")
    if not status.startswith("frame 1 "):
        fail(f". from 0.04 s on the torch: {status!r}")
    problem = differing(browser.canvas().crop((0, 0, 640, 480)),
                        rendered(os.path.join(EXAMPLES, "torch.toml"), "--frame", "1").resize((640, 480),
                                                                                            Image.NEAREST))
    if problem:
        fail(f". from 0.04 s on the torch, frame 1: {problem}")
    browser.key("i", "KeyI", "i")
    said = browser.evaluate("document.getElementById('status').textContent")
    left, top = corner("#picture")
    browser.mouse("mousePressed", left + 100, top + 100, 1)
    browser.mouse("mouseReleased", left + 100, top + 100, 0)
    after = browser.evaluate("document.getElementById('status').textContent")
    if not said.startswith("select sources first") or "taken" in after or browser.evaluate(
            "document.getElementById('title').textContent").startswith("* "):
        fail(f"i with nothing selected said {said!r}, then a click {after!r}")
    browser.key("F1", "F1")
    help_text = browser.evaluate("document.getElementById('help').textContent")
    for absent in ("ctrl+q", "ctrl+w:", "save every scene", "other scenes", "pick button", "ctrl+1:"):
        if absent in help_text:
            fail(f"the page's help names {absent!r}, which the page has not")
    if "ctrl+shift+1" not in help_text:
        fail("the page's help does not name ctrl+shift+1")
    browser.key("F1", "F1")
    # k with no key changed: the keys to pick from, as the window's menu
    # (the torch's first source is a flat level).
    browser.key("Escape", "Escape")
    browser.key("Escape", "Escape")
    browser.key("Tab", "Tab")
    browser.key("k", "KeyK", "k")
    items = browser.evaluate("Array.from(document.querySelectorAll('#menu li')).map((i) => i.textContent)")
    if "level" not in items or browser.evaluate("document.getElementById('menu').hidden"):
        fail(f"k with no key changed offered {items}")
    at = browser.evaluate("(() => { const i = Array.from(document.querySelectorAll('#menu li'))"
                          ".find((i) => i.textContent === 'level').getBoundingClientRect();"
                          " return [i.left + 5, i.top + i.height / 2]; })()")
    browser.mouse("mousePressed", *at, 1)
    browser.mouse("mouseReleased", *at, 0)
    said = browser.evaluate("document.getElementById('status').textContent")
    if not said.startswith("keyframe of level at frame 1"):
        fail(f"the key picked for k: {said!r}")
    browser.key("z", "KeyZ", "", modifiers=2)
    # The core's marks, as the window draws them: the glow's hline (y 479,
    # radius 330) dotted along its reach, at row 149, every 8 columns.
    browser.open(f"{base}?scene=examples/sunset.toml")
    browser.key("Tab", "Tab")
    browser.key("Tab", "Tab")
    dot = browser.evaluate("Array.from(document.getElementById('marks').getContext('2d')"
                           ".getImageData(16, 149, 1, 1).data)")
    if dot != [255, 0, 255, 255]:
        fail(f"the selected hline's reach shows no dot at (16, 149): {dot}")
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "back.toml"))
    browser.open(f"{base}?scene=back.toml")
    browser.key("Tab", "Tab")
    browser.key("ArrowRight", "ArrowRight")
    browser.key("r", "KeyR", "r")
    wait_for_status("r again")
    browser.key("r", "KeyR", "r")
    wait_for_status("changes discarded")
    browser.key("z", "KeyZ", "", modifiers=2)
    if b"level = 26\n" not in saved_bytes("back.toml"):
        fail("ctrl+z after r did not bring the edit back")
    for _ in range(3):  # the selection, then nothing
        browser.key("Escape", "Escape")
    wait_for_status("nothing to cancel; close the page to quit")
    print("the page: . steps from the frame shown, i needs a selection, F1 names the page's keys, k offers keys, "
          "r is undoable, escape says when there is nothing to cancel")

    # A paste of 5 MB after an edit: the text goes through the module's
    # memory, never its stack; the page goes on answering keys.
    shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "big-paste.toml"))
    browser.open(f"{base}?scene=big-paste.toml")
    browser.key("Tab", "Tab")
    browser.key("ArrowRight", "ArrowRight")
    browser.evaluate("navigator.clipboard.writeText('[[source]]\\nshape = \"point\"\\nx = 1\\ny = 2\\n"
                     "color = [1, 2, 3]\\nradius = 4\\n# ' + 'x'.repeat(5000000) + '\\n')")
    browser.key("v", "KeyV", "", modifiers=2)
    wait_for_status("pasted")
    browser.key("ArrowDown", "ArrowDown")
    got = saved_bytes("big-paste.toml")
    if got.count(b"[[source]]") != 5 or b"level = 26\n" not in got or b"y = 3\n" not in got:
        fail(f"after a 5 MB paste the page saved {len(got)} bytes: {got[:300]!r}")
    print("the page: a 5 MB paste went in, and the keys after it")
finally:
    if browser:
        browser.close()
    server.close()
    plain_server.close()
    shutil.rmtree(work, ignore_errors=True)
