#!/usr/bin/env bash
# Writes a PNG of each window (normal and compact layouts, key creation, message, about) into the
# folder given, from the windows running under Xvfb at the desktop's default font.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/screenshots.sh FOLDER" >&2; exit 2; }
folder=$(realpath -m "$1")
cd "$(dirname "$0")/.."

scripts/install-build-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target window_screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/release/tests/screenshots/window_screenshots "$folder"
