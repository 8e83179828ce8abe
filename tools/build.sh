#!/usr/bin/env bash
# Configures and builds into build/ (warnings are errors under CI).
# Uses ccache when it is installed, so rebuilds and other work trees of the
# same sources compile only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELIA_WERROR="$werror" "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)"
