#!/usr/bin/env bash
# Starts the window under a virtual X server (Xvfb) and writes a PNG of it,
# docs/screenshot.png unless a path is given, one of the About window,
# docs/about.png unless a second path is given, and one of the tool window
# "Sun and Moon at Your Position" for Berlin, docs/sky.png unless a third
# path is given, one of the card of a point clicked on the map (Tokyo, with
# the path from Berlin), docs/card.png unless a fourth, and one of the
# status line under the pointer, docs/pointer.png unless a fifth, and one of
# the Eclipses tool window for Málaga, docs/eclipses.png unless a sixth.
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
about_out="${2:-docs/about.png}"
sky_out="${3:-docs/sky.png}"
card_out="${4:-docs/card.png}"
pointer_out="${5:-docs/pointer.png}"
eclipses_out="${6:-docs/eclipses.png}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

. tools/xvfb.sh
build_for_screenshots orbelia
start_xvfb

mkdir -p "$(dirname "$out")" "$(dirname "$about_out")" "$(dirname "$sky_out")" "$(dirname "$card_out")" \
  "$(dirname "$pointer_out")" "$(dirname "$eclipses_out")"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot "$out"
echo "Wrote $out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot-about "$about_out"
echo "Wrote $about_out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot-sky "$sky_out" 52.52,13.405
echo "Wrote $sky_out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" nopanel --user Berlin --screenshot-card "$card_out" Tokyo
echo "Wrote $card_out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" nopanel --projection globe --centre 50,10 \
  --screenshot-pointer "$pointer_out" 545,180
echo "Wrote $pointer_out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --user 36.72,-4.42 --screenshot-eclipses "$eclipses_out"
echo "Wrote $eclipses_out"
