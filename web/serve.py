#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1, cross-origin isolated.

A page gets SharedArrayBuffer, and so WebAssembly threads, only when it is
served with these two headers; without them (--plain, or any server that
does not send them) the page draws on one thread.

    serve.py [--plain] PORT FOLDER
"""
import functools
import http.server
import sys

ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = True

    def end_headers(self):
        if self.isolated:
            for name, value in ISOLATION.items():
                self.send_header(name, value)
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the tests start many
        pass


def main(argv):
    plain = "--plain" in argv
    args = [arg for arg in argv if arg != "--plain"]
    if len(args) != 2 or not args[0].isdigit():
        sys.exit("usage: serve.py [--plain] PORT FOLDER")
    handler = functools.partial(Handler, directory=args[1])
    Handler.isolated = not plain
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(args[0])), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
