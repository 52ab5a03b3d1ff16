#!/usr/bin/env bash
# Holds the direction of the includes: the table below is the one list of what each folder may
# include of ours, and whether it may include Qt; README points here. Every include against it is
# printed, and the check fails.
# Usage: check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# FOLDER | what of ours it may include (a folder and all below it) | Qt
# The layers stack from the top: core/, settings/, then shell/'s rooms in their order, then the
# programs. A folder's own files are always allowed to it. The command line and the package's
# launcher stand beside the programs; fuzz/, bench/ and tests/support include what they exercise.
rules=(
  'core          |                                                      |no'
  'settings      | core                                                 |no'
  'shell/text    | core settings                                        |yes'
  'shell/files   | core settings shell/text                             |yes'
  'shell/desktop | core settings shell/text shell/files                 |yes'
  'shell/widgets | core settings shell/text shell/files shell/desktop   |yes'
  'shell/windows | core settings shell/text shell/files shell/desktop shell/widgets |yes'
  'shell/run     | core settings shell/text shell/files shell/desktop shell/widgets shell/windows |yes'
  'encoder       | core settings shell                                  |yes'
  'decoder       | core settings shell                                  |yes'
  'cli           | core                                                 |no'
  'package       | core settings                                        |no'
  'web           | core                                                 |no'
  'fuzz          | core settings                                        |no'
  'bench         | core settings shell encoder decoder support          |yes'
  'tests/support | core settings shell encoder decoder                  |yes'
)
# The first folder of an include that names something of ours.
ours='core|settings|shell|cli|encoder|decoder|package|web|fuzz|bench|support|tests'

found=0
for rule in "${rules[@]}"; do
  IFS='|' read -r folder allowed qt <<<"$rule"
  read -r folder <<<"$folder"
  read -r qt <<<"$qt"
  read -r others <<<"$allowed"
  allowed="$folder $others"
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    location=${hit%%:*}
    [[ ${hit#*:} =~ include[[:space:]]*[\<\"]([^\>\"]*) ]] && target=${BASH_REMATCH[1]}
    # A Qt header: <QString>, <QtCore/QFile>.
    if [[ $target =~ ^Q[A-Za-z] ]]; then
      [ "$qt" = yes ] && continue
      echo "$location: $folder/ includes no Qt ($target)" >&2
      found=$((found + 1))
      continue
    fi
    # A path up from the including file's folder: the place it names.
    [[ $target == ../* ]] && target=$(realpath -m --relative-to=. "$(dirname "$location")/$target")
    [[ $target =~ ^($ours)/ ]] || continue
    ok=no
    for place in $allowed; do
      [[ $target == "$place"/* || $target == support/* && $place == tests/support ]] && ok=yes && break
    done
    [ "$ok" = yes ] && continue
    echo "$location: $folder/ includes ${others:-nothing}${others:+ and its own} of ours, not $target" >&2
    found=$((found + 1))
  done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$folder" || true)
done

[ "$found" -eq 0 ] || { echo "$found include(s) against the layering" >&2; exit 1; }
