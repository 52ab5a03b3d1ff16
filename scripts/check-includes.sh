#!/usr/bin/env bash
# Holds the direction of the includes. The layers are core/, then settings/, then shell/, then the
# two programs encoder/ and decoder/; the command line cli/ and the package's launcher package/
# stand beside them. Every include against that direction is printed, and the check fails.
# Usage: check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

qt='Q[A-Za-z]'
ours() { echo "(\.\./)*($1)/"; }
found=0

# forbid FOLDER WHAT PATTERN: no file in FOLDER includes a name that begins with PATTERN.
forbid() {
  local folder=$1 what=$2 pattern=$3 hit
  while IFS= read -r hit; do
    echo "$hit: $folder/ includes nothing of $what" >&2
    found=$((found + 1))
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$folder" || true)
}

forbid core "Qt" "$qt"
forbid core "settings/, shell/, cli/ or the programs" "$(ours 'settings|shell|cli|encoder|decoder|package')"
forbid settings "Qt" "$qt"
forbid settings "shell/ or the programs" "$(ours 'shell|cli|encoder|decoder|package')"
forbid shell "encoder/, decoder/ or the programs beside them" "$(ours 'encoder|decoder|cli|package')"
forbid cli "Qt" "$qt"
forbid cli "shell/ or the desktop programs" "$(ours 'shell|encoder|decoder')"

[ "$found" -eq 0 ] || { echo "$found include(s) against the layering" >&2; exit 1; }
