#!/usr/bin/env bash
# Sets Veskarin up for the current user: installs what it needs, builds it in Release, installs it
# under ~/.local, registers it (the settings file records where it is), and starts the encoder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-build-deps.sh
prefix="${VESKARIN_PREFIX:-$HOME/.local}"
cmake --preset release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build --preset release -j "$(nproc)"
cmake --install build/release >/dev/null
if [ -x "$prefix/bin/veskarin-register" ]; then
  "$prefix/bin/veskarin-register" "$prefix/bin"
fi
scripts/register-desktop.sh "$prefix"
echo "Installed in $prefix/bin."

if [ -x "$prefix/bin/glyphseal" ]; then
  exec "$prefix/bin/glyphseal"
fi
cat <<TXT
The windows are not built yet; use the command line:
  $prefix/bin/veskarin newkey my.key
  $prefix/bin/veskarin encode --key my.key letter.txt --output letter.etx
  $prefix/bin/veskarin decode --key my.key letter.etx --output letter.txt
TXT
