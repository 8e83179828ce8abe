#!/usr/bin/env bash
# The night layer's pictures for the README: the map at the December
# solstice with night shading and the twilight lines, and with city lights
# (orbelia-cli render, no display needed), and the window with its map menu
# open under a virtual X server (Xvfb, installed when missing), without the
# products panel.
#   tools/night-screenshots.sh [DIR]   writes into docs/ unless DIR is given
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-docs}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

. tools/xvfb.sh
build_for_screenshots orbelia orbelia-cli
mkdir -p "$dir"

at=2024-12-21T21:00:00Z
"$build_dir/src/orbelia-cli" render --at "$at" --night shade --twilight-lines --out "$dir/night-shade.jpg"
echo "Wrote $dir/night-shade.jpg"
"$build_dir/src/orbelia-cli" render --at "$at" --night lights --out "$dir/night-lights.jpg"
echo "Wrote $dir/night-lights.jpg"

start_xvfb
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" nopanel --screenshot-map-menu "$dir/map-menu.png"
echo "Wrote $dir/map-menu.png"
