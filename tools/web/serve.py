#!/usr/bin/env python3
"""Serves the web build (build-web/) with the headers the page needs.

    tools/web/serve.py [--host 127.0.0.1] [--port 8080] [--dir build-web]

Local only by default; --host 0.0.0.0 lets a phone on the same network in.
WebAssembly goes out as application/wasm, everything compressible gzipped
when the browser takes it, and the page and service worker are never
cached, so a new build shows at the next load.
"""

import argparse
import gzip
import http.server
import os
import threading

COMPRESSED = {".js", ".wasm", ".data", ".html", ".webmanifest", ".json", ".css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                           ".js": "text/javascript", ".data": "application/octet-stream"})
    zipped = {}
    zipped_lock = threading.Lock()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def end_headers(self):
        path = self.path.split("?", 1)[0]
        if path.endswith((".html", "/", "sw.js", ".webmanifest")):
            self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def gzipped(self, path):
        stamp = os.stat(path)
        key = (path, stamp.st_mtime_ns, stamp.st_size)
        with self.zipped_lock:
            body = self.zipped.get(key)
            if body is None:
                with open(path, "rb") as source:
                    body = gzip.compress(source.read(), 6)
                self.zipped[key] = body
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        extension = os.path.splitext(path)[1]
        if (os.path.isfile(path) and extension in COMPRESSED
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = self.gzipped(path)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return _Body(body)
        return super().send_head()


class _Body:
    """A file-like body for copyfile()."""

    def __init__(self, data):
        self.data = data
        self.sent = False

    def read(self, size=-1):
        if self.sent:
            return b""
        self.sent = True
        return self.data

    def close(self):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    quiet = False


def make_server(host, port, directory, quiet=False):
    handler = lambda *args, **kwargs: Handler(*args, directory=directory, **kwargs)
    server = Server((host, port), handler)
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--dir", default=os.path.join(root, "build-web"))
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.dir, "tarnel.html")):
        parser.error("no page in %s: run make web first" % options.dir)
    server = make_server(options.host, options.port, options.dir)
    print("Serving %s on http://%s:%d/tarnel.html" % (options.dir, options.host, server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
