#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it: the same bytes from a second run,
# its metadata and exact file list, the README's pictures, the licence, and the distribution's own
# checks (those that are installed): lintian with its pedantic tags, desktop-file-validate on the
# desktop entries, appstreamcli on the AppStream descriptions, and man's warnings on the manual
# pages. Then it installs the package with dpkg into a throwaway root, where AppStream finds both
# programs as a software centre would, and, with a fresh home, starts the launchers there: the
# first start creates the settings file naming the folder of the real programs, later starts leave
# any settings file as it is, and the real program gets the arguments unchanged. The installed
# command line encodes and decodes a text with a new key. Removing and purging the package leaves
# nothing of it and everything of the user's.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
deb="$work/veskarin_${version}_${arch}.deb"
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || [ ! -f "$deb" ]; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack made no $(basename "$deb")" >&2
  exit 1
fi
echo "Package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Made again from the same build a moment later, the package is the same to the byte: every time in
# it is the source's date, which the changelog shows too.
sleep 1.1
mkdir "$work/again"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/again" >"$work/cpack-again.log" 2>&1 ||
  fail "the second cpack run failed: $(cat "$work/cpack-again.log")"
cmp "$deb" "$work/again/$(basename "$deb")" >&2 || fail "a second cpack run made another package"
times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
dated=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/veskarin/changelog.gz | gzip -dc |
  sed -nE 's/^ -- .*  (.*)$/\1/p')
[ "$(wc -l <<<"$times")" -eq 1 ] && [ "$(date -u -d "$times" +%s)" = "$(date -u -d "$dated" +%s)" ] ||
  fail "the package's files are not all dated as its changelog ($dated): $times"
# The date comes from SOURCE_DATE_EPOCH in the environment, when set: another configure of this
# source with another date dates the changelog so.
SOURCE_DATE_EPOCH=1000000000 cmake -S "$(dirname "$0")/../.." -B "$work/dated" >"$work/dated.log" 2>&1 ||
  fail "a configure with SOURCE_DATE_EPOCH set failed: $(tail -5 "$work/dated.log")"
other_date=$(sed -nE 's/^ -- .*  (.*)$/\1/p' "$work/dated/package/doc/changelog" 2>/dev/null)
[ "$(date -u -d "$other_date" +%s 2>/dev/null)" = 1000000000 ] ||
  fail "SOURCE_DATE_EPOCH=1000000000 dated the changelog $other_date"

# The control fields. The libraries come from the programs themselves.
field() {
  dpkg-deb --field "$deb" "$1"
}
for expected in Package=veskarin "Version=$version" "Architecture=$arch" Section=utils Priority=optional; do
  [ "$(field "${expected%%=*}")" = "${expected#*=}" ] || fail "control field ${expected%%=*} is '$(field "${expected%%=*}")'"
done
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsodium23; do
  [[ ", $(field Depends)," == *", $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is '$(field Recommends)', not qt6-wayland"
[[ $(field Maintainer) == *@* ]] || fail "no maintainer address: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no extended part"

# The files: exactly these, owned by root, everything under /usr.
expected_files=$(sort <<'FILES'
-rwxr-xr-x ./usr/bin/glyphopen
-rwxr-xr-x ./usr/bin/glyphseal
-rwxr-xr-x ./usr/bin/veskarin
-rwxr-xr-x ./usr/libexec/veskarin/glyphopen
-rwxr-xr-x ./usr/libexec/veskarin/glyphseal
-rwxr-xr-x ./usr/libexec/veskarin/veskarin-register
-rw-r--r-- ./usr/share/applications/glyphopen.desktop
-rw-r--r-- ./usr/share/applications/glyphseal.desktop
-rw-r--r-- ./usr/share/bash-completion/completions/veskarin
-rw-r--r-- ./usr/share/doc/veskarin/README.md
-rw-r--r-- ./usr/share/doc/veskarin/changelog.gz
-rw-r--r-- ./usr/share/doc/veskarin/copyright
-rw-r--r-- ./usr/share/fish/vendor_completions.d/veskarin.fish
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/veskarin.svg
-rw-r--r-- ./usr/share/kio/servicemenus/veskarin-decode.desktop
-rw-r--r-- ./usr/share/kio/servicemenus/veskarin-encode.desktop
-rw-r--r-- ./usr/share/man/man1/glyphopen.1.gz
-rw-r--r-- ./usr/share/man/man1/glyphseal.1.gz
-rw-r--r-- ./usr/share/man/man1/veskarin.1.gz
-rw-r--r-- ./usr/share/metainfo/example.veskarin.glyphopen.metainfo.xml
-rw-r--r-- ./usr/share/metainfo/example.veskarin.glyphseal.metainfo.xml
-rw-r--r-- ./usr/share/mime/packages/veskarin-etx.xml
-rw-r--r-- ./usr/share/nemo/actions/veskarin-decode.nemo_action
-rw-r--r-- ./usr/share/nemo/actions/veskarin-encode.nemo_action
-rwxr-xr-x ./usr/share/veskarin/nautilus-scripts/Decode with key…
-rwxr-xr-x ./usr/share/veskarin/nautilus-scripts/Encode with key…
-rw-r--r-- ./usr/share/veskarin/veskarin.html
-rw-r--r-- ./usr/share/zsh/vendor-completions/_veskarin
FILES
)
contents=$(dpkg-deb --contents "$deb")
while read -r mode owner _ _ _ name; do
  [ "$owner" = root/root ] || fail "$name belongs to $owner"
  case $name in
    ./usr/*) ;;
    *) fail "$name is outside /usr" ;;
  esac
  [[ $mode != d* || $mode == drwxr-xr-x ]] || fail "folder $name has mode $mode"
done <<<"$contents"
# The README's pictures are checked below, against the README itself.
pictures=./usr/share/doc/veskarin/docs/screenshots/
actual_files=$(while read -r mode _ _ _ _ name; do
  [[ $mode == d* || $name == "$pictures"* ]] || printf '%s %s\n' "$mode" "$name"
done <<<"$contents" | sort)
[ "$actual_files" = "$expected_files" ] ||
  fail "the package's files differ from the expected ones:$(diff <(echo "$expected_files") <(echo "$actual_files") | grep '^[<>]')"

# lintian, when it is installed, finds nothing, not even a pedantic tag.
if command -v lintian >/dev/null; then
  findings=$(lintian --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
  [ -z "$findings" ] || fail "lintian --pedantic finds: $findings"
else
  echo "lintian is not installed: skipped"
fi

# Installed into a throwaway root, as dpkg installs it; the libraries are the build machine's.
root="$work/throwaway root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
in_root_dpkg() {
  dpkg --force-not-root --root="$root" "$@" >>"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.log")"
}
in_root_dpkg --force-depends --install "$deb"
usr="$root/usr"
programs="$usr/libexec/veskarin"

# Every picture the installed README shows is there at its path, and the package carries no other.
doc="$usr/share/doc/veskarin"
shown=$(grep -oE '!\[[^]]*\]\([^)]+\)' "$doc/README.md" | sed -E 's/.*\(([^)]+)\)/\1/' | sort -u)
[ -n "$shown" ] || fail "the installed README shows no pictures"
for picture in $shown; do
  [ "$(file -b --mime-type "$doc/$picture" 2>&1)" = image/png ] || fail "README shows $picture, which is not beside it"
done
carried=$(cd "$doc" && find docs -type f 2>/dev/null | sort)
[ "$carried" = "$shown" ] || fail "the package carries pictures README does not show: $(comm -13 <(echo "$shown") <(echo "$carried"))"

# The copyright file grants the MIT (Expat) licence and names the libraries the programs link.
copyright="$usr/share/doc/veskarin/copyright"
for line in "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
            "Copyright: 2026 the Veskarin developers" "License: Expat" \
            " Permission is hereby granted, free of charge, to any person obtaining a copy"; do
  grep -qxF "$line" "$copyright" || fail "the copyright file lacks: $line"
done
grep -q "Qt 6" "$copyright" && grep -q "libsodium" "$copyright" || fail "the copyright file names neither Qt nor libsodium"
if grep -qi "all rights reserved" "$copyright"; then fail "the copyright file still reserves all rights"; fi

for entry in "$usr"/share/applications/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) || fail "$entry is not valid: $report"
  if grep -E 'error|warning' <<<"$report"; then fail "$entry has errors or warnings"; fi
done
# Menus and context menus start the launchers on PATH, which set a new user up first.
for entry in "glyphseal|applications/glyphseal.desktop|kio/servicemenus/veskarin-encode.desktop|nemo/actions/veskarin-encode.nemo_action|veskarin/nautilus-scripts/Encode with key…" \
             "glyphopen|applications/glyphopen.desktop|kio/servicemenus/veskarin-decode.desktop|nemo/actions/veskarin-decode.nemo_action|veskarin/nautilus-scripts/Decode with key…"; do
  IFS='|' read -r program files <<<"$entry"
  IFS='|' read -r -a files <<<"$files"
  for file in "${files[@]}"; do
    grep -qF "/usr/bin/$program" "$usr/share/$file" && ! grep -q libexec "$usr/share/$file" ||
      fail "$file does not start /usr/bin/$program"
  done
done
for page in veskarin glyphseal glyphopen; do
  text=$(MANWIDTH=80 man -l "$usr/share/man/man1/$page.1.gz" 2>&1)
  grep -q "^NAME" <<<"$text" && grep -qE "^ +$page +- " <<<"$text" || fail "man page $page(1): $text"
  # Rendered for a terminal of plain ASCII as well as UTF-8, man and groff have nothing to say.
  for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings on $page(1) in the $locale locale: $warnings"
  done
done
for program in "$programs/glyphseal" "$programs/glyphopen"; do
  if ldd "$program" | grep -q 'not found'; then fail "$program misses libraries: $(ldd "$program")"; fi
done

# The AppStream descriptions: valid without a warning, each file alone and the installed tree as a
# whole (where each names a desktop entry that is there), with one release, of this version, dated
# as the changelog.
components=(example.veskarin.glyphseal example.veskarin.glyphopen)
metainfo_files=("${components[@]/#/$usr/share/metainfo/}")
metainfo_files=("${metainfo_files[@]/%/.metainfo.xml}")
release_day=$(date -u -d "$dated" +%F)
for file in "${metainfo_files[@]}"; do
  release=$(xmllint --xpath 'concat(//release/@version, " ", //release/@date, " ", count(//release))' "$file" 2>&1)
  [ "$release" = "$version $release_day 1" ] ||
    fail "$(basename "$file") has the release '$release', not $version of $release_day"
done
# appstream ARGUMENT...: appstreamcli succeeds, and warns of nothing.
appstream() {
  local report
  report=$(appstreamcli "$@" 2>&1) || fail "appstreamcli $*: $report"
  if grep -qE '^ *[EW]:' <<<"$report"; then fail "appstreamcli $* warns: $report"; fi
}
# The software centres' view of the installed package. AppStream reads metainfo files and desktop
# entries from the system's own folders only: in a private mount namespace the package's folders
# take their place, and the cache goes to a folder of the test's.
as_software_centre() {
  unshare --user --map-root-user --mount sh -c '
    mount --bind "$1/metainfo" /usr/share/metainfo && mount --bind "$1/applications" /usr/share/applications &&
    appstreamcli refresh-cache --force --cachepath "$2" >/dev/null && shift 2 && appstreamcli "$@"' \
    _ "$usr/share" "$work/appstream cache" "$@" --cachepath "$work/appstream cache"
}
if ! command -v appstreamcli >/dev/null; then
  echo "appstream is not installed: its checks are skipped"
else
  appstream validate --no-net "${metainfo_files[@]}"
  appstream validate-tree --no-net "$root"
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "no private mount namespace can be made here: AppStream's view of the package is skipped"
  else
    for component in "${components[@]}"; do
      found=$(as_software_centre get "$component" 2>&1) || fail "AppStream does not find $component: $found"
      grep -qxF "Identifier: $component [desktop-application]" <<<"$found" || fail "AppStream finds as $component: $found"
    done
    found=$(as_software_centre search veskarin 2>&1)
    [ "$(sed -n 's/^Identifier: //p' <<<"$found" | sort)" = "$(printf '%s [desktop-application]\n' "${components[@]}" | sort)" ] ||
      fail "a search for veskarin finds: $found"
    found=$(as_software_centre what-provides mediatype application/x-veskarin-etx 2>&1)
    [ "$(sed -n 's/^Identifier: //p' <<<"$found")" = "example.veskarin.glyphopen [desktop-application]" ] ||
      fail "the program for .etx files is: $found"
  fi
fi

# The command line round-trips a text through a new key.
printf 'Dear Ann,\nthe key is under the mat.\tBye\n' >"$work/letter.txt"
"$usr/bin/veskarin" newkey "$work/my.key" || fail "veskarin newkey failed"
"$usr/bin/veskarin" encode --key "$work/my.key" "$work/letter.txt" -o "$work/letter.etx" || fail "veskarin encode failed"
"$usr/bin/veskarin" decode --key "$work/my.key" "$work/letter.etx" -o "$work/decoded.txt" || fail "veskarin decode failed"
cmp -s "$work/letter.txt" "$work/decoded.txt" || fail "the installed veskarin does not round-trip a text"

# The launchers. The real programs are replaced by stubs that record how they were started (each
# word ended by a NUL byte) and end with status 7, which the launcher must hand on.
for program in glyphseal glyphopen; do
  mv "$programs/$program" "$work/real-$program"
  printf '#!/bin/sh\nprintf "%%s\\0" "$0" "$@" >"$STUB_LOG"\nexit 7\n' >"$programs/$program"
  chmod 755 "$programs/$program"
done
export STUB_LOG="$work/calls"
home="$root/home/ann"
mkdir -p "$home"
arguments=(ENCODE "-n it's" '$HOME `x`' '' $'two\nlines' '*.txt')

# start LAUNCHER [VAR=VALUE...]: runs LAUNCHER with a home of its own and the given environment;
# checks that the real program ran with the arguments unchanged and its status came back.
start() {
  local launcher=$1 status=0
  local program
  program=$(basename "$launcher")
  shift
  : >"$STUB_LOG"
  env -u XDG_CONFIG_HOME HOME="$home" "$@" "$launcher" "${arguments[@]}" 2>"$work/stderr" || status=$?
  [ "$status" -eq 7 ] || fail "$launcher: exit status $status, not the program's 7: $(cat "$work/stderr")"
  cmp -s "$STUB_LOG" <(printf '%s\0' "$programs/$program" "${arguments[@]}") ||
    fail "$launcher started the program as: $(tr '\0' '|' <"$STUB_LOG")"
}

settings="$home/.config/veskarin/settings.reg"
expected_settings=$(printf '[software\\\\veskarin]\n"InstallPath"="%s"\n"LastTopPos"="0"\n"LastLeftPos"="-1"\n' "$programs")
start "$usr/bin/glyphseal"
[ "$(cat "$settings" 2>&1)" = "$expected_settings" ] || fail "the first start wrote: $(cat "$settings" 2>&1)"
[ ! -s "$work/stderr" ] || fail "the first start said: $(cat "$work/stderr")"
# The user's saved position and even a settings file of another installation stay as they are.
printf '[software\\\\veskarin]\n"InstallPath"="/opt/elsewhere"\n"LastTopPos"="120"\n"LastLeftPos"="300"\n; mine\n' >"$settings"
before=$(stat -c '%i %y %a' "$settings"; cat "$settings")
start "$usr/bin/glyphopen"
start "$usr/bin/glyphseal"
[ "$(stat -c '%i %y %a' "$settings"; cat "$settings")" = "$before" ] || fail "a later start changed the settings file"

# Through a link to the launcher, with the settings under XDG_CONFIG_HOME.
mkdir -p "$work/links"
ln -s "$usr/bin/glyphopen" "$work/links/glyphopen"
start "$work/links/glyphopen" XDG_CONFIG_HOME="$work/config"
grep -qxF "\"InstallPath\"=\"$programs\"" "$work/config/veskarin/settings.reg" ||
  fail "no settings file under XDG_CONFIG_HOME"

# A dangling link where the settings file belongs is the user's: it stays, nothing is created.
rm "$work/config/veskarin/settings.reg"
ln -s "$work/nowhere" "$work/config/veskarin/settings.reg"
start "$usr/bin/glyphseal" XDG_CONFIG_HOME="$work/config"
[ "$(readlink "$work/config/veskarin/settings.reg")" = "$work/nowhere" ] && [ ! -e "$work/nowhere" ] ||
  fail "the launcher followed or replaced a dangling settings link"

# A settings folder that cannot be made: the failure is told, and the program starts all the same.
: >"$work/not-a-folder"
start "$usr/bin/glyphopen" XDG_CONFIG_HOME="$work/not-a-folder"
grep -qxF "glyphopen: $work/not-a-folder/veskarin/settings.reg: Unable to create the folder of the settings file." \
  "$work/stderr" || fail "an unwritable settings folder was reported as: $(cat "$work/stderr")"

# A missing program is reported with the exit status of a command not found.
rm "$programs/glyphopen"
status=0
env HOME="$home" "$usr/bin/glyphopen" 2>"$work/stderr" || status=$?
[ "$status" -eq 127 ] && grep -qxF "glyphopen: $programs/glyphopen: No such file or directory" "$work/stderr" ||
  fail "a missing glyphopen gave status $status and: $(cat "$work/stderr")"

# Removing and purging the package takes all of its files and none of the user's.
for program in glyphseal glyphopen; do mv -f "$work/real-$program" "$programs/$program"; done
cp "$work/my.key" "$work/letter.etx" "$home/"
users_files=$(cd "$home" && find . -type f -exec md5sum {} + | sort)
in_root_dpkg --remove veskarin
in_root_dpkg --purge veskarin
[ -z "$(find "$usr" ! -type d 2>/dev/null)" ] || fail "removal left: $(find "$usr" ! -type d)"
[ "$(cd "$home" && find . -type f -exec md5sum {} + | sort)" = "$users_files" ] ||
  fail "removal touched the user's files"

[ "$failures" -eq 0 ] && echo "All package checks passed."
exit "$((failures > 0))"
