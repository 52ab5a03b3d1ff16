#!/usr/bin/env bash
# Installs the Debian packages Veskarin needs to build, test and run, when any is missing.
# With --package-checks also lintian, which the test of the Debian package runs when it is there:
# it is large, and the per-user set-up has no need of it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsodium-dev qt6-base-dev qt6-svg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth desktop-file-utils shared-mime-info xdg-utils
  clang libclang-rt-14-dev clang-format
  libglib2.0-bin libxml2-utils
  dpkg-dev file go-md2man
)
if [ "${1-}" = --package-checks ]; then
  packages+=(lintian)
fi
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
