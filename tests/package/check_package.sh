#!/usr/bin/env bash
# Builds the .deb with CPack, unpacks it into a scratch root and checks what
# it holds: its dependencies, the desktop entry, the metainfo, the icons, the
# man page, the licences, and that the installed programs run (with the
# system's Qt, LD_LIBRARY_PATH as it is).
#   check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out="$build/package"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$out"/orbelia_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$out"/orbelia_*.deb)
[ -f "${debs[0]}" ] || fail "no orbelia_*.deb in $out"
deb=${debs[0]}
echo "built $deb"

[ "$(dpkg-deb -f "$deb" Package)" = orbelia ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps: the Qt libraries and the Swiss Ephemeris the programs
# link, with versions; and what they load or read at run time.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 libjpeg62-turbo libpng16-16 libswe2.0 \
    libgeographiclib23 qt6-qpa-plugins swe-basic-data tzdata; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib"
done
grep -q '@example.org>' <<<"$(dpkg-deb -f "$deb" Maintainer)" || fail "maintainer"

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in \
    usr/bin/orbelia usr/bin/orbelia-cli \
    usr/share/applications/org.example.orbelia.desktop \
    usr/share/metainfo/org.example.orbelia.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/orbelia.svg \
    usr/share/man/man1/orbelia-cli.1 \
    usr/share/man/man1/orbelia.1 \
    usr/share/doc/orbelia/LICENSE.liberation.txt \
    usr/share/doc/orbelia/LICENSE.tahoma.txt \
    usr/share/doc/orbelia/PROVENANCE.md \
    usr/share/doc/orbelia/copyright; do
  [ -s "$root/$f" ] || fail "missing /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/orbelia.png"
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$icon")"
done

desktop-file-validate "$root/usr/share/applications/org.example.orbelia.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.orbelia.metainfo.xml" >/dev/null
for page in orbelia-cli orbelia; do
  LC_ALL=C.UTF-8 man -l "$root/usr/share/man/man1/$page.1" 2>&1 >/dev/null | grep . && fail "$page man page warnings"
done

# The installed tool computes, and draws without a display.
json=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orbelia-cli" ephemeris --at 2012-11-03T00:00:00Z)
grep -q '"julian_date":2456234.5' <<<"$json" || fail "ephemeris printed: $json"
# The precise engine finds the data files that the package depends on.
precise=$(env -u ORBELIA_EPHE_PATH "$root/usr/bin/orbelia-cli" ephemeris --engine precise --at 2012-11-03T00:00:00Z 2>&1)
grep -q '^{"utc":"2012-11-03T00:00:00.000Z"' <<<"$precise" || fail "ephemeris --engine precise printed: $precise"
# The places are built in: a name and its zone need nothing beside the program.
place=$("$root/usr/bin/orbelia-cli" sky --user tromso --mode place --date 2024-06-21)
grep -q '"zone":"Europe/Oslo"' <<<"$place" || fail "sky --user tromso printed: $place"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/orbelia-cli" render --at 2012-11-03T00:00:00Z --out "$scratch/map.png"
file -b "$scratch/map.png" | grep -q "PNG image data, 1000 x 500" || fail "render wrote: $(file -b "$scratch/map.png")"
# The installed window program reaches its first picture.
first=$(QT_QPA_PLATFORM=offscreen timeout 60 "$root/usr/bin/orbelia" --quit-after-first-picture)
[ "$first" = "first picture" ] || fail "orbelia printed: $first"
# And says in one line that it needs a display when there is none.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/orbelia" 2>"$scratch/nodisplay.txt" || status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$scratch/nodisplay.txt")" = 1 ] || fail "orbelia without a display: status $status, $(cat "$scratch/nodisplay.txt")"
echo "package OK"
