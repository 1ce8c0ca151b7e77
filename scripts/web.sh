#!/usr/bin/env bash
# Builds the demo as a web page into build-web/site/ (a static folder: index.html, page.js and the
# module, which also work opened from disk) and serves that folder on http://127.0.0.1:8000/, on
# the loopback address only. With --build-only it builds and stops there. Installs the Debian
# packages that the build needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
case "${1:-}" in
  "") ;;
  --build-only) serve=0 ;;
  *)
    echo "usage: scripts/web.sh [--build-only]" >&2
    exit 2
    ;;
esac

./scripts/setup.sh web

# The preset names Debian's Emscripten toolchain and the folder where its JavaScript steps find
# their modules.
cmake --preset web
cmake --build --preset web
echo "The page: build-web/site/index.html"

if [ "$serve" -eq 1 ]; then
  echo "Serving it on http://127.0.0.1:8000/ (Ctrl+C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web/site
fi
