#!/usr/bin/env bash
# Regenerates everything in assets/ (the world map, the city lights, the
# phase panel, the 29 moon pictures, the About window's and the products
# panel's pictures, the fonts and their licences) from assets/source/,
# Debian's Wine Tahoma and Debian's Liberation Sans. Same bytes on every run
# with the same libraries.
#   tools/make-assets.sh [--preview DIR]   also writes enlarged views to DIR
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/wine/fonts/tahoma.ttf
lgpl=/usr/share/common-licenses/LGPL-2.1
# Metric-compatible with Arial, under the SIL Open Font License.
liberation=/usr/share/fonts/truetype/liberation2
liberation_licence=/usr/share/doc/fonts-liberation2/copyright

bash tools/install-deps.sh fonts-wine fonts-liberation2

mkdir -p assets/fonts
for face in Regular Bold BoldItalic; do
  cp "$liberation/LiberationSans-$face.ttf" "assets/fonts/LiberationSans-$face.ttf"
done
cp "$liberation_licence" assets/fonts/LICENSE.liberation.txt

# A build directory of its own, so that build/'s options stay as they are.
build=build-tools
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORBELIA_BUILD_TOOLS=ON \
  -DORBELIA_BUILD_TESTS=OFF -DORBELIA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target orbelia-make-assets -j "$(nproc)"

QT_QPA_PLATFORM=offscreen "$build/tools/orbelia-make-assets" assets "$font" "$lgpl" "$@"
