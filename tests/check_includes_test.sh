#!/usr/bin/env bash
# The include check passes on the source tree as it is, and fails on a copy of it with one wrong
# include planted, for each direction it holds; a right include planted the same way passes.
# Usage: check_includes_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check="$source_dir/scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

"$check" "$source_dir" || problems+=("the source tree itself breaks the layering")

# FILE|INCLUDE LINE|whether the check passes
cases=(
  'core/key_table.cpp|#include <QString>|fails'
  'core/encoding.h|#include "settings/file_bytes.h"|fails'
  'core/text_file.cpp|#include "../shell/desktop.h"|fails'
  'settings/registry_file.cpp|#include <QtCore/QFile>|fails'
  'settings/file_bytes.h|#include "shell/desktop.h"|fails'
  'settings/registration.cpp|  #  include "cli/output.h"|fails'
  'shell/desktop.cpp|#include "encoder/coder.h"|fails'
  'shell/error.h|#include "decoder/decoder.h"|fails'
  'cli/commands.cpp|#include <QFile>|fails'
  'shell/desktop.cpp|#include "settings/file_bytes.h"|passes'
  'cli/commands.cpp|#include "core/key_table.h"|passes'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$source_dir"/{core,settings,shell,cli,encoder,decoder} "$tree"
  printf '%s\n' "$line" >>"$tree/$file"
  if "$check" "$tree" 2>"$work/said"; then outcome=passes; else outcome=fails; fi
  [ "$outcome" = "$expected" ] || problems+=("$file with '$line' $outcome: $(cat "$work/said")")
  if [ "$outcome" = fails ] && ! grep -qF "$file:" "$work/said"; then
    problems+=("the report does not name $file: $(cat "$work/said")")
  fi
done

[ ${#problems[@]} -eq 0 ] || { printf 'FAIL: %s\n' "${problems[@]}" >&2; exit 1; }
echo "the include check holds every direction"
