#!/usr/bin/env bash
# Builds everything and runs every test headless: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the Debian package is built and checked among
# them); then each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-build-deps.sh --package-checks --session-checks
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_suite release
run_suite sanitize
scripts/fuzz.sh 30
