# Sourced by the screenshot scripts, from the top of the clone.
#   build_for_screenshots TARGET...   installs what is missing with Xvfb and
#                                     builds build/ (or $build_dir's TARGETs)
#   start_xvfb                        starts Xvfb on a free display number,
#                                     sets $display, stops it on exit

build_for_screenshots() {
  bash tools/install-deps.sh
  bash tools/install-deps.sh xvfb
  if [ "$build_dir" = build ]; then
    bash tools/build.sh
  else
    cmake --build "$build_dir" --target "$@" -j "$(nproc)"
  fi
}

start_xvfb() {
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
}
