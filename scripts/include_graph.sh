#!/bin/bash
# The include graph between folders, and the arrows that must not be in it:
# nothing under platform/ includes the add-in, the converter or an editor;
# the terminal kit and the protocol stand below the editor stand-in; the
# add-in's libraries reach the editor only through the host protocol.
# Prints every folder-to-folder edge with -v; exits 1 on a forbidden one.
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
# The add-in's library reaches no terminal: only the program's own files,
# main and the front of mirka lookup, may.
terminal=$(grep -l '"platform/terminal/' addin/*.cc addin/*.h 2>/dev/null |
  grep -Ev '^addin/(mirka_main\.cc|lookup_command\.(cc|h))$' || true)

if [ "$verbose" = 1 ]; then
  awk '$1 != $2 { print $1 " -> " $2 }' <<<"$edges"
fi
if [ -n "$forbidden" ] || [ -n "$add_in" ] || [ -n "$terminal" ]; then
  echo "includes that run the wrong way:" >&2
  [ -n "$forbidden" ] && awk '{ print "  " $1 " -> " $2 }' <<<"$forbidden" >&2
  [ -n "$add_in" ] && sed 's/^/  stand-in included by /' <<<"$add_in" >&2
  [ -n "$terminal" ] && sed 's/^/  terminal kit included by the add-in library: /' <<<"$terminal" >&2
  exit 1
fi
echo "include graph: no arrow runs up"
