#!/usr/bin/env bash
# The pictures of the Cities layer and the great-circle path for the
# README, made with orbelia-cli render (no display needed).
#   tools/layer-pictures.sh [DIR]   writes into docs/ unless DIR is given
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-docs}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

. tools/xvfb.sh
build_for_screenshots orbelia-cli
mkdir -p "$dir"
cli="$build_dir/src/orbelia-cli"

# Evening in Europe at the December solstice: the largest places and their clocks.
"$cli" render --at 2024-12-21T18:00:00Z --cities --night shade --size 1000x500 --out "$dir/cities.jpg"
echo "Wrote $dir/cities.jpg"
# Tokyo to San Francisco on the globe over the North Pacific.
"$cli" render --at 2024-12-21T18:00:00Z --path 'Tokyo:San Francisco' --cities --night shade \
  --projection globe --centre 20,-160 --size 1000x500 --out "$dir/path-tokyo-san-francisco.jpg"
echo "Wrote $dir/path-tokyo-san-francisco.jpg"
# Madrid to Wellington, almost its antipode: the path all but half round the Earth.
"$cli" render --at 2024-12-21T18:00:00Z --path 'Madrid:Wellington, NZ' --cities --size 1000x500 \
  --out "$dir/path-madrid-wellington.jpg"
echo "Wrote $dir/path-madrid-wellington.jpg"
