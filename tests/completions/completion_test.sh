#!/usr/bin/env bash
# Installs the completions of veskarin into a temporary home's ~/.local, as the set-up does, and asks
# SHELL itself, as it runs at a prompt, what it offers for a table of command lines, in a folder of
# keys, codes and texts: commands, the options of each command, key files after --key and for
# newkey, texts to encode, codes to decode, and nothing after --wrap; a file whose name begins with
# "-" as ./-name, which veskarin does not take for an option. bash loads the completion
# through bash-completion's own loader, zsh through its fpath, fish from its vendor_completions.d.
# Usage: completion_test.sh SHELL BUILD_DIR SOURCE_DIR VESKARIN (exits 77, a skip, when SHELL is
# missing). fish loads the completions only of a command on PATH: VESKARIN's folder goes there.
set -euo pipefail
shell=$1
build_dir=$2
source_dir=$3
PATH="$(dirname "$4"):$PATH"

bash_completion=/usr/share/bash-completion/bash_completion
case $shell in
  bash) [ -f "$bash_completion" ] || { echo "bash-completion is not installed: skipped"; exit 77; } ;;
  *) command -v "$shell" >/dev/null || { echo "$shell is not installed: skipped"; exit 77; } ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# bash-completion and fish look into ~/.local by themselves, zsh once its fpath holds the folder.
# Only the files of no program are installed, the completions among them, with a manifest of their
# own that leaves the build's install_manifest.txt alone.
home="$work/home"
prefix="$home/.local"
cmake --install "$build_dir" --component Unspecified --prefix "$prefix" >/dev/null
files="$work/files"
mkdir -p "$files/docs"
touch "$files/my.key" "$files/old.key" "$files/letter.txt" "$files/notes" "$files/letter.etx" \
  "$files/reply.etx" "$files/-n.txt" "$files/-c.etx"

# matches LINE...: what the shell offers for each LINE, typed in the folder of files, each answer
# ended by a line "::end::". One zsh session answers all the lines, one after the other.
matches() {
  local line
  case $shell in
    zsh)
      (cd "$files" && env -i PATH="$PATH" HOME="$home" TERM=dumb \
        zsh -f "$source_dir/tests/completions/complete.zsh" "$prefix/share/zsh/site-functions" "$@")
      ;;
    bash)
      for line; do
        bash_matches "$line"
        echo ::end::
      done
      ;;
    fish)
      for line; do
        (cd "$files" && env -i PATH="$PATH" HOME="$home" \
          fish -c 'complete -C $argv[1]' "$line")
        echo ::end::
      done
      ;;
  esac
}

# bash_matches LINE: COMPREPLY after the completion function that bash-completion loads for
# veskarin ran on LINE.
bash_matches() {
  # COMP_WORDS as bash splits a line: at blanks, and around the "=" of --key=FILE.
  local -a blank_separated words=()
  local word
  read -ra blank_separated <<<"$1"
  for word in "${blank_separated[@]}"; do
    if [[ $word == *=* ]]; then
      words+=("${word%%=*}" "=")
      [ -z "${word#*=}" ] || words+=("${word#*=}")
    else
      words+=("$word")
    fi
  done
  [[ $1 != *" " ]] || words+=("")
  (cd "$files" && env -i PATH="$PATH" HOME="$home" \
    bash --norc --noprofile -c '
      source "$1"
      __load_completion veskarin || exit 1
      registered=$(complete -p veskarin) && function=${registered#*-F } && function=${function%% *}
      COMP_LINE=$2 COMP_POINT=${#2}
      COMP_WORDS=("${@:3}")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      "$function" veskarin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$1" "${words[@]}")
}

# The offered words, each without the description fish shows, the --key= before a file name, and a
# folder's "/": sorted, on one line.
normalized() {
  sed -E -e 's/\t.*//' -e 's/=$//' -e 's/^--[a-z]+=//' -e 's#/$##' | grep -v '^$' | LC_ALL=C sort -u |
    paste -sd ' ' || true
}

# command line | what is offered, in the order of sort [| what fish offers, where it differs]. A name
# that begins with "-" is offered as ./-name, which veskarin does not take for an option; fish shows a
# name that begins with "." only once the word typed does, as it shows hidden files, so there the
# ./-names wait for a "./" and no name that would fail is offered.
cases=(
  "veskarin |decode encode newkey"
  "veskarin en|encode"
  "veskarin --|--help --version"
  "veskarin newkey |docs my.key old.key"
  "veskarin newkey --|--force --help"
  "veskarin encode --|--help --key --output --wrap"
  "veskarin decode --|--help --key --output"
  "veskarin encode --key |docs my.key old.key"
  "veskarin decode -k |docs my.key old.key"
  "veskarin encode --key=|docs my.key old.key"
  "veskarin encode letter.txt --key |docs my.key old.key"
  "veskarin encode -k my.key |./-n.txt docs letter.txt notes|docs letter.txt notes"
  "veskarin decode -k my.key |./-c.etx docs letter.etx reply.etx|docs letter.etx reply.etx"
  "veskarin encode -k my.key -o |./-c.etx docs letter.etx reply.etx|docs letter.etx reply.etx"
  "veskarin decode -k my.key --output |./-n.txt docs letter.txt notes|docs letter.txt notes"
  "veskarin encode -k my.key --wrap |"
  "veskarin encode -k my.key -w |"
  "veskarin encode -k my.key --wrap=|"
  "veskarin encode -k my.key --wrap 76 |./-n.txt docs letter.txt notes|docs letter.txt notes"
  "veskarin encode -k my.key -- -|-n.txt"
)
lines=("${cases[@]%%|*}")
matches "${lines[@]}" >"$work/answers" 2>"$work/stderr" || fail "$shell: $(cat "$work/stderr")"
answers=()
answer_lines=()
while IFS= read -r line; do
  if [ "$line" = ::end:: ]; then
    answers+=("$(printf '%s\n' "${answer_lines[@]}" | normalized)")
    answer_lines=()
  else
    answer_lines+=("$line")
  fi
done <"$work/answers"
for i in "${!cases[@]}"; do
  IFS='|' read -r _ expected fish_expected <<<"${cases[i]}"
  [ "$shell" != fish ] || expected=${fish_expected:-$expected}
  [ "${answers[i]-(no answer)}" = "$expected" ] ||
    fail "$shell offers for '${lines[i]}': '${answers[i]-(no answer)}', not '$expected'"
done

[ "$failures" -eq 0 ] && echo "All $shell completion checks passed."
exit "$((failures > 0))"
