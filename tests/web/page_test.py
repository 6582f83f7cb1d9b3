#!/usr/bin/python3
"""The editor's page in headless Chromium, driven over the DevTools
protocol (python3-websocket; no browser is downloaded):

- each example scene embedded (index.html?scene=...&embed) shows on its
  canvas, at 1:1, exactly gradient-render's picture; torch.toml too at
  several frames (&frame=N);
- on a copy of sunset.toml, a drag of the sun, a key (s) and its undo
  (ctrl+z), then Save, download exactly the bytes the native editor saves
  for the same drag;
- a broken file shows the loader's located message, named by the
  address's last part.

    page_test.py BUILD_WEB RENDER EXAMPLES
"""
import base64
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket
from PIL import Image

BUILD, RENDER, EXAMPLES = sys.argv[1:4]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fail(what):
    print("FAIL: " + what)
    sys.exit(1)


class Browser:
    """One page of a headless Chromium, spoken to over its DevTools socket."""

    def __init__(self, downloads):
        self.port = free_port()
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--force-device-scale-factor=1", "--window-size=1280,900", f"--remote-debugging-port={self.port}",
             "--user-data-dir=" + tempfile.mkdtemp(prefix="gradient-chromium."), "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json") as answer:
                    pages = [t for t in json.load(answer) if t["type"] == "page"]
                if pages:
                    break
            except OSError:
                pass
            time.sleep(0.1)
        else:
            fail("Chromium did not start")
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads)

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    fail(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            fail(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)
        for _ in range(300):
            if self.evaluate("document.body && document.body.dataset.ready === 'yes'"):
                return
            time.sleep(0.05)
        fail(f"{url} did not get ready")

    def canvas(self):
        """The picture's canvas as an RGB image."""
        data = self.evaluate("document.getElementById('picture').toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB")

    def mouse(self, kind, x, y, buttons):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons, clickCount=1)

    def key(self, key, code, text="", modifiers=0):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, text=text if kind == "keyDown" else "",
                      modifiers=modifiers)

    def close(self):
        self.socket.close()
        self.process.kill()
        self.process.wait()


def rendered(scene, *args):
    out = os.path.join(work, "rendered.png")
    subprocess.run([RENDER, *args, scene, out], check=True)
    return Image.open(out).convert("RGB")


def differing(a, b):
    if a.size != b.size:
        return f"size {a.size} against {b.size}"
    count = sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)
    return "" if count == 0 else f"{count} pixels differ"


work = tempfile.mkdtemp(prefix="gradient-web-page.")
site = os.path.join(work, "site")
shutil.copytree(BUILD, site, ignore=shutil.ignore_patterns("CMakeFiles", "*.a", "system-headers"))
with open(os.path.join(site, "broken.toml"), "w") as f:
    f.write("width = 64\n[[source]]\nshape = \"point\"\nx = \"far\"\n")
shutil.copy(os.path.join(EXAMPLES, "sunset.toml"), os.path.join(site, "mine.toml"))
port = free_port()
server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1", "--directory", site],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
downloads = os.path.join(work, "downloads")
os.mkdir(downloads)
browser = None
try:
    for _ in range(100):
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html").close()
            break
        except OSError:
            time.sleep(0.1)
    base = f"http://127.0.0.1:{port}/index.html"
    browser = Browser(downloads)

    # Every example at 1:1, the moving torch at several frames.
    cases = [(name, []) for name in sorted(os.listdir(EXAMPLES)) if name.endswith(".toml")]
    cases += [("torch.toml", ["--frame", str(n)]) for n in (1, 17, 59)]
    for name, args in cases:
        moment = f"&frame={args[1]}" if args else ""
        browser.open(f"{base}?scene=examples/{name}{moment}&embed")
        problem = differing(browser.canvas(), rendered(os.path.join(EXAMPLES, name), *args))
        if problem:
            fail(f"{name} {' '.join(args)} in the page: {problem}")
    print(f"the page: {len(cases)} pictures equal to gradient-render's")

    # A broken file: the loader's located message, by the address's last part.
    browser.open(f"{base}?scene=broken.toml")
    said = browser.evaluate("document.getElementById('error').textContent")
    if not said.startswith("broken.toml:4:5: "):
        fail(f"the broken file said: {said!r}")

    # A drag of the sun, s and ctrl+z, then Save: the native editor's bytes
    # for the same drag (tests/e2e/view_hands_test.sh).
    browser.open(f"{base}?scene=mine.toml")
    box = browser.evaluate("(() => { const b = document.getElementById('picture').getBoundingClientRect();"
                           " return [b.left, b.top]; })()")
    left, top = box
    browser.mouse("mouseMoved", left + 352, top + 330, 0)
    browser.mouse("mousePressed", left + 352, top + 330, 1)
    browser.mouse("mouseMoved", left + 372, top + 320, 1)
    browser.mouse("mouseMoved", left + 392, top + 310, 1)
    browser.mouse("mouseReleased", left + 392, top + 310, 0)
    browser.key("s", "KeyS", "s")
    browser.key("z", "KeyZ", "", modifiers=2)
    browser.evaluate("document.getElementById('save').click()")
    saved = os.path.join(downloads, "mine.toml")
    for _ in range(100):
        if os.path.exists(saved):
            break
        time.sleep(0.05)
    with open(os.path.join(EXAMPLES, "sunset.toml")) as f:
        lines = f.read().split("\n")
    lines[19], lines[20] = "x = 360", "y = 310"
    expected = "\n".join(lines)
    with open(saved) as f:
        got = f.read()
    if got != expected:
        fail("the page saved other bytes than the native editor:\n" + got)
    print("the page: a drag, a key and its undo saved as the native editor saves them")
finally:
    if browser:
        browser.close()
    server.kill()
    server.wait()
    shutil.rmtree(work, ignore_errors=True)
