#!/usr/bin/env python3
"""Serves the browser build on localhost: build-web/ at /, and the scenario scripts of
tests/scenarios at /scenarios/ (so a page address can name one: ?script=scenarios/X.scenario).

  scripts/web-serve.py BUILD_WEB_DIR [PORT]

Only 127.0.0.1 is bound; nothing outside these two folders is served. The page and its program
are sent with the types browsers insist on (application/wasm for the program), and never cached,
so a rebuild shows at the next reload.
"""
import functools
import http.server
import pathlib
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".scenario": "text/plain; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    scenarios: pathlib.Path

    def translate_path(self, path):
        clean = path.split("?", 1)[0].split("#", 1)[0]
        if clean.startswith("/scenarios/"):
            name = pathlib.PurePosixPath(clean[len("/scenarios/"):])
            if ".." in name.parts or name.is_absolute():
                return str(pathlib.Path(self.directory) / "missing")
            return str(self.scenarios / name)
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # quiet: the page's console says what matters
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    if not (root / "index.html").is_file():
        sys.exit(f"web: {root}/index.html is missing: build it first with scripts/web")
    Handler.scenarios = pathlib.Path(__file__).resolve().parent.parent / "tests" / "scenarios"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=str(root)))
    print(f"web: serving {root} on http://localhost:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
