#!/usr/bin/env python3
"""Serves the browser build (build-web/) on loopback: scripts/web --serve.

Only the site's own files: nothing whose path has a part starting with a dot (the
build's work folder), nothing outside the folder. Answers are gzip-compressed when the
browser accepts it, as nginx and novel-server do.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import posixpath
import urllib.parse

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
         ".webm": "video/webm", ".ogg": "audio/ogg", ".otf": "font/otf", ".ttf": "font/ttf"}
COMPRESSED = (".html", ".js", ".wasm", ".json", ".xml", ".ttf", ".otf")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def log_message(self, format, *args):
        pass  # quiet: the tests read the game's events, not the access log

    def send_head(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in posixpath.normpath(path).split("/") if p]
        if any(p.startswith(".") for p in parts):
            self.send_error(404)
            return None
        local = self.translate_path(self.path)
        if os.path.isfile(local) and local.endswith(COMPRESSED) and "gzip" in self.headers.get("Accept-Encoding", ""):
            with open(local, "rb") as f:
                body = gzip.compress(f.read(), 6)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(local))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return io.BytesIO(body)
        ranged = self.headers.get("Range", "")
        if os.path.isfile(local) and ranged.startswith("bytes="):
            return self.send_range(local, ranged[len("bytes="):])
        return super().send_head()

    def send_range(self, local, spec):
        """One byte range (the page reads the picture bundle in pieces)."""
        size = os.path.getsize(local)
        first, _, last = spec.partition("-")
        try:
            start = int(first) if first else max(0, size - int(last))
            end = min(int(last), size - 1) if first and last else size - 1
        except ValueError:
            start, end = 0, -1
        if start > end or start >= size:
            self.send_response(416)
            self.send_header("Content-Range", f"bytes */{size}")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        with open(local, "rb") as f:
            f.seek(start)
            body = f.read(end - start + 1)
        self.send_response(206)
        self.send_header("Content-Type", self.guess_type(local))
        self.send_header("Content-Range", f"bytes {start}-{end}/{size}")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        if not any(h.startswith(b"Cache-Control") for h in getattr(self, "_headers_buffer", [])):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build on loopback.")
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    print(f"serving {args.root} on http://{args.host}:{server.server_port}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
