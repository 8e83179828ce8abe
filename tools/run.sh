#!/usr/bin/env bash
# Installs what is missing, builds the two programs (nothing else, so that
# the window comes as soon as it can), and starts Orbelia. Without a
# display, renders the current map to a file and prints the readouts
# instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh orbelia orbelia-cli
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/orbelia "$@"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
map="build/orbelia-now.png"
build/src/orbelia-cli render --out "$map"
echo "The map of this moment: $map"
echo
build/src/orbelia-cli ephemeris --format text
