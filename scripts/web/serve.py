#!/usr/bin/env python3
"""Serves the browser build's site folder on this machine only (127.0.0.1).

    serve.py SITE [PORT]       (PORT 0: any free port; the first line printed names it)

As a static host should: the precompressed copy (.br, else .gz, from finish-site) where
the browser accepts it, with Vary: Accept-Encoding; the WebAssembly type; files named with
a version (?v=...) cached for a year as immutable, everything else (the page, the service
worker, the manifest and icons) revalidated at every load (no-cache).
"""
import http.server
import os
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png"}
YEAR = 365 * 24 * 3600


def accepted(header):
    """The encodings the Accept-Encoding header allows (q > 0)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."

    def log_message(self, *args):  # quiet: one line per request is noise here
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        root = os.path.realpath(self.site)
        path = os.path.realpath(os.path.join(root, name))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        ext = os.path.splitext(path)[1]
        encodings = accepted(self.headers.get("Accept-Encoding"))
        send, encoding = path, None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in encodings and os.path.isfile(path + suffix):
                send, encoding = path + suffix, enc
                break
        versioned = "v" in urllib.parse.parse_qs(url.query)
        with open(send, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control",
                         f"public, max-age={YEAR}, immutable" if versioned else "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    Handler.site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serve-web: http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


main()
