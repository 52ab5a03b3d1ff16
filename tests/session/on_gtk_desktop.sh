#!/usr/bin/env bash
# Runs COMMAND on the X server of the run (xvfb-run starts one) as on a GNOME desktop without a
# window manager: in a home, runtime folder and session bus of its own, with Qt's platform theme for
# GTK's dialogs ("gtk3") or for the desktop portal's ("portal"). For the portal it starts
# xdg-desktop-portal with its GTK backend on that bus and waits until it answers; when it does not
# come up, that is a failure. Everything started here ends with the bus.
# Usage: on_gtk_desktop.sh gtk3|portal COMMAND...
set -euo pipefail
mode=$1
shift
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X server (run under xvfb-run)" >&2; exit 1; }
work=$(mktemp -d)
finish() {
  # The portal's document store mounts a file system in the runtime folder; it goes away shortly
  # after the bus, or is taken away here.
  for _ in $(seq 50); do
    mountpoint -q "$work/runtime/doc" 2>/dev/null || break
    sleep 0.1
  done
  if mountpoint -q "$work/runtime/doc" 2>/dev/null; then fusermount3 -uz "$work/runtime/doc" 2>/dev/null || true; fi
  rm -rf "$work" 2>/dev/null || true
}
trap finish EXIT
mkdir -m 700 "$work/runtime"
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime" XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset XDG_DATA_HOME XDG_CACHE_HOME
case $mode in
  gtk3) export VESKARIN_TEST_PLATFORM_THEME=gtk3 ;;
  portal) export VESKARIN_TEST_PLATFORM_THEME=xdgdesktopportal ;;
  *) echo "on_gtk_desktop.sh: unknown mode $mode" >&2; exit 2 ;;
esac
export MODE=$mode
dbus-run-session -- bash -c '
  if [ "$MODE" = portal ]; then
    # Asking for the file chooser'\''s version starts the portal, and the portal its GTK backend.
    for _ in $(seq 200); do
      if gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
           --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.FileChooser version >/dev/null 2>&1; then
        exec "$@"
      fi
      sleep 0.1
    done
    echo "FAIL: the desktop portal did not start" >&2
    exit 1
  fi
  exec "$@"' on_gtk_desktop "$@"
