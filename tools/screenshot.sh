#!/usr/bin/env bash
# Starts the window under a virtual X server (Xvfb) and writes a PNG of it,
# docs/screenshot.png unless a path is given, one of the About window,
# docs/about.png unless a second path is given, and one of the tool window
# "Sun and Moon at Your Position" for Berlin, docs/sky.png unless a third
# path is given.
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
about_out="${2:-docs/about.png}"
sky_out="${3:-docs/sky.png}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

bash tools/install-deps.sh
bash tools/install-deps.sh xvfb
if [ "$build_dir" = build ]; then
  bash tools/build.sh
else
  cmake --build "$build_dir" --target orbelia -j "$(nproc)"
fi

# A display number that is free.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

mkdir -p "$(dirname "$out")" "$(dirname "$about_out")" "$(dirname "$sky_out")"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot "$out"
echo "Wrote $out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot-about "$about_out"
echo "Wrote $about_out"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build_dir/src/orbelia" --screenshot-sky "$sky_out" 52.52,13.405
echo "Wrote $sky_out"
