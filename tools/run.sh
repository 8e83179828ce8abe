#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orbelia.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# The window comes later; until then, the current Sun and Moon values.
exec build/src/orbelia-cli ephemeris --format text "$@"
