#!/usr/bin/env bash
# Times, on one disk, `veskarin encode` of a 100 MB text to a file, `veskarin decode` of its code
# back to a file, `cat` writing a file as large as the code (the floor: the code is four bytes per
# symbol), and `gpg --symmetric` (AES-256, no compression) of the same text.
#
#   bench/throughput.sh [FOLDER]
#
# FOLDER is where the files go (default: a new folder under /var/tmp, removed afterwards). The
# program timed is $VESKARIN, by default build/release/cli/veskarin. Each command runs $RUNS times
# (default 3) and its best time counts. veskarin flushes its output to the disk before it renames it
# into place, so every command here is timed with its output flushed (sync FILE) to compare alike.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")/.." && pwd)
veskarin=${VESKARIN:-$here/build/release/cli/veskarin}
runs=${RUNS:-3}
text_bytes=100000000
[ -x "$veskarin" ] || { echo "No veskarin at $veskarin; build it (cmake --preset release) or set VESKARIN." >&2; exit 1; }
veskarin=$(realpath "$veskarin")

if [ $# -ge 1 ]; then
  work=$(mktemp -d "$1/veskarin-throughput.XXXXXX")
else
  work=$(mktemp -d /var/tmp/veskarin-throughput.XXXXXX)
fi
trap 'rm -rf "$work"' EXIT
cd "$work"

# A letter-like text with both Windows and Unix line breaks, cut after a whole pair of lines.
pair=$'Dear Ann, the parcel left on Tuesday; the key is where we said (drawer 3, left).\r\nYours, Bo.\t\xe9t\xe9 2024 - 100% sure!'
pairs=$(( text_bytes / (${#pair} + 1) + 1 ))
{ yes "$pair" || true; } | head -n $(( 2 * pairs )) > text.txt
text_size=$(stat -c %s text.txt)
tr -d '\r' < text.txt > expected.txt  # every CR here is followed by LF
"$veskarin" newkey bench.key

seconds() {  # best wall time of "$@" over $runs runs, output flushed; prints seconds
  local best="" start end
  for _ in $(seq "$runs"); do
    sync
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    best=$(awk -v e="$end" -v s="$start" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  printf '%.3f' "$best"
}

encode() { "$veskarin" encode -k bench.key -o code.etx text.txt; }
decode() { "$veskarin" decode -k bench.key -o decoded.txt code.etx; }
copy() { cat code.etx > copy.etx && sync copy.etx; }
encrypt() {
  rm -f text.gpg
  gpg --quiet --batch --yes --symmetric --cipher-algo AES256 --compress-algo none \
      --passphrase x --pinentry-mode loopback --homedir "$work/gnupg" -o text.gpg text.txt
  sync text.gpg
}

cat text.txt > /dev/null
t_encode=$(seconds encode)
code_size=$(stat -c %s code.etx)
t_decode=$(seconds decode)
cmp -s decoded.txt expected.txt || { echo "FAILED: the decoded text differs from the text with LF line breaks" >&2; exit 1; }
t_cat=$(seconds copy)
t_gpg=""
if command -v gpg > /dev/null; then
  mkdir -m 700 gnupg
  t_gpg=$(seconds encrypt)
fi

mbs() { awk -v n="$text_size" -v t="$1" 'BEGIN { printf "%.1f", n / 1000000 / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'text %d bytes, code %d bytes, folder %s, best of %d\n' "$text_size" "$code_size" "$(dirname "$work")" "$runs"
printf '%-34s %8s s  %8s MB/s of text\n' "veskarin encode" "$t_encode" "$(mbs "$t_encode")"
printf '%-34s %8s s  %8s MB/s of text\n' "veskarin decode" "$t_decode" "$(mbs "$t_decode")"
printf '%-34s %8s s\n' "cat of the code to a file" "$t_cat"
if [ -n "$t_gpg" ]; then
  printf '%-34s %8s s  %8s MB/s of text\n' "gpg --symmetric AES256" "$t_gpg" "$(mbs "$t_gpg")"
else
  echo "gpg: not installed, not timed"
fi
echo "decoded text matches the text with LF line breaks"
printf 'encode/cat %s   decode/cat %s' "$(ratio "$t_encode" "$t_cat")" "$(ratio "$t_decode" "$t_cat")"
[ -n "$t_gpg" ] && printf '   gpg/encode %s   gpg/decode %s' "$(ratio "$t_gpg" "$t_encode")" "$(ratio "$t_gpg" "$t_decode")"
echo
echo "goals: encode/cat and decode/cat at most 4, gpg/encode and gpg/decode at least 2"
