#!/usr/bin/env bash
# The eclipse pictures for the README, made with orbelia-cli render (no
# display needed): the total eclipse of 12 August 2026 at its greatest on a
# globe above the North Atlantic, the path of totality from the Arctic over
# Greenland and Iceland to Spain with both its limits and the labelled
# contours; the total eclipse of 2 August 2027 at
# its greatest, the umbra over Egypt, on the flat map and on a globe above
# the Nile; and the total lunar eclipse of 7 September 2025, the Moon red
# in the panel and where it is up at each contact so far.
#   tools/eclipse-pictures.sh [DIR]   writes into docs/ unless DIR is given
#   ORBELIA_BUILD_DIR=dir   use (and build) that build directory instead of build/
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-docs}"
build_dir="${ORBELIA_BUILD_DIR:-build}"

. tools/xvfb.sh
build_for_screenshots orbelia-cli
mkdir -p "$dir"
cli="$build_dir/src/orbelia-cli"

"$cli" render --at 2026-08-12T17:47:00Z --eclipse --night shade --projection globe --centre 55,-20 \
  --size 1000x500 --out "$dir/eclipse-2026-08-12.jpg"
echo "Wrote $dir/eclipse-2026-08-12.jpg"
"$cli" render --at 2027-08-02T10:07:00Z --eclipse --night shade --size 1000x500 \
  --out "$dir/eclipse-2027-08-02.jpg"
echo "Wrote $dir/eclipse-2027-08-02.jpg"
"$cli" render --at 2027-08-02T10:07:00Z --eclipse --night shade --projection globe --centre 26,30 \
  --size 1000x500 --out "$dir/eclipse-2027-08-02-globe.jpg"
echo "Wrote $dir/eclipse-2027-08-02-globe.jpg"
"$cli" render --at 2025-09-07T18:12:00Z --eclipse --size 1000x500 --out "$dir/eclipse-2025-09-07-lunar.jpg"
echo "Wrote $dir/eclipse-2025-09-07-lunar.jpg"
