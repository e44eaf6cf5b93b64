#!/usr/bin/env bash
# Runs web_check.mjs against the browser build, served on a free localhost port for the run.
#   run_web_check.sh BUILD_WEB_DIR MODE [ARGS...]
# Exits 77 (skipped, with the reason) when there is no browser build, no chromium or no node.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
web="$1"
mode="$2"
shift 2
if [ ! -f "$web/index.html" ] || [ ! -f "$web/ridgeline.wasm" ]; then
  echo "skipped: no browser build in $web (scripts/web makes it)"
  exit 77
fi
if ! command -v node >/dev/null; then echo "skipped: no node"; exit 77; fi
if [ -z "${RIDGELINE_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  echo "skipped: no chromium (scripts/web installs it)"
  exit 77
fi
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
python3 "$root/scripts/web-serve.py" "$web" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
node --experimental-websocket --no-warnings "$here/web_check.mjs" "$mode" "http://127.0.0.1:$port/index.html" "$@"
