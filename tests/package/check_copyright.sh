#!/usr/bin/env bash
# The copyright file is machine-readable (DEP-5): every bundled font and
# picture falls under a stanza of its own rather than the project's "*",
# and every licence named in a Files stanza has its text.
#   check_copyright.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
copyright="$source_dir/data/copyright"
fail() { echo "check_copyright: $*" >&2; exit 1; }

head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the first line is not the DEP-5 Format field"

# Stanzas as "pattern<TAB>licence" lines, in file order.
stanzas=$(awk '
  /^Files:/ { files = substr($0, 7); infiles = 1; next }
  infiles && /^[ \t]/ { files = files " " $0; next }
  { infiles = 0 }
  /^License:/ && files != "" { n = split(files, p, /[ \t]+/); for (i = 1; i <= n; i++) if (p[i] != "") print p[i] "\t" substr($0, 10); files = "" }
' "$copyright")
[ -n "$stanzas" ] || fail "no Files stanzas"

# The last matching pattern decides, as DEP-5 says.
while IFS= read -r -d '' asset; do
  relative=${asset#"$source_dir"/}
  case "$relative" in *.md|*.txt) continue ;; esac
  decided=""
  while IFS=$'\t' read -r pattern licence; do
    # shellcheck disable=SC2053  # the pattern is meant to match as a glob
    [[ "$relative" == $pattern ]] && decided="$pattern"
  done <<<"$stanzas"
  [ -n "$decided" ] && [ "$decided" != "*" ] || fail "$relative has no stanza of its own"
done < <(find "$source_dir/assets" -type f -print0)

# Stand-alone License paragraphs: those that open after a blank line.
texts=$(awk 'previous == "" && /^License:/ { print substr($0, 10) } { previous = $0 }' "$copyright" | sed 's/^ *//')
while read -r licence; do
  grep -qxF "$licence" <<<"$texts" || fail "no text for the licence $licence"
done < <(cut -f 2 <<<"$stanzas" | sed 's/^ *//' | sort -u)
