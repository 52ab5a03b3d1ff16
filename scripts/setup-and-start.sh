#!/usr/bin/env bash
# Sets Veskarin up for the current user: installs what it needs, builds it in Release, installs it
# under ~/.local, registers it (the settings file records where it is; the desktop learns of the
# programs, the .etx type and the file managers' entries), and starts the encoder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-build-deps.sh
prefix="${VESKARIN_PREFIX:-$HOME/.local}"
cmake --preset release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
# Only the programs and the page: the tests and benchmarks are built by scripts/run-tests.sh.
cmake --build --preset release -j "$(nproc)" --target veskarin glyphseal glyphopen veskarin-register veskarin_page
cmake --install build/release >/dev/null
if [ -x "$prefix/bin/veskarin-register" ]; then
  "$prefix/bin/veskarin-register" "$prefix/bin"
fi
scripts/register-desktop.sh "$prefix"
echo "Installed in $prefix/bin."
# bash and fish find the completion of veskarin under ~/.local or /usr/local by themselves; zsh
# looks only in the folders of its fpath, which holds /usr/local's but not ~/.local's.
if [[ ${SHELL:-} == */zsh && $prefix != /usr/local ]]; then
  echo "For the completion of veskarin in zsh, have fpath+=($prefix/share/zsh/site-functions) in ~/.zshrc, before compinit."
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop session here: start the encoder from your desktop's menu or with $prefix/bin/glyphseal."
  exit 0
fi
exec "$prefix/bin/glyphseal"
