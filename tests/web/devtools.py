"""A headless Chromium spoken to over its DevTools protocol
(python3-websocket), for the page's tests and benchmark: no browser is
downloaded, Debian's own is used."""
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
        self.profile = tempfile.mkdtemp(prefix="gradient-chromium.")
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--force-device-scale-factor=1", "--window-size=1280,900", f"--remote-debugging-port={self.port}",
             "--user-data-dir=" + self.profile, "about:blank"],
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

    def open(self, url, ready="document.body && document.body.dataset.ready === 'yes'", seconds=15):
        """Goes to url, and waits until the expression ready holds."""
        self.call("Page.navigate", url=url)
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            if self.evaluate(ready):
                return
            time.sleep(0.05)
        fail(f"{url} did not get ready")

    def canvas(self):
        """The picture's canvas as an RGB image."""
        data = self.evaluate("document.getElementById('picture').toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB")

    def mouse(self, kind, x, y, buttons, button="left"):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons, clickCount=1)

    def key(self, key, code, text="", modifiers=0):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, text=text if kind == "keyDown" else "",
                      modifiers=modifiers)

    def close(self):
        self.socket.close()
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Server:
    """folder served on 127.0.0.1 by the page's own server (web/serve.py),
    cross-origin isolated unless plain, at self.base."""

    def __init__(self, folder, plain=False):
        port = free_port()
        serve = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")
        self.process = subprocess.Popen(
            [sys.executable, serve] + (["--plain"] if plain else []) + [str(port), folder],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{port}/"
        for _ in range(100):
            try:
                urllib.request.urlopen(self.base).close()
                return
            except OSError:
                time.sleep(0.1)
        fail("the page's server did not start")

    def close(self):
        self.process.kill()
        self.process.wait()


