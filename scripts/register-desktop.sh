#!/usr/bin/env bash
# Makes an installation under PREFIX known to the current user's desktop: copies the Nautilus
# scripts into the user's scripts folder (the only place Nautilus reads them from) and refreshes the
# desktop's caches.
# Usage: scripts/register-desktop.sh PREFIX
set -euo pipefail
prefix="${1:?Usage: register-desktop.sh PREFIX}"

nautilus_dir="${XDG_DATA_HOME:-$HOME/.local/share}/nautilus/scripts"
mkdir -p -- "$nautilus_dir"
for script in "$prefix/share/veskarin/nautilus-scripts/"*; do
  if [ -f "$script" ]; then
    install -m 755 -- "$script" "$nautilus_dir/"
  fi
done
"$(dirname "$0")/refresh-desktop-caches.sh" "$prefix"
