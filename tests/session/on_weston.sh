#!/usr/bin/env bash
# Runs COMMAND as a client of a headless weston that it starts for it, in a runtime folder of its
# own, and stops weston afterwards. When weston does not come up, that is a failure.
# Usage: on_weston.sh COMMAND...
set -euo pipefail
runtime=$(mktemp -d)
weston_pid=
finish() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$runtime
socket=wayland-veskarin-test
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "FAIL: weston did not start: $(cat "$runtime/weston.log" 2>/dev/null)" >&2
  exit 1
fi
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@"
