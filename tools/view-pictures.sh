#!/usr/bin/env bash
# The views' pictures for the README, made with orbelia-cli render (no
# display needed): the globe, the azimuthal map on a city and the flat map
# centred on the Pacific; then the Cities layer and two great-circle paths.
#   tools/view-pictures.sh [DIR]   writes into docs/ unless DIR is given
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-docs}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

. tools/xvfb.sh
build_for_screenshots orbelia-cli
mkdir -p "$dir"
cli="$build_dir/src/orbelia-cli"

# Evening over Europe at the March equinox: the terminator down the Atlantic.
"$cli" render --at 2024-03-20T19:00:00Z --projection globe --centre 35,0 --night lights --twilight-lines \
  --size 1000x500 --out "$dir/view-globe.jpg"
echo "Wrote $dir/view-globe.jpg"
# Tokyo's map: every place at its true distance and bearing from the city.
"$cli" render --at 2024-06-21T10:00:00Z --projection azimuthal --centre user --user 35.68,139.69 \
  --night lights --size 1000x500 --out "$dir/view-azimuthal-tokyo.jpg"
echo "Wrote $dir/view-azimuthal-tokyo.jpg"
# The Pacific whole, the seam in the Atlantic.
"$cli" render --at 2024-12-21T06:00:00Z --projection flat --centre 0,150 --night lights --timezone-lines \
  --size 1000x500 --out "$dir/view-pacific.jpg"
echo "Wrote $dir/view-pacific.jpg"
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
