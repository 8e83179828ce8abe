#!/usr/bin/env bash
# Regenerates data/icons/ (the program icon in the hicolor theme's sizes and
# as an SVG) from the drawing in tools/about_pictures.cpp, the same one that
# makes assets/about/icon.png. Same bytes on every run with the same libraries.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh qt6-svg-dev

# A build directory of its own, so that build/'s options stay as they are.
build=build-tools
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORBELIA_BUILD_TOOLS=ON \
  -DORBELIA_BUILD_TESTS=OFF -DORBELIA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target orbelia-make-icons -j "$(nproc)"

rm -rf data/icons/hicolor
"$build/tools/orbelia-make-icons" data/icons
