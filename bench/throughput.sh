#!/usr/bin/env bash
# Times, on one disk and side by side, the command line against the floor and against gpg on a
# 100 MB text, every output flushed to the disk (veskarin flushes before it renames its output into
# place, so each other command is followed by sync of its output, to compare alike):
#   veskarin encode -o               against  cat of the code to a new file + sync (the floor: the code
#                                             is four bytes per character) and gpg --symmetric + sync;
#                                             dd of as many bytes from memory + fsync is shown beside
#                                             them: cat copies inside the kernel, an encoder cannot
#   veskarin decode -o               against  gpg -d + sync of the same text
#   veskarin decode to a pipe        against  veskarin decode to /dev/null + the text moved through a
#                                             pipe alone (cat | cat): the pipe's reader shares the
#                                             cores, so the pipe is held to that floor, like with like
#   veskarin decode -o of the code   against  veskarin decode -o of the same code wrapped at 76
#   wrapped at 76 columns                     columns (fold -w 76, a final LF), as a mail brings it;
#                                             the two run in turns, and the median ratio counts
# and prints the ratios the command line is held to, with the peak memory of each veskarin run
# (through /usr/bin/time -v, when installed).
#
#   bench/throughput.sh [FOLDER]
#
# FOLDER is where the files go (default: a new folder under /var/tmp, removed afterwards). The
# program timed is $VESKARIN, by default build/release/cli/veskarin. Each command runs $RUNS times
# (default 3) and its best time counts, with every input read into the page cache before each run;
# $TEXT_BYTES sets the size of the text (default 100000000). The decoded text is compared with the
# text, so `TEXT_BYTES=1000000000 RUNS=1 bench/throughput.sh` is the round trip of 1 GB (4 GB of code).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")/.." && pwd)
veskarin=${VESKARIN:-$here/build/release/cli/veskarin}
runs=${RUNS:-3}
text_bytes=${TEXT_BYTES:-100000000}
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

once() {  # wall time of one run of "$@", output flushed; prints seconds
  local start end
  cat text.txt code.etx wrapped.etx > /dev/null 2>&1 || true  # every input in the page cache, as for the first
  sync
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v e="$end" -v s="$start" 'BEGIN { printf "%.3f", e - s }'
}

seconds() {  # best wall time of "$@" over $runs runs, output flushed; prints seconds
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(once "$@")
    best=$(awk -v t="$t" -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
  done
  printf '%.3f' "$best"
}

paired_ratio() {  # the median over $runs runs of the time of $1 over that of $2, run in turns so
  local ratios="" a b  # that both meet the same load of a shared machine
  for _ in $(seq "$runs"); do
    a=$(once "$1")
    b=$(once "$2")
    ratios="$ratios $(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')"
  done
  printf '%s\n' $ratios | sort -g | awk '{ r[NR] = $1 } END { printf "%.2f", NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

peak_kib() {  # peak resident memory of "$@" in KiB, or "" without /usr/bin/time
  [ -x /usr/bin/time ] || return 0
  /usr/bin/time -f %M -o peak.txt "$@" > /dev/null && cat peak.txt
}

encode() { "$veskarin" encode -k bench.key -o code.etx text.txt; }
decode() { "$veskarin" decode -k bench.key -o decoded.txt code.etx; }
decode_wrapped() { "$veskarin" decode -k bench.key -o decoded.txt wrapped.etx; }
decode_to_pipe() { "$veskarin" decode -k bench.key code.etx | cat > /dev/null; }
decode_to_null() { "$veskarin" decode -k bench.key code.etx > /dev/null; }
pipe_alone() { cat expected.txt | cat > /dev/null; }
copy() { cat code.etx > copy.etx && sync copy.etx; }
# Writing as many bytes as the code has from memory, flushed: what any encoder must spend on the
# code alone (cat copies inside the kernel, a program that makes its bytes cannot).
write_zeros() { dd if=/dev/zero of=zeros.bin bs=1M count="$(( (code_size + 1048575) / 1048576 ))" conv=fsync status=none; }
gpg_run() { gpg --quiet --batch --yes --passphrase x --pinentry-mode loopback --homedir "$work/gnupg" "$@"; }
encrypt() {
  rm -f text.gpg
  gpg_run --symmetric --cipher-algo AES256 --compress-algo none -o text.gpg text.txt
  sync text.gpg
}
decrypt() { gpg_run -d -o decrypted.txt text.gpg && sync decrypted.txt; }

cat text.txt > /dev/null
t_encode=$(seconds encode)
code_size=$(stat -c %s code.etx)
t_decode=$(seconds decode)
cmp -s decoded.txt expected.txt || { echo "FAILED: the decoded text differs from the text with LF line breaks" >&2; exit 1; }
# Written whole by cat, as veskarin writes code.etx: a file written in fold's small pieces can lie
# in the page cache in smaller pages, which alone costs the kernel's reading more.
{ fold -w 76 code.etx; echo; } > wrapped.tmp && cat wrapped.tmp > wrapped.etx && rm wrapped.tmp
t_wrapped=$(seconds decode_wrapped)
r_wrapped=$(paired_ratio decode_wrapped decode)
cmp -s decoded.txt expected.txt || { echo "FAILED: the text decoded from the wrapped code differs" >&2; exit 1; }
t_pipe=$(seconds decode_to_pipe)
t_null=$(seconds decode_to_null)
t_pipe_alone=$(seconds pipe_alone)
[ "$("$veskarin" decode -k bench.key code.etx | cmp - expected.txt && echo same)" = same ] \
  || { echo "FAILED: the text decoded to a pipe differs" >&2; exit 1; }
t_cat=$(seconds copy)
t_zeros=$(seconds write_zeros)
t_gpg="" t_gpg_d=""
if command -v gpg > /dev/null; then
  mkdir -m 700 gnupg
  t_gpg=$(seconds encrypt)
  t_gpg_d=$(seconds decrypt)
fi
m_encode=$(peak_kib "$veskarin" encode -k bench.key -o code.etx text.txt)
m_decode=$(peak_kib "$veskarin" decode -k bench.key -o decoded.txt code.etx)
m_pipe=$(peak_kib "$veskarin" decode -k bench.key code.etx)

mbs() { awk -v n="$text_size" -v t="$1" 'BEGIN { printf "%.1f", n / 1000000 / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
holds() { awk -v r="$1" -v op="$2" -v g="$3" 'BEGIN { ok = op == "<=" ? r <= g : r >= g; print ok ? "met" : "NOT met" }'; }
mib() { [ -n "$1" ] && awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }' || printf 'not measured (no /usr/bin/time)'; }
printf 'text %d bytes, code %d bytes, folder %s, best of %d, load average %s\n' \
  "$text_size" "$code_size" "$(dirname "$work")" "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
row() { printf '%-40s %8s s  %8s MB/s of text\n' "$1" "$2" "$(mbs "$2")"; }
row "veskarin encode -o" "$t_encode"
row "cat of the code to a file + sync" "$t_cat"
row "dd of as many bytes from memory, fsync" "$t_zeros"
[ -n "$t_gpg" ] && row "gpg --symmetric AES256 + sync" "$t_gpg"
row "veskarin decode -o" "$t_decode"
[ -n "$t_gpg_d" ] && row "gpg -d + sync" "$t_gpg_d"
row "veskarin decode -o, wrapped at 76" "$t_wrapped"
row "veskarin decode to a pipe" "$t_pipe"
row "veskarin decode to /dev/null" "$t_null"
row "the text through a pipe alone" "$t_pipe_alone"
echo "decoded text matches the text with LF line breaks, to a file (from the wrapped code too) and to a pipe"
echo
goal() {  # name, ratio, <= or >=, goal
  printf '%-42s %6s   goal %s %-4s %s\n' "$1" "$2" "$3" "$4" "$(holds "$2" "$3" "$4")"
}
goal "encode / (cat + sync)" "$(ratio "$t_encode" "$t_cat")" "<=" 1.2
printf '%-42s %6s   (the code written from memory: 1.00 is the floor of any encoder here)\n' \
  "encode / dd from memory" "$(ratio "$t_encode" "$t_zeros")"
if [ -n "$t_gpg" ]; then
  goal "(gpg + sync) / encode" "$(ratio "$t_gpg" "$t_encode")" ">=" 1.7
  goal "(gpg -d + sync) / decode" "$(ratio "$t_gpg_d" "$t_decode")" ">=" 3
else
  echo "gpg: not installed, not timed"
fi
# The floor of decoding to a pipe: decoding to a sink that costs nothing, plus moving the text
# through a pipe to a reader on the same cores.
t_pipe_floor=$(awk -v a="$t_null" -v b="$t_pipe_alone" 'BEGIN { printf "%.3f", a + b }')
goal "decode to a pipe / (to /dev/null + pipe)" "$(ratio "$t_pipe" "$t_pipe_floor")" "<=" 1.2
goal "decode of the 76-column wrap / of the code" "$r_wrapped" "<=" 1.3
echo "  (the median of $runs runs of the two in turns)"
printf 'peak memory: encode -o %s, decode -o %s, decode to a pipe %s (goal: under 64 MiB)\n' \
  "$(mib "$m_encode")" "$(mib "$m_decode")" "$(mib "$m_pipe")"
