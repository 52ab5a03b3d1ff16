#!/usr/bin/env bash
# Checks the formatting of the C++ files and the include directions between the folders, then
# builds everything, failing on any warning, and runs every test headless: once in a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer (the Debian package is built and
# checked among them); then each fuzz target for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each step says how long it took, so that the time of a run can be followed to where it goes.
step() {
  local name=$1 started=$SECONDS
  shift
  "$@"
  echo "step time: $name $((SECONDS - started)) s"
}

step "packages" scripts/install-build-deps.sh --package-checks --page-checks --completion-checks --session-checks
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# A compiler cache kept between runs on this machine: a run after a small change compiles only what
# changed. Paths are taken relative to this clone, so that another clone of the same source hits too
# (all but the tests' unity batches, which CMake writes with their files' full paths); the precompiled
# headers' compile times and their mtimes do not count.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# Every C++ file as clang-format (the .clang-format at the root) would leave it.
step "format" sh -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror"
step "include directions" scripts/check-includes.sh

# CI configures each build through its ci- preset, which makes any warning fail; the build and its
# tests then go by the plain preset of the same folder. A user's own build keeps warnings as warnings.
build_suite() {
  cmake --preset "ci-$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
test_suite() { ctest --preset "$1" -j "$jobs"; }

step "release build" build_suite release
step "release tests" test_suite release
step "sanitize build" build_suite sanitize
step "sanitize tests" test_suite sanitize
step "fuzz" scripts/fuzz.sh 30
echo "step time: all $SECONDS s"
