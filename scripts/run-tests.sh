#!/usr/bin/env bash
# Checks the formatting of the C++ files and the include directions between the folders, then
# builds everything, failing on any warning, and runs every test headless: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer (the Debian package is built and
# checked among them); then each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-build-deps.sh --package-checks --completion-checks --session-checks
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Every C++ file as clang-format (the .clang-format at the root) would leave it.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
scripts/check-includes.sh

# CI configures each build through its ci- preset, which makes any warning fail; the build and its
# tests then go by the plain preset of the same folder. A user's own build keeps warnings as warnings.
run_suite() {
  local preset=$1
  cmake --preset "ci-$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_suite release
run_suite sanitize
scripts/fuzz.sh 30
