#!/usr/bin/env bash
# Installs the Debian packages Veskarin needs to build, test and run, when any is missing.
# With --package-checks also the distribution's checkers that the test of the Debian package runs
# (lintian, and appstream for its AppStream descriptions); with --page-checks node, which runs the
# core's tests built for WebAssembly, and Chromium with its driver and Selenium, which run the page's
# test; with --completion-checks the shells whose
# completion of veskarin is tested (bash-completion, zsh, fish); with --session-checks also what
# the tests of the desktop sessions start and use (a session bus with Qt's desktop portal theme,
# xclip, a headless weston, File::MimeInfo, GTK's dialogs through Qt's GTK theme and through the
# desktop portal with its GTK backend, and xdotool and xprop to drive them). The per-user set-up has
# no need of them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsodium-dev qt6-base-dev qt6-svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth desktop-file-utils shared-mime-info xdg-utils
  clang libclang-rt-14-dev clang-format
  lld wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32 python3
  libglib2.0-bin libxml2-utils
  dpkg-dev file go-md2man
  qt6-wayland
)
for option in "$@"; do
  case $option in
    --package-checks) packages+=(lintian appstream) ;;
    --page-checks) packages+=(nodejs chromium chromium-driver python3-selenium) ;;
    --completion-checks) packages+=(bash-completion zsh fish) ;;
    --session-checks)
      packages+=(dbus-daemon qt6-xdgdesktopportal-platformtheme xclip weston libfile-mimeinfo-perl
                 qt6-gtk-platformtheme xdg-desktop-portal xdg-desktop-portal-gtk xdotool x11-utils) ;;
    *) echo "install-build-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
