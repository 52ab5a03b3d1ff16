#!/usr/bin/env bash
# Refreshes the desktop's caches of MIME types, desktop entries and icons under an installation
# prefix, so that menus and file managers notice what was installed or removed. Each tool is
# optional: a desktop without it reads the files directly.
# Usage: scripts/refresh-desktop-caches.sh PREFIX
set -euo pipefail
share="${1:?Usage: refresh-desktop-caches.sh PREFIX}/share"

# refresh FOLDER TOOL [OPTION...]: runs TOOL [OPTION...] FOLDER when both exist.
refresh() {
  local folder=$1
  shift
  if [ -d "$folder" ] && command -v "$1" >/dev/null 2>&1; then
    "$@" "$folder" >/dev/null 2>&1 || echo "Could not refresh $folder with $1." >&2
  fi
}

refresh "$share/mime" update-mime-database
refresh "$share/applications" update-desktop-database -q
refresh "$share/icons/hicolor" gtk-update-icon-cache -q -t
