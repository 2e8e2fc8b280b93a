#!/usr/bin/env bash
# The older updater calls the window functions in their ANSI form: its
# framework refers to the eight ANSI functions and to none of their wide
# forms, and each executable imports the eight ANSI functions and none of
# their wide forms.
#   older_imports_test.sh <objdump> <nm> <framework library> <exe>...
set -euo pipefail
objdump="$1"; nm="$2"; library="$3"; shift 3
functions="SendMessage PostMessage SetProp GetProp GetMessage DispatchMessage DefWindowProc LoadCursor"
status=0
referenced="$("$nm" -u "$library" 2>/dev/null | sed -n 's/.*__imp__\([A-Za-z]*\)@[0-9]*$/\1/p' | sort -u)"
for f in $functions; do
  grep -qx "${f}A" <<<"$referenced" || { echo "the older framework does not call ${f}A"; status=1; }
  if grep -qx "${f}W" <<<"$referenced"; then echo "the older framework calls ${f}W"; status=1; fi
done
for exe in "$@"; do
  imported="$("$objdump" -p "$exe" | awk '/DLL Name: USER32.dll/ {u=1; next} /DLL Name:/ {u=0} u && NF >= 3 {print $NF}')"
  [ -n "$imported" ] || { echo "$exe: no imports of USER32.dll found"; status=1; }
  for f in $functions; do
    grep -qx "${f}A" <<<"$imported" || { echo "$exe does not import ${f}A"; status=1; }
    if grep -qx "${f}W" <<<"$imported"; then echo "$exe imports ${f}W"; status=1; fi
  done
done
exit $status
