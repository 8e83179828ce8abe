#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors under CI).
# Uses ccache when it is installed, so rebuilds and other work trees of the
# same sources compile only what changed.
#   tools/build.sh [--sanitize] [TARGET...]
# --sanitize builds into build-asan/ with ASan and UBSan; TARGETs limit the
# build to those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=()
if [ "${1:-}" = --sanitize ]; then
  dir=build-asan
  options+=(-DORBELIA_SANITIZE=ON)
  shift
fi
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
  # CI never reads full debug information, and writing it costs a third of
  # the build; sanitizer reports keep their file and line numbers.
  flags="-O2 -DNDEBUG"
  [ "$dir" = build-asan ] && flags="-O2 -g1 -DNDEBUG"
  options+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags")
fi
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELIA_WERROR="$werror" "${options[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
