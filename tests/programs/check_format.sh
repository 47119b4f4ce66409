#!/bin/sh
# scripts/check-format on a formatted and an unformatted file: it lists the
# second only and fails; on the first alone it passes.
# Usage: check_format.sh SOURCE_DIR WORK_DIR
set -eu
root=$1
work=$2
if ! command -v clang-format >/dev/null; then
  echo "clang-format not found: skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
printf 'int next(int a) { return a + 1; }\n' > "$work/good.cpp"
printf 'int  next( int a ){return a+1;}\n' > "$work/bad.cpp"
if out=$("$root/scripts/check-format" "$work/good.cpp" "$work/bad.cpp" 2>/dev/null); then
  echo "an unformatted file passed"
  exit 1
fi
if [ "$out" != "$work/bad.cpp" ]; then
  echo "listed: $out"
  exit 1
fi
"$root/scripts/check-format" "$work/good.cpp"
