#!/usr/bin/python3
"""The page's speed in headless Chromium (bench/web_bench.js), and its
size: a markdown table on standard output, as the README shows it.

    web_bench.py BUILD_WEB
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser, Server  # noqa: E402

BUILD = sys.argv[1]
server = Server(BUILD)
browser = Browser(BUILD)
try:
    browser.open(server.base + "bench/web_bench.html", ready="document.body && !!document.body.dataset.result",
                 seconds=120)
    result = json.loads(browser.evaluate("document.body.dataset.result"))
finally:
    browser.close()
    server.close()

size = sum(os.path.getsize(os.path.join(BUILD, name))
           for name in ("index.html", "editor.js", "engine_calls.js", "style.css", "gradient.js", "gradient.wasm"))
print("| in headless Chromium, one thread | median |")
print("|---|---|")
print(f"| example 1, 640x480, drawn and put on the canvas | {result['example1']:.1f} ms |")
print(f"| fifty lights, 1920x1080, drawn and put on the canvas | {result['fifty']:.1f} ms |")
print(f"| the same fifty lights as the canvas's own radial gradients | {result['canvasFifty']:.1f} ms |")
print(f"| a drag of one of the fifty lights, each step drawing what changed | {result['dragUpdates']:.0f} updates a second |")
print(f"| the page's files (HTML, CSS, JavaScript, WebAssembly) | {size / 1024:.0f} KiB |")
