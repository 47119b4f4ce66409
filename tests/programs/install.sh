#!/bin/sh
# cmake --install into a scratch prefix: the installed programs run from there
# and find their own data files, and the desktop finds entries, icons and
# file types.
# Usage: install.sh BUILD_FOLDER JAL_FILE
set -u
build="$1"
jal="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; exit 1; }

for f in bin/benchora bin/quillbay bin/benchora-run bin/quillbay-probe \
         share/applications/benchora.desktop share/applications/quillbay.desktop \
         share/icons/hicolor/scalable/apps/benchora.svg share/icons/hicolor/scalable/apps/quillbay.svg \
         share/mime/packages/benchora-quillbay.xml \
         lib/benchora-quillbay/bin/Benchora_help/Benchora.htm \
         lib/benchora-quillbay/Documentation/JAL/html/index.html; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for d in benchora quillbay; do
  grep -qx "Exec=$prefix/bin/$d %F" "$prefix/share/applications/$d.desktop" ||
    fail "$d.desktop does not start the installed program: $(grep Exec "$prefix/share/applications/$d.desktop")"
done
grep -q 'glob pattern="\*.jss"' "$prefix/share/mime/packages/benchora-quillbay.xml" || fail "no type for .jss"
grep -q 'glob pattern="\*.jal"' "$prefix/share/mime/packages/benchora-quillbay.xml" || fail "no type for .jal"
if command -v desktop-file-validate >/dev/null 2>&1; then
  for d in benchora quillbay; do
    desktop-file-validate "$prefix/share/applications/$d.desktop" || fail "$d.desktop is not valid"
  done
fi

# Started from anywhere through PATH, with no override of the program folder.
cd "$prefix"
run() { env -u BENCHORA_HOME -u QUILLBAY_HOME PATH="$prefix/bin:$PATH" HOME="$prefix/home" XDG_CONFIG_HOME="$prefix/config" "$@"; }
# The circuit names its program relative to the program folder: the run
# counts one change of RB0 only when the installed hex file was found.
out="$(run benchora-run lib/benchora-quillbay/bin/examples/blink_ledbar.jss --cycles 5000000 --dump regs 2>&1)" ||
  fail "benchora-run on the installed example: $out"
echo "$out" | grep -qx 'devices=2' || fail "the installed example did not load its devices: $out"
echo "$out" | grep -qx 'dev1.r\[0x023\]=0x01' || fail "the installed example did not run its program: $out"
echo "$out" | grep -q '^message=' && fail "the installed example reported: $out"
run benchora-run --version | grep -qx 'benchora-run [0-9.]*' || fail "installed benchora-run --version"

# The installed probe reads the installed word lists: its tokens match the
# build's.
run quillbay-probe tokens "$jal" >"$prefix/installed.tokens" 2>&1 || fail "installed quillbay-probe: $(cat "$prefix/installed.tokens")"
env -u QUILLBAY_HOME "$build/bin/quillbay-probe" tokens "$jal" >"$prefix/build.tokens" 2>&1
cmp -s "$prefix/installed.tokens" "$prefix/build.tokens" || fail "the installed probe reads other word lists"
[ -e "$prefix/config" ] && fail "the headless programs wrote settings: $(ls -R "$prefix/config")"

[ $failures -eq 0 ] || exit 1
echo "install: the installed copy runs from its prefix"
