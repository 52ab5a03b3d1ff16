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

# FILE|INCLUDE LINE|whether the check passes: one wrong include for every direction the table
# holds, and the includes it allows.
cases=(
  'core/key_table.cpp|#include <QString>|fails'
  'core/encoding.h|#include "settings/file_bytes.h"|fails'
  'core/text_file.cpp|#include "../shell/desktop/desktop.h"|fails'
  'core/number.cpp|#include "cli/output.h"|fails'
  'settings/registry_file.cpp|#include <QtCore/QFile>|fails'
  'settings/file_bytes.h|#include "shell/desktop/desktop.h"|fails'
  'settings/registration.cpp|  #  include "cli/output.h"|fails'
  'settings/registration.cpp|#include "package/first_start.h"|fails'
  'shell/desktop/desktop.cpp|#include "encoder/coder.h"|fails'
  'shell/windows/error.h|#include "decoder/decoder.h"|fails'
  'shell/run/main_window.cpp|#include "cli/output.h"|fails'
  'shell/text/byte_text.cpp|#include "shell/files/file_names.h"|fails'
  'shell/files/file_names.cpp|#include "shell/desktop/desktop.h"|fails'
  'shell/desktop/file_drop.cpp|#include "shell/widgets/controls.h"|fails'
  'shell/widgets/hyperlink.cpp|#include "shell/windows/error.h"|fails'
  'shell/windows/error.cpp|#include "shell/run/main_window.h"|fails'
  'shell/desktop/desktop.cpp|#include "../run/quick_run.h"|fails'
  'encoder/coder.cpp|#include "decoder/decoder.h"|fails'
  'decoder/decoder.cpp|#include "encoder/newkey.h"|fails'
  'encoder/coder.cpp|#include "cli/output.h"|fails'
  'cli/commands.cpp|#include <QFile>|fails'
  'cli/commands.cpp|#include "settings/file_bytes.h"|fails'
  'cli/commands.cpp|#include "package/first_start.h"|fails'
  'cli/output.cpp|#include "shell/files/file_names.h"|fails'
  'package/first_start.cpp|#include "shell/desktop/desktop.h"|fails'
  'package/first_start.cpp|#include <QString>|fails'
  'web/module/page_module.cpp|#include "settings/file_bytes.h"|fails'
  'web/module/page_module.cpp|#include "shell/text/byte_text.h"|fails'
  'web/module/browser_randomness.cpp|#include <QByteArray>|fails'
  'core/randomness.cpp|#include "web/module/page_messages.h"|fails'
  'fuzz/number_fuzz.cpp|#include "shell/files/file_names.h"|fails'
  'fuzz/number_fuzz.cpp|#include <QByteArray>|fails'
  'bench/bench_core.cpp|#include "cli/stretches.h"|fails'
  'tests/support/sandbox.cpp|#include "cli/output.h"|fails'
  'shell/desktop/desktop.cpp|#include "settings/file_bytes.h"|passes'
  'shell/run/main_window.cpp|#include "shell/windows/error.h"|passes'
  'shell/widgets/hyperlink.cpp|#include "shell/desktop/launcher.h"|passes'
  'shell/files/file_names.cpp|#include "shell/text/byte_text.h"|passes'
  'encoder/coder.cpp|#include "shell/run/main_window.h"|passes'
  'cli/commands.cpp|#include "core/key_table.h"|passes'
  'package/first_start.cpp|#include "settings/registration.h"|passes'
  'web/module/page_module.cpp|#include "core/messages.h"|passes'
  'fuzz/number_fuzz.cpp|#include "settings/registry_file.h"|passes'
  'bench/window_bench.cpp|#include "support/sandbox.h"|passes'
  'tests/support/sandbox.cpp|#include "encoder/ncoder.h"|passes'
)
# One copy of the tree; each case plants its line in one file and puts the file back after.
tree="$work/tree"
mkdir -p "$tree/tests"
cp -r "$source_dir"/{core,settings,shell,cli,encoder,decoder,package,web,fuzz,bench} "$tree"
cp -r "$source_dir/tests/support" "$tree/tests"
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  cp "$tree/$file" "$work/original"
  printf '%s\n' "$line" >>"$tree/$file"
  if "$check" "$tree" 2>"$work/said"; then outcome=passes; else outcome=fails; fi
  cp "$work/original" "$tree/$file"
  [ "$outcome" = "$expected" ] || problems+=("$file with '$line' $outcome: $(cat "$work/said")")
  if [ "$outcome" = fails ] && ! grep -qF "$file:" "$work/said"; then
    problems+=("the report does not name $file: $(cat "$work/said")")
  fi
done

[ ${#problems[@]} -eq 0 ] || { printf 'FAIL: %s\n' "${problems[@]}" >&2; exit 1; }
echo "the include check holds every direction"
