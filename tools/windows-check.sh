#!/usr/bin/env bash
# Builds the Qt-free core (time, astronomy, text, shell, platform, observe,
# sky) and its tests for 64-bit Windows with MinGW-w64, GoogleTest included
# (from Debian's sources in /usr/src/googletest), and runs under wine the
# tests, the sky's accuracy check against its reference table, and the
# Qt-free fuzz targets over their seeds. Installs the cross compiler,
# GoogleTest's sources and wine when they are missing. The build goes to
# build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh cmake make g++-mingw-w64-x86-64-posix googletest wine wine64

build=build-windows
cmake -S . -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORBELIA_CORE_ONLY=ON \
  -DORBELIA_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build "$build" -j "$(nproc)"

# A wine prefix of our own, made once, without a display and without
# asking to install Mono (nothing here needs it; mshtml stays: it registers ".htm").
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
# A zone with daylight saving, so that the Windows clock test checks both offsets.
export TZ=Europe/Berlin
export WINEDLLOVERRIDES="mscoree="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the wine prefix"
  wineboot --init >/dev/null 2>&1 || true
  wineserver --wait || true
fi

cd "$build"
status=0
ctest --output-on-failure --timeout 300 || status=$?
wineserver --kill >/dev/null 2>&1 || true
exit $status
