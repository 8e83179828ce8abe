#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   tools/test.sh             builds into build/ and runs the whole suite
#   tools/test.sh --sanitize  builds into build-asan/ with ASan and UBSan and
#                             runs the whole suite there
# Under CI=true the plain run is followed by a sanitized run of the Qt-free
# core's, the precise engine's, the places' and the command line's tests
# (labels core, precise, places and cli): the whole sanitized suite would
# take CI past its time.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=false
case "${1:-}" in
  "") ;;
  --sanitize) sanitize=true ;;
  *) echo "test.sh: unknown option '$1' (try --sanitize)" >&2; exit 2 ;;
esac

# UBSan findings end the test (the build does not recover from them);
# leaks inside the system's libraries (fontconfig, FreeType) are not ours.
export ASAN_OPTIONS="detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

bash tools/install-deps.sh
if $sanitize; then
  bash tools/build.sh --sanitize
  cd build-asan
  ctest --output-on-failure -j "$(nproc)" --timeout 600
  exit
fi

bash tools/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 300)
if [ "${CI:-}" = "true" ]; then
  bash tools/build.sh --sanitize ci_sanitized_tests
  cd build-asan
  ctest --output-on-failure -j "$(nproc)" --timeout 600 -L '^(core|precise|cli|places)$'
fi
