#!/bin/bash
# The include graph between folders, and the arrows that must not be in it:
# nothing under platform/ includes the add-in, the converter or an editor;
# the terminal kit and the protocol stand below the editor stand-in; the
# add-in's libraries reach the editor only through the host protocol. And no
# circle: each folder is a library that builds on the ones below it only, so
# no folder reaches itself again through the includes of the others.
# Prints every folder-to-folder edge with -v; exits 1 on a forbidden one or
# a circle.
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
[ "${1:-}" = "-v" ] && verbose=1

edges=$(grep -rHo --include='*.h' --include='*.cc' '^#include "[^"]*"' addin converter platform editors |
  sed -E 's|^([^:]*)/[^/:]*:#include "(.*)/[^/]*"$|\1 \2|' | sort -u)

forbidden=$(awk '
  $1 ~ /^platform/ && $2 ~ /^(addin|converter|editors)/ { print; next }
  $1 ~ /^platform\/(terminal|protocol|dos)$/ && $2 ~ /^platform\/editor/ { print; next }
  $1 == "platform/protocol" && $2 != "platform/protocol" { print; next }
  $1 ~ /^addin\/(host|dict|forms)$/ && $2 ~ /^(platform\/(editor|terminal)|editors|converter)/ { print; next }
  $1 ~ /^converter/ && $2 ~ /^(addin|editors|platform\/editor)/ { print; next }
' <<<"$edges")
# The mirka program itself installs the stand-in: the one add-in file that may.
forbidden=$(grep -v '^addin platform/editor$' <<<"$forbidden" || true)
add_in=$(grep -l '"platform/editor/' addin/*.cc addin/*.h 2>/dev/null | grep -v '^addin/mirka_main.cc$' || true)

# tsort names the folders of each circle it meets, in order: one line each.
circles=$(awk '$1 != $2' <<<"$edges" | tsort 2>&1 >/dev/null | awk '
  /input contains a loop/ { if (c != "") print c " -> " first; c = ""; next }
  { sub(/^tsort: /, ""); if (c == "") { c = $0; first = $0 } else c = c " -> " $0 }
  END { if (c != "") print c " -> " first }' || true)

if [ "$verbose" = 1 ]; then
  awk '$1 != $2 { print $1 " -> " $2 }' <<<"$edges"
fi
failed=0
if [ -n "$forbidden" ] || [ -n "$add_in" ]; then
  echo "includes that run the wrong way:" >&2
  [ -n "$forbidden" ] && awk '{ print "  " $1 " -> " $2 }' <<<"$forbidden" >&2
  [ -n "$add_in" ] && sed 's/^/  stand-in included by /' <<<"$add_in" >&2
  failed=1
fi
if [ -n "$circles" ]; then
  echo "folders that include each other, in a circle:" >&2
  sed 's/^/  /' <<<"$circles" >&2
  failed=1
fi
[ "$failed" = 0 ] || exit 1
echo "include graph: no arrow runs up, no circle"
