#!/usr/bin/env bash
# Installs the build into a temporary prefix whose name holds a space, quotes, a dollar sign and a
# backtick, then checks the desktop integration with the desktop's own tools: the desktop entries
# are valid, *.etx files get their MIME type, every Exec line starts the installed program on the
# file, the Nautilus scripts hand awkward file names over intact, and the uninstall script removes
# what was installed and nothing of the user's. A new user of the set-up's installation opens an
# .etx file with gio open and the generic xdg-open, and text files are not given to the encoder.
# Usage: desktop_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2

work=$(mktemp -d)
manifest="$build_dir/install_manifest.txt"
# The test installs from the same build folder as the user: keep the record of the user's install.
if [ -f "$manifest" ]; then cp -p "$manifest" "$work/user-manifest"; fi
finish() {
  if [ -f "$work/user-manifest" ]; then mv -f "$work/user-manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap finish EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

install_into() {
  cmake --install "$build_dir" --prefix "$1" >/dev/null
}

# Stands in for glyphseal and glyphopen: appends its path and arguments to $STUB_LOG, each ended by
# a NUL byte, so that any file name can be told apart.
put_stub_programs() {
  local program
  for program in glyphseal glyphopen; do
    printf '#!/bin/sh\nprintf "%%s\\0" "$0" "$@" >>"$STUB_LOG"\n' >"$1/bin/$program"
    chmod 755 "$1/bin/$program"
  done
}

# expect_calls WHAT COMMAND...: runs COMMAND and compares the recorded calls with $expected_calls.
expect_calls() {
  local what=$1
  shift
  export STUB_LOG="$work/calls"
  : >"$STUB_LOG"
  "$@" || fail "$what: exit status $?"
  cmp -s "$STUB_LOG" <( ((${#expected_calls[@]} == 0)) || printf '%s\0' "${expected_calls[@]}") ||
    fail "$what: called with $(tr '\0' '|' <"$STUB_LOG")"
}

# The value of KEY in the key file FILE (first match, empty when there is none), with the key
# file's escape of a backslash undone.
key_value() {
  sed -n "/^$2=/{s///p;q}" "$1" | sed 's/\\\\/\\/g'
}

# run_exec_line FILE FIELD_CODE TARGET...: runs the Exec line of FILE the way a launcher does, with
# the TARGETs in place of the field code (%f takes one, %F all of them in one start). Inside double
# quotes the escapes of an Exec line are those of the shell, so the shell splits it as the launcher
# would.
run_exec_line() {
  local exec
  exec=$(key_value "$1" Exec)
  case $exec in
    *" $2") ;;
    *) fail "$1: Exec does not end with the field code $2: $exec" ;;
  esac
  bash -c "${exec% "$2"} $(printf '%q ' "${@:3}")"
}

prefix="$work/Ann's \"programs\" \$HOME \`x\`"
install_into "$prefix"
put_stub_programs "$prefix"
bin="$prefix/bin"
share="$prefix/share"
docs="$work/documents"
mkdir -p "$docs"
awkward=$'-n it\'s "quoted" $HOME `x` \\ and\na second line.txt'
printf 'Dear Ann\n' >"$docs/$awkward"
printf 'plain\n' >"$docs/plain.txt"

# Desktop entries: valid, and opening a file starts the installed program on it.
for program in glyphseal glyphopen; do
  entry="$share/applications/$program.desktop"
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$entry is not valid: $report"
  if grep -E 'error|warning' <<<"$report"; then fail "$entry has errors or warnings"; fi
  [ "$(key_value "$entry" TryExec)" = "$bin/$program" ] || fail "$entry: TryExec is not $bin/$program"
  expected_calls=("$bin/$program" "$docs/$awkward")
  expect_calls "$entry" run_exec_line "$entry" %f "$docs/$awkward"
done
if grep -q '^MimeType=' "$share/applications/glyphseal.desktop"; then
  fail "glyphseal.desktop claims file types: the encoder would become the program for every text file"
fi
grep -qx 'MimeType=application/x-veskarin-etx;' "$share/applications/glyphopen.desktop" ||
  fail "glyphopen.desktop does not open encoded text files"

# The icon is well-formed SVG.
icon="$share/icons/hicolor/scalable/apps/veskarin.svg"
[ "$(xmllint --xpath 'local-name(/*)' "$icon" 2>&1)" = svg ] || fail "$icon is not an SVG document"

# The MIME type: *.etx is ours, *.key is left to the desktop. The shared database also gives *.etx
# to Setext documents; GLib and Qt prefer ours, but xdg-mime without a known desktop asks
# File::MimeInfo, which ignores glob weights and keeps the system's glob, so the query names a GLib
# desktop.
in_prefix_desktop() {
  XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share" "$@"
}
filetype() {
  in_prefix_desktop xdg-mime query filetype "$1"
}
in_prefix_desktop update-mime-database "$share/mime"
printf '0113' >"$docs/sample.etx"
printf '0113' >"$docs/sample.key"
[ "$(filetype "$docs/sample.etx")" = application/x-veskarin-etx ] ||
  fail "sample.etx is $(filetype "$docs/sample.etx")"
[ "$(filetype "$docs/sample.key")" != application/x-veskarin-etx ] || fail "sample.key is claimed"

# The context menus of Dolphin and Nemo run the quick mode of the installed program once on all the
# selected files, which asks for the key once.
# menu id, program, verb, MIME type, caption
quick_actions=(
  "veskarin-encode|glyphseal|ENCODE|text/plain|Encode with key…"
  "veskarin-decode|glyphopen|DECODE|application/x-veskarin-etx|Decode with key…"
)
for quick_action in "${quick_actions[@]}"; do
  IFS='|' read -r id program verb mime_type caption <<<"$quick_action"
  expected_calls=("$bin/$program" "$verb" "$docs/$awkward" "$docs/plain.txt")

  service_menu="$share/kio/servicemenus/$id.desktop"
  [ -x "$service_menu" ] || fail "$service_menu is not executable, Dolphin would ignore it"
  for line in Type=Service X-KDE-ServiceTypes=KonqPopupMenu/Plugin "MimeType=$mime_type;" \
              Actions=quickRun\; '[Desktop Action quickRun]' "Name=$caption"; do
    grep -qxF -- "$line" "$service_menu" || fail "$service_menu lacks $line"
  done
  expect_calls "$service_menu" run_exec_line "$service_menu" %F "$docs/$awkward" "$docs/plain.txt"

  nemo_action="$share/nemo/actions/$id.nemo_action"
  for line in '[Nemo Action]' "Name=$caption" Selection=notnone "Mimetypes=$mime_type;"; do
    grep -qxF -- "$line" "$nemo_action" || fail "$nemo_action lacks $line"
  done
  expect_calls "$nemo_action" run_exec_line "$nemo_action" %F "$docs/$awkward" "$docs/plain.txt"

  # Nautilus passes names relative to the folder it runs the script in, or absolute ones (search
  # results); without arguments the script reads the newline-separated list in the environment.
  # Either way all the files go to one start of the program.
  script="$share/veskarin/nautilus-scripts/$caption"
  [ -x "$script" ] || fail "$script is not executable"
  expect_calls "$script with relative names" \
    env -C "$docs" -u NAUTILUS_SCRIPT_SELECTED_FILE_PATHS "$script" "$awkward" plain.txt
  expect_calls "$script with absolute names" "$script" "$docs/$awkward" "$docs/plain.txt"
  one_line_name="-n it's \"quoted\" \$HOME \`x\` \\ and.txt"
  expected_calls=("$bin/$program" "$verb" "$docs/$one_line_name" "$docs/plain.txt")
  expect_calls "$script with the environment's list" env -C "$docs" \
    NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$docs/$one_line_name"$'\n'"$docs/plain.txt"$'\n' "$script"
  expected_calls=()
  expect_calls "$script with nothing selected" env -u NAUTILUS_SCRIPT_SELECTED_FILE_PATHS "$script"
done

# Opening a file from the desktop. The package's entries name the programs as they are; a program's
# path is quoted only when it must be, since the generic path of xdg-open takes quotes literally.
package_root="$work/package root"
DESTDIR="$package_root" cmake --install "$build_dir" --prefix /usr >/dev/null
for program in glyphseal glyphopen; do
  exec=$(key_value "$package_root/usr/share/applications/$program.desktop" Exec)
  [[ $exec =~ ^/usr/bin/$program\ %[fF]$ ]] || fail "the package's $program.desktop has Exec=$exec"
done

# A new user with the set-up's installation in ~/.local opens a file with the desktop's own tools:
# GLib's (as GNOME and most file managers do) and the generic xdg-open of a plain window manager,
# which types files with File::MimeInfo and runs the Exec line itself.
new_home="$work/home/ann"
setup_prefix="$new_home/.local"
install_into "$setup_prefix"
put_stub_programs "$setup_prefix"
as_new_user() {
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    -u XDG_SESSION_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DISPLAY -u WAYLAND_DISPLAY \
    -u BROWSER -u DBUS_SESSION_BUS_ADDRESS HOME="$new_home" "$@"
}
as_new_user "$source_dir/scripts/register-desktop.sh" "$setup_prefix"
printf '0114' >"$docs/letter.etx"

# expect_started WHAT COMMAND...: runs COMMAND, which starts a program and returns at once, and
# compares the calls recorded within ten seconds with $expected_calls.
expect_started() {
  local what=$1 tries=100
  shift
  export STUB_LOG="$work/calls"
  : >"$STUB_LOG"
  "$@" >"$work/opener.log" 2>&1 || fail "$what: exit status $?: $(cat "$work/opener.log")"
  while [ ! -s "$STUB_LOG" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  cmp -s "$STUB_LOG" <(printf '%s\0' "${expected_calls[@]}") ||
    fail "$what: started $(tr '\0' '|' <"$STUB_LOG") $(cat "$work/opener.log")"
}
expected_calls=("$setup_prefix/bin/glyphopen" "$docs/letter.etx")
expect_started "gio open letter.etx" as_new_user gio open "$docs/letter.etx"
# File::MimeInfo takes the first glob for *.etx it reads, the system's before the user's, so the
# generic xdg-open finds ours where the package puts it: in the system's database, beside the shared
# one (a per-user installation's type stays behind the shared database's Setext documents there).
system_share="$work/system share"
mkdir -p "$system_share/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$package_root/usr/share/mime/packages/veskarin-etx.xml" \
  "$system_share/mime/packages/"
update-mime-database "$system_share/mime"
# In a session of a plain compositor such as sway: a display, no desktop that xdg-open knows.
expect_started "xdg-open letter.etx" \
  as_new_user XDG_DATA_DIRS="$system_share" WAYLAND_DISPLAY=wayland-1 xdg-open "$docs/letter.etx"
text_default=$(as_new_user xdg-mime query default text/plain 2>&1)
[[ $text_default != *glyphseal* ]] || fail "the encoder is the default program for text files: $text_default"

# Uninstalling: one prefix with the build's manifest of it, another from the known list (the
# manifest then names the first prefix only, whose files must stay until their own turn).

# The files under PREFIX relative to it, sorted, without the caches that the desktop's tools write.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) \( ! -path './share/mime/*' -o -path './share/mime/packages/*' \) \
     ! -name mimeinfo.cache ! -name icon-theme.cache -printf '%P\n' | sort)
}
# The paths of install_manifest.txt relative to PREFIX, sorted.
manifest_under() {
  local file
  while IFS= read -r file || [ -n "$file" ]; do
    printf '%s\n' "${file#"$1"/}"
  done <"$manifest" | sort
}

other_prefix="$work/other prefix"
install_into "$other_prefix"
[ "$(manifest_under "$other_prefix")" = "$(files_under "$other_prefix")" ] ||
  fail "install_manifest.txt does not list exactly the installed files: $(files_under "$other_prefix")"
# A space alone is reason enough to quote a program's path: the entries of this prefix run it too.
put_stub_programs "$other_prefix"
for program in glyphseal glyphopen; do
  expected_calls=("$other_prefix/bin/$program" "$docs/plain.txt")
  expect_calls "$program.desktop in $other_prefix" \
    run_exec_line "$other_prefix/share/applications/$program.desktop" %f "$docs/plain.txt"
done
install_into "$prefix"

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/veskarin/settings.reg"
mkdir -p "$(dirname "$settings")"
printf '[software\\\\veskarin]\n"InstallPath"="%s"\n' "$bin" >"$settings"
cp "$settings" "$work/settings.before"
printf 'a key the user keeps here\n' >"$share/veskarin/my.key"
nautilus_dir="$XDG_DATA_HOME/nautilus/scripts"

"$source_dir/scripts/register-desktop.sh" "$prefix"
for caption in "Encode with key…" "Decode with key…"; do
  cmp -s "$share/veskarin/nautilus-scripts/$caption" "$nautilus_dir/$caption" ||
    fail "the set-up did not install the Nautilus script $caption"
done
files_before=$(files_under "$prefix")

VESKARIN_BUILD_DIR="$build_dir" "$source_dir/scripts/uninstall.sh" "$other_prefix" >/dev/null
[ -z "$(files_under "$other_prefix")" ] ||
  fail "uninstalling from the known list left $(files_under "$other_prefix")"
[ "$(files_under "$prefix")" = "$files_before" ] || fail "uninstalling another prefix touched $prefix"
for caption in "Encode with key…" "Decode with key…"; do
  [ -e "$nautilus_dir/$caption" ] || fail "uninstalling another prefix removed the Nautilus script $caption"
done

VESKARIN_BUILD_DIR="$build_dir" "$source_dir/scripts/uninstall.sh" "$prefix" >/dev/null
[ "$(files_under "$prefix")" = share/veskarin/my.key ] ||
  fail "uninstalling with the manifest left $(files_under "$prefix") (only the user's key should stay)"
for caption in "Encode with key…" "Decode with key…"; do
  if [ -e "$nautilus_dir/$caption" ]; then fail "uninstalling left the Nautilus script $caption"; fi
done
cmp -s "$settings" "$work/settings.before" || fail "uninstalling changed the settings file"
[ "$(filetype "$docs/sample.etx")" != application/x-veskarin-etx ] ||
  fail "the MIME database still knows *.etx after uninstalling"

[ "$failures" -eq 0 ] && echo "All desktop integration checks passed."
exit "$((failures > 0))"
