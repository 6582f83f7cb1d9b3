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
threads_size = sum(os.path.getsize(os.path.join(BUILD, name))
                   for name in ("gradient-threads.js", "gradient-threads.worker.js", "gradient-threads.wasm"))
threads = result["threads"]
print(f"| in headless Chromium, median | one thread | {threads} threads |")
print("|---|---|---|")


def row(label, key, unit="ms", digits=1):
    both = [result.get(k) for k in (key, key + "Threads")]
    cells = [f"{value:.{digits}f} {unit}" if value is not None else "(not isolated)" for value in both]
    print(f"| {label} | {cells[0]} | {cells[1]} |")


row("example 1, 640x480, drawn and put on the canvas", "example1")
row("fifty lights (falloff 1), 1920x1080, drawn and put on the canvas", "fifty")
row("the same, drawn alone (not put on the canvas)", "fiftyDrawn")
row("the same fifty lights with falloff 2", "fifty2")
print(f"| the same fifty lights as the canvas's own radial gradients | {result['canvasFifty']:.1f} ms | |")
row("a drag of the widest of the fifty lights (falloff 1), each step drawing what changed", "dragUpdates",
    "updates a second", 0)
print(f"| the page's files (HTML, CSS, JavaScript, WebAssembly) | {size / 1024:.0f} KiB "
      f"| and {threads_size / 1024:.0f} KiB for threads |")
