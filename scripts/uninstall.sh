#!/usr/bin/env bash
# Removes Veskarin from an installation prefix: what `cmake --install` put there (the programs, the
# desktop entries, the MIME type, the icon, the file manager entries, the AppStream descriptions,
# the shell completions, the page) and the Nautilus scripts that the set-up copied into the user's scripts
# folder; then refreshes the desktop's caches.
# Keys, codes and the settings file (~/.config/veskarin/settings.reg) are the user's and stay.
#
# Usage: scripts/uninstall.sh [PREFIX]
#   PREFIX defaults to $VESKARIN_PREFIX, else ~/.local, as in the set-up.
#   The installed files are read from build/release/install_manifest.txt (the build folder can be
#   changed with VESKARIN_BUILD_DIR) when it records files under PREFIX; otherwise the known list
#   below is removed. Nothing outside PREFIX and the Nautilus scripts folder is touched.
set -euo pipefail
scripts_dir="$(cd "$(dirname "$0")" && pwd)"

prefix="$(realpath -m -s -- "${1:-${VESKARIN_PREFIX:-$HOME/.local}}")"
prefix="${prefix%/}"
manifest="${VESKARIN_BUILD_DIR:-$scripts_dir/../build/release}/install_manifest.txt"
nautilus_scripts=("Encode with key…" "Decode with key…")
known_files=(
  bin/glyphseal bin/glyphopen bin/veskarin bin/veskarin-register
  share/applications/glyphseal.desktop share/applications/glyphopen.desktop
  share/mime/packages/veskarin-etx.xml
  share/icons/hicolor/scalable/apps/veskarin.svg
  share/kio/servicemenus/veskarin-encode.desktop share/kio/servicemenus/veskarin-decode.desktop
  share/nemo/actions/veskarin-encode.nemo_action share/nemo/actions/veskarin-decode.nemo_action
  share/metainfo/example.veskarin.glyphseal.metainfo.xml share/metainfo/example.veskarin.glyphopen.metainfo.xml
  share/bash-completion/completions/veskarin share/zsh/site-functions/_veskarin
  share/fish/vendor_completions.d/veskarin.fish
  share/veskarin/veskarin.html
)
for name in "${nautilus_scripts[@]}"; do
  known_files+=("share/veskarin/nautilus-scripts/$name")
done

installed=()
if [ -f "$manifest" ]; then
  while IFS= read -r file || [ -n "$file" ]; do
    case $file in
      "$prefix"/*) installed+=("$file") ;;
    esac
  done <"$manifest"
fi
if [ ${#installed[@]} -eq 0 ]; then
  for file in "${known_files[@]}"; do
    installed+=("$prefix/$file")
  done
fi

nautilus_dir="${XDG_DATA_HOME:-$HOME/.local/share}/nautilus/scripts"
for name in "${nautilus_scripts[@]}"; do
  # Only the copy of this installation's script: the set-up of another prefix may have put its own.
  if cmp -s -- "$nautilus_dir/$name" "$prefix/share/veskarin/nautilus-scripts/$name"; then
    installed+=("$nautilus_dir/$name")
  fi
done

for file in "${installed[@]}"; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
done
# Veskarin's own folder goes only when nothing else was put in it.
rmdir -- "$prefix/share/veskarin/nautilus-scripts" "$prefix/share/veskarin" 2>/dev/null || true

"$scripts_dir/refresh-desktop-caches.sh" "$prefix"
