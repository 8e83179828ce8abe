#!/usr/bin/env bash
# Every option that `orbelia-cli COMMAND --help` lists is described in the
# man page, under that command's section; and every option of `orbelia
# --help` in orbelia(1).
#   check_man_page.sh ORBELIA_CLI MAN_PAGE ORBELIA WINDOW_MAN_PAGE
set -euo pipefail
cli=$1
page=$2
status=0
for command in ephemeris render sky eclipses places path; do
  upper=${command^^}
  # The command's section: from its heading to the next one.
  section=$(awk -v h=".SH \"ORBELIA\\\\-CLI $upper\"" '$0 == h {on = 1; next} /^\.SH / {on = 0} on' "$page")
  [ -n "$section" ] || { echo "no section for $command in $page" >&2; exit 1; }
  options=$(QT_QPA_PLATFORM=offscreen "$cli" "$command" --help | grep -oE '^  (-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+')
  [ -n "$options" ] || { echo "no options read from $command --help" >&2; exit 1; }
  for option in $options; do
    roff="\\fB${option//-/\\-}\\fR"
    if ! grep -qF -- "$roff" <<<"$section"; then
      echo "$command $option is not in the man page" >&2
      status=1
    fi
  done
done
window=$3
window_page=$4
options=$("$window" --help | grep -oE '^  (-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+')
[ -n "$options" ] || { echo "no options read from orbelia --help" >&2; exit 1; }
for option in $options; do
  roff="\\fB${option//-/\\-}\\fR"
  if ! grep -qF -- "$roff" "$window_page"; then
    echo "orbelia $option is not in its man page" >&2
    status=1
  fi
done
exit $status
